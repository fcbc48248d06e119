/*
 * Declares the built-in actions, their listing for generic code, and the functions that give their
 * texts, JSON form and hash. The enumerators number themselves from zero, and that position ties
 * an action to its row in the text table of SystemAction.cpp. A new action therefore needs an
 * enumerator, an entry in the array of cases with its size raised, and a table row at the same
 * position.
 */
#pragma once

#include "model/DecodeResult.h"
#include "model/EnumText.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

// The built-in actions a trigger can perform. The stored value of each case is its name.
enum class SystemAction : uint8_t {
  // No enumerator has an explicit value, so inserting one shifts the values of those after it.
  // Stored settings do not suffer, since they hold names, but the text table must shift in the
  // same way.
  missionControl,
  appExpose,
  showDesktop,
  launchpad,
  threeFingerSwipeLeft,
  threeFingerSwipeRight,
  threeFingerSwipeUp,
  threeFingerSwipeDown,
  switchAppWindows,
  switchAppWindowsReverse,
  appSwitcher,
  focusNextWindow,
  swipeBack,
  swipeForward,
  spaceLeft,
  spaceRight,
  volumeUp,
  volumeDown,
  mute,
  playPause,
  nextTrack,
  previousTrack,
  brightnessUp,
  brightnessDown,
  smartZoom,
  zoomIn,
  zoomOut,
  doubleClick,
  middleClick,
  scrollUp,
  scrollDown,
  horizontalScrollLeft,
  horizontalScrollRight,
  copy,
  paste,
  cut,
  undo,
  redo,
  toggleDropShelf,
  scrubVideoForward,
  scrubVideoBackward,
  cycleNextTab,
  cyclePreviousTab,
  showRadialMenu,
  showWindowRadialDial,
  snapLeft,
  snapRight,
  snapTop,
  snapBottom,
  snapTopLeft,
  snapTopRight,
  snapBottomLeft,
  snapBottomRight,
  snapMaximize,
  snapAlmostMaximize,
  snapCenter,
  snapRestore,
  snapNextDisplay,
  snapPrevDisplay,
};

// The size is written out, and a shorter initializer would still compile: the remaining elements
// would be zero, which is missionControl. Raise the number and add the entry together. The text
// table's static_assert compares its rows with this size.
inline constexpr std::array<SystemAction, 59> kAllSystemActions = {
    SystemAction::missionControl,
    SystemAction::appExpose,
    SystemAction::showDesktop,
    SystemAction::launchpad,
    SystemAction::threeFingerSwipeLeft,
    SystemAction::threeFingerSwipeRight,
    SystemAction::threeFingerSwipeUp,
    SystemAction::threeFingerSwipeDown,
    SystemAction::switchAppWindows,
    SystemAction::switchAppWindowsReverse,
    SystemAction::appSwitcher,
    SystemAction::focusNextWindow,
    SystemAction::swipeBack,
    SystemAction::swipeForward,
    SystemAction::spaceLeft,
    SystemAction::spaceRight,
    SystemAction::volumeUp,
    SystemAction::volumeDown,
    SystemAction::mute,
    SystemAction::playPause,
    SystemAction::nextTrack,
    SystemAction::previousTrack,
    SystemAction::brightnessUp,
    SystemAction::brightnessDown,
    SystemAction::smartZoom,
    SystemAction::zoomIn,
    SystemAction::zoomOut,
    SystemAction::doubleClick,
    SystemAction::middleClick,
    SystemAction::scrollUp,
    SystemAction::scrollDown,
    SystemAction::horizontalScrollLeft,
    SystemAction::horizontalScrollRight,
    SystemAction::copy,
    SystemAction::paste,
    SystemAction::cut,
    SystemAction::undo,
    SystemAction::redo,
    SystemAction::toggleDropShelf,
    SystemAction::scrubVideoForward,
    SystemAction::scrubVideoBackward,
    SystemAction::cycleNextTab,
    SystemAction::cyclePreviousTab,
    SystemAction::showRadialMenu,
    SystemAction::showWindowRadialDial,
    SystemAction::snapLeft,
    SystemAction::snapRight,
    SystemAction::snapTop,
    SystemAction::snapBottom,
    SystemAction::snapTopLeft,
    SystemAction::snapTopRight,
    SystemAction::snapBottomLeft,
    SystemAction::snapBottomRight,
    SystemAction::snapMaximize,
    SystemAction::snapAlmostMaximize,
    SystemAction::snapCenter,
    SystemAction::snapRestore,
    SystemAction::snapNextDisplay,
    SystemAction::snapPrevDisplay,
};

// A full specialisation of a function template is not implicitly inline, so the keyword is needed
// for a header that several sources include.
template <>
inline std::span<const SystemAction> allCases<SystemAction>() {
  // The span points into an array with static storage, so it stays valid for the whole run.
  return kAllSystemActions;
}

QString toString(SystemAction action);
// The English label every list, picker and report shows.
QString displayName(SystemAction action);
// Symbol-image name.
QString systemImage(SystemAction action);

// The two JSON functions are a pair: the string written by the first is what the second looks up.
QJsonValue toJson(SystemAction action);
DecodeResult<SystemAction> systemActionFromJson(const QJsonValue& value);

// It lives beside the enumeration so that QHash and QSet find it by argument-dependent lookup.
inline size_t qHash(SystemAction action, size_t seed = 0) noexcept {
  // The leading :: is needed: an unqualified name would find this namespace's overloads first and
  // hide Qt's for plain integers.
  return ::qHash(static_cast<uint8_t>(action), seed);
}

}  // namespace corvane
