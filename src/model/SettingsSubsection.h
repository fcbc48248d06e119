#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

namespace corvane {

// Subsections of the settings tab; the raw value is also the identity and the shown title.
enum class SettingsSubsection { general, plugins, updates, support };

inline constexpr std::array<SettingsSubsection, 4> kAllSettingsSubsections = {
    SettingsSubsection::general, SettingsSubsection::plugins, SettingsSubsection::updates,
    SettingsSubsection::support};

template <>
inline std::span<const SettingsSubsection> allCases<SettingsSubsection>() {
  return kAllSettingsSubsections;
}

QString toString(SettingsSubsection subsection);
QString systemImage(SettingsSubsection subsection);

inline size_t qHash(SettingsSubsection subsection, size_t seed = 0) noexcept {
  return ::qHash(toString(subsection), seed);
}

}  // namespace corvane
