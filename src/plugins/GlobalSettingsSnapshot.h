#pragma once

#include "model/ButtonMapping.h"
#include "model/CustomGesture.h"
#include "model/DecodeResult.h"
#include "model/RadialMenuItem.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>
#include <vector>

namespace corvane {

class SettingsStore;

// The global settings a global plugin may overwrite, as they were before its
// first application. Kept in the user defaults until the plugin is reverted.
struct GlobalSettingsSnapshot {
  std::optional<std::vector<RadialMenuItem>> radialMenuItems;
  std::optional<std::vector<ButtonMapping>> buttonMappings;
  std::optional<double> scrollSpeed;
  std::optional<double> scrollDuration;
  std::optional<bool> smoothScrollEnabled;
  std::optional<bool> verticalInvert;
  std::optional<bool> horizontalInvert;
  std::optional<std::vector<CustomGesture>> customGestures;

  // All eight fields, each read as the rest of the program reads it.
  static GlobalSettingsSnapshot capture(const SettingsStore& store);

  // Absent fields are left out; list rows take the settings store's own form.
  QJsonObject toJson() const;
  // Compact JSON, or nothing when a value cannot be written as JSON (a
  // non-finite number), since such a snapshot would never read back.
  std::optional<QByteArray> encoded() const;
  // Missing or null keys leave a field absent, other keys are ignored, and a
  // wrong type anywhere fails the whole snapshot.
  static DecodeResult<GlobalSettingsSnapshot> fromJson(const QJsonValue& value);
  static DecodeResult<GlobalSettingsSnapshot> decode(const QByteArray& bytes);

  friend bool operator==(const GlobalSettingsSnapshot&, const GlobalSettingsSnapshot&) = default;
};

}  // namespace corvane
