/*
 * Defines the device kinds with their list, text and hash, which generic enum code and the
 * device's own JSON and hash build on.
 */
#pragma once

#include "model/EnumText.h"

#include <QHashFunctions>
#include <QString>

#include <array>
#include <span>

namespace corvane {

// The kind of a pointing device; the stored value is a display text.
enum class PointingDeviceType { builtInTrackpad, magicTrackpad, magicMouse, externalMouse, other };

// A new enumerator must be added here as well, or code that walks allCases will not see it.
inline constexpr std::array<PointingDeviceType, 5> kAllPointingDeviceTypes = {
    PointingDeviceType::builtInTrackpad, PointingDeviceType::magicTrackpad, PointingDeviceType::magicMouse,
    PointingDeviceType::externalMouse, PointingDeviceType::other};

template <>
inline std::span<const PointingDeviceType> allCases<PointingDeviceType>() {
  return kAllPointingDeviceTypes;
}

QString toString(PointingDeviceType type);

// The leading :: reaches Qt's integer hash, which the qHash overloads of this namespace would
// otherwise hide.
inline size_t qHash(PointingDeviceType type, size_t seed = 0) noexcept {
  return ::qHash(static_cast<int>(type), seed);
}

}  // namespace corvane
