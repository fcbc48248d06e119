#pragma once

#include "model/ButtonMapping.h"
#include "model/DecodeResult.h"
#include "model/PointingDevice.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// A built-in description of a family of mice with the button mappings that
// applying it merges into the global mappings.
struct MouseHardwareProfile {
  QString id;
  QString name;
  QString manufacturer;
  QString summary;
  QString iconName;
  int64_t expectedButtons = 0;
  // A 12-button side grid; applying the profile copies this into the device's keypad switch.
  bool isMMOKeypad = false;
  std::vector<ButtonMapping> defaultMappings;
  std::vector<int64_t> matchingVendorIDs;

  // The built-in profiles, made once per process (mapping ids differ between runs).
  static const MouseHardwareProfile& generic5Button();
  static const MouseHardwareProfile& generic8Button();
  static const MouseHardwareProfile& mmo12Button();
  static const MouseHardwareProfile& logitechMXMaster();
  static const MouseHardwareProfile& appleMagicMouse();
  static const std::vector<MouseHardwareProfile>& allBuiltInProfiles();

  // The built-in profile with exactly this id.
  static std::optional<MouseHardwareProfile> profile(const std::optional<QString>& id);
  // The built-in profile a device most likely is, by vendor and name; never absent.
  static const MouseHardwareProfile& suggestedProfile(const PointingDevice& device);

  QJsonObject toJson() const;
  static DecodeResult<MouseHardwareProfile> fromJson(const QJsonValue& value);

  friend bool operator==(const MouseHardwareProfile&, const MouseHardwareProfile&) = default;
};

size_t qHash(const MouseHardwareProfile& profile, size_t seed = 0) noexcept;

}  // namespace corvane
