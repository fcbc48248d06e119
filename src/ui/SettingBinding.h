#pragma once

#include "model/SettingsStore.h"

#include <QString>

#include <functional>
#include <type_traits>

namespace corvane {

class ElasticToggle;
class SettingsCheckbox;
class SettingsPicker;
class SettingsSlider;

// Ties one control to one setting of the store, the way every pane edits a setting: the control
// shows the stored value now and again after every change of the setting, wherever it is made,
// silently, so nothing is written back; a change by the user calls the setting's setter once and
// then shows what the store holds. The tie lasts as long as the control. Each returns the control,
// so it can be bound where it is laid out.
ElasticToggle* bindSetting(ElasticToggle* toggle, SettingsStore& store, BoolSetting& setting);
SettingsCheckbox* bindSetting(SettingsCheckbox* checkbox, SettingsStore& store, BoolSetting& setting);
SettingsSlider* bindSetting(SettingsSlider* slider, SettingsStore& store, DoubleSetting& setting);
// The picker's tags are the stored texts.
SettingsPicker* bindSetting(SettingsPicker* picker, SettingsStore& store, TextSetting& setting);

// The picker's tags are the enumeration's stored raw texts; a tag that names no case writes nothing.
SettingsPicker* bindPicker(SettingsPicker* picker, SettingsStore& store, SettingKey key,
                           std::function<QString()> read, std::function<void(const QString&)> write);
template <typename T>
SettingsPicker* bindSetting(SettingsPicker* picker, SettingsStore& store, EnumSetting<T>& setting) {
  return bindPicker(
      picker, store, setting.key(), [&setting] { return toString(setting()); },
      [&setting](const QString& tag) {
        if (const std::optional<T> value = fromString<T>(tag)) setting.set(*value);
      });
}
template <typename T>
SettingsPicker* bindSetting(SettingsPicker* picker, SettingsStore& store, NavSetting<T>& setting) {
  return bindPicker(
      picker, store, setting.key(), [&setting] { return toString(setting()); },
      [&setting](const QString& tag) {
        if (const std::optional<T> value = fromString<T>(tag)) setting.set(*value);
      });
}

// Calls refresh now and after every change of the key, for as long as context lives: the read
// half of a binding, for controls that show a setting in their own way.
void followSetting(SettingsStore& store, SettingKey key, QObject* context, std::function<void()> refresh);

}  // namespace corvane
