#pragma once

#include "model/DeviceOverride.h"
#include "model/PointingDevice.h"

#include <QString>

#include <functional>

namespace corvane {

class SettingsStore;

// What a device card shows and writes, over the store: the device's override record (stored
// under the device's id, or the defaults while there is none), the profile the picker shows and
// whether the keypad switch is offered. Every edit stores the whole record at once, so a device
// gets its entry on its first edit and not before; showing a suggested profile writes nothing.
class DeviceCardModel {
 public:
  DeviceCardModel(SettingsStore& settings, PointingDevice device);

  const PointingDevice& device() const { return device_; }
  // The card's copy follows the device manager's list.
  void setDevice(PointingDevice device) { device_ = std::move(device); }

  // The stored record, or the default record while the device has none.
  DeviceOverride currentOverride() const;
  bool hasStoredOverride() const;
  // Only external mice carry the switches, the profile and the report button.
  bool showsOverrides() const;
  // The assigned profile's id, else the suggested profile's.
  QString shownProfileId() const;
  bool showsMmoSwitch() const;

  void setSmoothScrollEnabled(bool on);
  void setButtonMappingEnabled(bool on);
  void setMmoKeypadEnabled(bool on);
  // Assigns the profile; a built-in profile also sets the keypad switch to its own.
  void selectProfile(const QString& profileId);
  // Applies the shown profile (merging its mappings into the global ones and assigning it);
  // false when it names no built-in profile, in which case nothing changes.
  bool applyDefaults();

  static QString typeSymbol(PointingDeviceType type);
  static QString typeLabel(PointingDeviceType type);

 private:
  void edit(const std::function<void(DeviceOverride&)>& change);

  SettingsStore& settings_;
  PointingDevice device_;
};

}  // namespace corvane
