/*
 * Reads and writes one device's override record on behalf of its card. The record is fetched from
 * the store on every call, so the only thing kept here is the copy of the device. The three switch
 * setters and selectProfile go through edit, which writes the change back into the shared map,
 * while applyDefaults hands the shown profile to the store and leaves the writing to it.
 */
#include "ui/panes/devices/DeviceCardModel.h"

#include "model/MouseHardwareProfile.h"
#include "model/SettingsStore.h"

namespace corvane {

namespace {
const QString kMmoProfileId = QStringLiteral("mmo-12-button");
}  // namespace

DeviceCardModel::DeviceCardModel(SettingsStore& settings, PointingDevice device)
    : settings_(settings), device_(std::move(device)) {}

DeviceOverride DeviceCardModel::currentOverride() const {
  return settings_.override(device_.id).value_or(DeviceOverride{});
}

bool DeviceCardModel::hasStoredOverride() const {
  return settings_.override(device_.id).has_value();
}

bool DeviceCardModel::showsOverrides() const {
  return device_.deviceType == PointingDeviceType::externalMouse;
}

QString DeviceCardModel::shownProfileId() const {
  if (const std::optional<QString> assigned = currentOverride().assignedProfileId) return *assigned;
  return MouseHardwareProfile::suggestedProfile(device_).id;
}

// Either condition is enough. With another profile assigned, the switch is offered while the
// keypad flag is on and goes away once it is turned off. An unset assignedProfileId never equals
// the id.
bool DeviceCardModel::showsMmoSwitch() const {
  // A suggested profile does not count: only one the user assigned.
  const DeviceOverride record = currentOverride();
  return record.assignedProfileId == kMmoProfileId || record.mmoKeypadEnabled;
}

void DeviceCardModel::setSmoothScrollEnabled(bool on) {
  edit([on](DeviceOverride& record) { record.smoothScrollEnabled = on; });
}

void DeviceCardModel::setButtonMappingEnabled(bool on) {
  edit([on](DeviceOverride& record) { record.buttonMappingEnabled = on; });
}

void DeviceCardModel::setMmoKeypadEnabled(bool on) {
  edit([on](DeviceOverride& record) { record.mmoKeypadEnabled = on; });
}

// An id that matches no built-in profile is still stored, but the keypad flag then keeps its
// previous value.
void DeviceCardModel::selectProfile(const QString& profileId) {
  const std::optional<MouseHardwareProfile> profile = MouseHardwareProfile::profile(profileId);
  edit([&](DeviceOverride& record) {
    record.assignedProfileId = profileId;
    if (profile) record.mmoKeypadEnabled = profile->isMMOKeypad;
  });
}

bool DeviceCardModel::applyDefaults() {
  const std::optional<MouseHardwareProfile> profile = MouseHardwareProfile::profile(shownProfileId());
  if (!profile) return false;
  settings_.applyHardwareProfile(*profile, device_.id);
  return true;
}

// Works on a copy of the map and replaces only this device's entry, so the records of other
// devices are written back unchanged.
void DeviceCardModel::edit(const std::function<void(DeviceOverride&)>& change) {
  // Read afresh before every write: another card or writer may have changed the map.
  DeviceOverride record = currentOverride();
  change(record);
  auto map = settings_.deviceOverrides();
  map.insert(device_.id, record);
  settings_.deviceOverrides.set(map);
}

QString DeviceCardModel::typeSymbol(PointingDeviceType type) {
  switch (type) {
    case PointingDeviceType::builtInTrackpad:
      return QStringLiteral("laptopcomputer");
    case PointingDeviceType::magicTrackpad:
      return QStringLiteral("rectangle.and.hand.point.up.left.fill");
    case PointingDeviceType::magicMouse:
      return QStringLiteral("computermouse.fill");
    case PointingDeviceType::externalMouse:
      return QStringLiteral("cable.connector.horizontal");
    // Leaves the switch for the fallback symbol below it.
    case PointingDeviceType::other:
      break;
  }
  return QStringLiteral("gamecontroller.fill");
}

QString DeviceCardModel::typeLabel(PointingDeviceType type) {
  return toString(type);
}

}  // namespace corvane
