#pragma once

#include "model/DecodeResult.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace corvane {

// The user's settings for one pointing device, stored under the device's id.
struct DeviceOverride {
  bool isEnabled = true;
  bool smoothScrollEnabled = true;
  bool buttonMappingEnabled = true;
  bool verticalInvert = false;
  std::optional<double> customSpeed;
  // Absent: the device's suggested hardware profile applies.
  std::optional<QString> assignedProfileId;
  // Keypad translation for a 12-button side grid; active while any override sets it.
  bool mmoKeypadEnabled = false;

  QJsonObject toJson() const;
  // The five switches are required; the speed and profile may be missing.
  static DecodeResult<DeviceOverride> fromJson(const QJsonValue& value);

  friend bool operator==(const DeviceOverride&, const DeviceOverride&) = default;
};

size_t qHash(const DeviceOverride& override, size_t seed = 0) noexcept;

}  // namespace corvane
