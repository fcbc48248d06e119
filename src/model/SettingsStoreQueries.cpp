#include "model/ListTraits.h"
#include "model/SettingsStore.h"

#include <algorithm>

namespace corvane {

std::optional<DeviceOverride> SettingsStore::override(const QString& deviceId) const {
  return deviceOverrides.entry(deviceId);
}

void SettingsStore::applyHardwareProfile(const MouseHardwareProfile& profile,
                                         const std::optional<QString>& deviceId) {
  using Traits = ListTraits<ButtonMapping>;
  for (const ButtonMapping& mapping : profile.defaultMappings) {
    std::vector<ButtonMapping> list = buttonMappings();
    const QString slot = Traits::identity(mapping);
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ButtonMapping& stored) { return Traits::identity(stored) == slot; });
    if (it != list.end())
      *it = mapping;
    else
      list.push_back(mapping);
    buttonMappings.set(std::move(list));
  }
  if (!deviceId) return;
  DeviceOverride updated = override(*deviceId).value_or(DeviceOverride{});
  updated.assignedProfileId = profile.id;
  updated.mmoKeypadEnabled = profile.isMMOKeypad;
  MapSetting<DeviceOverride>::Map map = deviceOverrides();
  map.insert(*deviceId, updated);
  deviceOverrides.set(map);
}

}  // namespace corvane
