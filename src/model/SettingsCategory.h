#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

namespace corvane {

enum class SettingsTab;

// The four groups of settings tabs; the raw value is also the identity and the shown name.
enum class SettingsCategory { motion, controls, smart, settings };

inline constexpr std::array<SettingsCategory, 4> kAllSettingsCategories = {
    SettingsCategory::motion, SettingsCategory::controls, SettingsCategory::smart,
    SettingsCategory::settings};

template <>
inline std::span<const SettingsCategory> allCases<SettingsCategory>() {
  return kAllSettingsCategories;
}

QString toString(SettingsCategory category);
QString systemImage(SettingsCategory category);
// The category's tabs, in order.
std::span<const SettingsTab> subtabs(SettingsCategory category);

inline size_t qHash(SettingsCategory category, size_t seed = 0) noexcept {
  return ::qHash(toString(category), seed);
}

}  // namespace corvane
