#include "model/WindowSnapTarget.h"

namespace corvane {

namespace {

struct TargetInfo {
  const char* raw;
  const char* displayName;
  const char* systemImage;
};

// Indexed by the enum's order.
constexpr TargetInfo kInfo[] = {
    {"left", "Left Half", "rectangle.lefthalf.filled"},
    {"right", "Right Half", "rectangle.righthalf.filled"},
    {"top", "Top Half", "rectangle.tophalf.filled"},
    {"bottom", "Bottom Half", "rectangle.bottomhalf.filled"},
    {"topLeft", "Top-Left Quarter", "rectangle.split.2x2"},
    {"topRight", "Top-Right Quarter", "rectangle.split.2x2"},
    {"bottomLeft", "Bottom-Left Quarter", "rectangle.split.2x2"},
    {"bottomRight", "Bottom-Right Quarter", "rectangle.split.2x2"},
    {"maximize", "Maximize", "arrow.up.left.and.arrow.down.right"},
    {"almostMaximize", "Almost Maximize", "viewfinder"},
    {"center", "Center Window", "scope"},
    {"restore", "Restore Size", "arrow.uturn.backward"},
};

const TargetInfo& info(WindowSnapTarget target) {
  return kInfo[static_cast<int>(target)];
}

}  // namespace

QString toString(WindowSnapTarget target) {
  return QString::fromLatin1(info(target).raw);
}

std::optional<WindowSnapTarget> windowSnapTargetFromString(const QString& raw) {
  for (WindowSnapTarget target : kAllWindowSnapTargets) {
    if (raw == QLatin1String(info(target).raw)) return target;
  }
  return std::nullopt;
}

QString displayName(WindowSnapTarget target) {
  return QString::fromUtf8(info(target).displayName);
}

QString systemImage(WindowSnapTarget target) {
  return QString::fromLatin1(info(target).systemImage);
}

}  // namespace corvane
