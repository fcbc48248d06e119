#pragma once

#include "model/SettingsTable.h"

#include <QString>

#include <cstdint>

namespace corvane {

// One entry per observable setting. A list setting is observed through its blob
// (`buttonMappingsData`), whose key is the list's name followed by "Data".
enum class SettingKey : uint16_t {
#define CORVANE_SETTING_KEY_Bool(name) name,
#define CORVANE_SETTING_KEY_Double(name) name,
#define CORVANE_SETTING_KEY_Text(name) name,
#define CORVANE_SETTING_KEY_Enum(name) name,
#define CORVANE_SETTING_KEY_Nav(name) name,
#define CORVANE_SETTING_KEY_List(name) name##Data,
#define CORVANE_SETTING_KEY_Map(name) name,
#define CORVANE_SETTING_KEY(kind, name, type, def, profile) CORVANE_SETTING_KEY_##kind(name)
  CORVANE_SETTINGS(CORVANE_SETTING_KEY)
#undef CORVANE_SETTING_KEY
      count
};

constexpr int kSettingCount = static_cast<int>(SettingKey::count);

// The user-defaults key, which is also the observable property's name.
const QString& settingName(SettingKey key);

}  // namespace corvane
