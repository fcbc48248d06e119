#pragma once

#include "model/DecodeResult.h"
#include "model/EnumText.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <array>
#include <span>

namespace corvane {

enum class SettingsCategory;

// The tabs of the settings window. `community` is the plugin hub, reached from
// the settings category rather than from the top row.
enum class SettingsTab { scroll, mouse, buttons, devices, smart, keyboard, exception, settings, community };

inline constexpr std::array<SettingsTab, 9> kAllSettingsTabs = {
    SettingsTab::scroll,    SettingsTab::mouse,    SettingsTab::buttons,
    SettingsTab::devices,   SettingsTab::smart,    SettingsTab::keyboard,
    SettingsTab::exception, SettingsTab::settings, SettingsTab::community,
};

template <>
inline std::span<const SettingsTab> allCases<SettingsTab>() {
  return kAllSettingsTabs;
}

// The raw value: "Scroll" … "Settings", and "Plugins" for community.
QString toString(SettingsTab tab);
QString displayTitle(SettingsTab tab);
QString systemImage(SettingsTab tab);
SettingsCategory category(SettingsTab tab);
// Every tab but community, in order.
std::span<const SettingsTab> topTabs();

QJsonValue toJson(SettingsTab tab);
// Lenient: any string decodes (unknown text gives scroll), compared without
// letter case, and older names such as "general" and "plugins" still land on
// their tab. Only a value that is not a string fails.
DecodeResult<SettingsTab> settingsTabFromJson(const QJsonValue& value);

inline size_t qHash(SettingsTab tab, size_t seed = 0) noexcept {
  return ::qHash(toString(tab), seed);
}

}  // namespace corvane
