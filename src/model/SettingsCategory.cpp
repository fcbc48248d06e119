/*
 * Supplies the text, icon name and ordered tabs of each settings category. The tab lists are
 * constant arrays, and subtabs() hands out views of them without copying.
 */
#include "model/SettingsCategory.h"

#include "model/SettingsTab.h"

namespace corvane {

namespace {

// The order within each array is the order callers receive. A new tab belongs to no category until
// it is added to one of these arrays.
constexpr SettingsTab kMotion[] = {SettingsTab::scroll, SettingsTab::mouse, SettingsTab::devices};
constexpr SettingsTab kControls[] = {SettingsTab::buttons, SettingsTab::keyboard};
constexpr SettingsTab kSmart[] = {SettingsTab::smart, SettingsTab::exception};
constexpr SettingsTab kSettings[] = {SettingsTab::settings, SettingsTab::community};

}  // namespace

// The hash of a category is computed from this text too, so it changes when the text does.
QString toString(SettingsCategory category) {
  switch (category) {
    case SettingsCategory::motion:
      return QStringLiteral("Motion");
    case SettingsCategory::controls:
      return QStringLiteral("Controls");
    case SettingsCategory::smart:
      return QStringLiteral("Smart");
    case SettingsCategory::settings:
      return QStringLiteral("Settings");
  }
  return {};
}

QString systemImage(SettingsCategory category) {
  switch (category) {
    case SettingsCategory::motion:
      return QStringLiteral("computermouse.fill");
    case SettingsCategory::controls:
      return QStringLiteral("button.programmable");
    case SettingsCategory::smart:
      return QStringLiteral("wand.and.stars");
    case SettingsCategory::settings:
      return QStringLiteral("gearshape.fill");
  }
  return {};
}

// The returned span stays valid because the arrays live as long as the program. A value outside
// the enum gives an empty span.
std::span<const SettingsTab> subtabs(SettingsCategory category) {
  switch (category) {
    case SettingsCategory::motion:
      return kMotion;
    case SettingsCategory::controls:
      return kControls;
    case SettingsCategory::smart:
      return kSmart;
    case SettingsCategory::settings:
      return kSettings;
  }
  return {};
}

}  // namespace corvane
