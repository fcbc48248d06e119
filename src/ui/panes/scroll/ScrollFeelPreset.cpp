/*
 * Keeps the table of preset scroll feels and answers every question about a preset from its row in
 * it. Text, symbol and values are looked up by enum position. In the other direction, current
 * values are compared with each row in turn to find the active preset, and the hint text builds on
 * that result. Applying a preset copies its row into the settings store, and no record of the
 * choice is kept here.
 */
#include "ui/panes/scroll/ScrollFeelPreset.h"

#include "model/SettingsStore.h"
#include "ui/panes/scroll/ScrollText.h"

#include <cmath>

namespace corvane {
namespace {

// The nested values are filled by position: duration, brake point, speed, acceleration, extra
// smoothness. Reordering the fields of ScrollFeelValues would silently change what each preset
// means.
struct PresetRow {
  const char* rawValue;
  const char* symbol;
  ScrollFeelValues values;
  const char* description;
};

// Button order. The durations lie at least 6 frames apart, so at most one preset is active.
const PresetRow kRows[] = {
    // No touchpad symbol exists in the icon set; a pointing hand stands for one.
    {"Touchpad Coast",
     "hand.point.up.left.fill",
     {42, 0.32, 1.1, 24, 2},
     "Touchpad feel: glides freely after wheel flicks with speed-scaled duration."},
    {"Infinite Coast",
     "water.waves",
     {75, 0.18, 1.25, 36, 3},
     "Maximum coasting: spin once to effortlessly glide through full pages & articles."},
    {"Silk Flow",
     "sparkles",
     {28, 0.42, 1.0, 16, 1},
     "Comfortable reading: gentle natural taper with moderate coasting."},
    {"Snappy",
     "bolt.fill",
     {10, 0.70, 1.0, 5, 0},
     "Crisp stops for code & spreadsheets. Zero drift so you stop right on the line."},
    {"Precision 1:1",
     "target",
     {4, 0.90, 0.85, 0, 0},
     "Mechanical 1:1 response with zero coasting inertia for CAD & 3D editing."},
};

// The enum value is the array index and nothing checks it, so kRows needs one row per enumerator,
// in the enum's order.
const PresetRow& row(ScrollFeelPreset preset) {
  return kRows[static_cast<size_t>(preset)];
}

}  // namespace

ScrollFeelValues ScrollFeelValues::of(const SettingsStore& settings) {
  return ScrollFeelValues{settings.scrollDuration(), settings.scrollBrakePoint(), settings.scrollSpeed(),
                          settings.scrollAcceleration(), settings.scrollMoreSmooth()};
}

QString toString(ScrollFeelPreset preset) {
  return QString::fromUtf8(row(preset).rawValue);
}

QString systemImage(ScrollFeelPreset preset) {
  return QString::fromLatin1(row(preset).symbol);
}

QString description(ScrollFeelPreset preset) {
  return QString::fromUtf8(row(preset).description);
}

ScrollFeelValues values(ScrollFeelPreset preset) {
  return row(preset).values;
}

bool isPresetActive(ScrollFeelPreset preset, const ScrollFeelValues& current) {
  // Silk Flow stays active at duration 28.5, brake point 0.45 and speed 1.1, but not at duration
  // 29, since a difference of exactly 1 already fails.
  const ScrollFeelValues& target = row(preset).values;
  // A NaN difference fails each test, so an unreadable value matches nothing.
  return std::abs(current.duration - target.duration) < 1 &&
         std::abs(current.brakePoint - target.brakePoint) < 0.05 &&
         std::abs(current.speed - target.speed) < 0.15;
}

std::optional<ScrollFeelPreset> activePreset(const ScrollFeelValues& current) {
  for (ScrollFeelPreset preset : kAllScrollFeelPresets)
    if (isPresetActive(preset, current)) return preset;
  return std::nullopt;
}

QString guidanceText(const ScrollFeelValues& current) {
  if (const auto preset = activePreset(current))
    return toString(*preset) + QStringLiteral(" Active: ") + description(*preset);
  // The tests run in order and the first match wins: brake point 0.20 with duration 50 gets the
  // low brake point hint, not the coasting one. NaN fails every comparison and falls through to
  // the general text.
  if (current.brakePoint < 0.25)
    return QStringLiteral("Custom: Low brake point (") + QString::asprintf("%.2f", current.brakePoint) +
           QStringLiteral(") gives featherweight inertia. Increase towards 0.45 for firmer stops.");
  if (current.duration > 35)
    return QStringLiteral("Custom: Extended coasting (") + wholeNumberText(current.duration) +
           QStringLiteral(" frames). Great for long articles and social feeds.");
  if (current.duration < 8)
    return QStringLiteral("Custom: Short duration (") + wholeNumberText(current.duration) +
           QStringLiteral(" frames) provides immediate 1:1 stopping. Ideal for code & CAD.");
  if (current.acceleration > 30)
    return QStringLiteral("Custom: High acceleration (") + wholeNumberText(current.acceleration) +
           QStringLiteral("). Rapid wheel spins multiply scroll speed exponentially.");
  return QStringLiteral(
      "Custom Profile: Spin wheel inside canvas to test inertia. Hold Shift for horizontal pan, Ctrl to "
      "zoom, Super for turbo.");
}

void applyPreset(ScrollFeelPreset preset, SettingsStore& settings) {
  // Five separate writes: a reader that looks between two of them can see a mix of old and new
  // values that matches no preset.
  const ScrollFeelValues& v = row(preset).values;
  settings.scrollDuration.set(v.duration);
  settings.scrollBrakePoint.set(v.brakePoint);
  settings.scrollSpeed.set(v.speed);
  settings.scrollAcceleration.set(v.acceleration);
  settings.scrollMoreSmooth.set(v.moreSmooth);
}

}  // namespace corvane
