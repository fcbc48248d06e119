/*
 * Expands to one macro call per setting, letting the including code decide what each row turns
 * into. A user defines a macro with five parameters, passes it as X and undefines it afterwards,
 * as the profile code does for create, apply and reset. The name column serves as a member of the
 * store and, for InProfile rows, of SettingsProfile too, so both must agree on it. Kind and
 * profile are pasted onto macro prefixes, so a new word in either column needs a matching macro
 * wherever it is pasted. The includes supply the record and enumeration types that rows name.
 */
#pragma once
// Every setting of the store, declared once. Each row is
//   X(kind, name, type, default, profile)
// kind:    Bool, Double, Text (persisted scalars), Enum (persisted as its raw
//          text), Nav (navigation state, never persisted), List (a list of
//          records kept as a JSON blob under name + "Data"), Map (the device
//          overrides).
// profile: InProfile when the settings profile carries it; rows appear in the
//          profile's order, which is also the order of apply and reset.
// The store's fields, accessors, setters, keys, loading, profile and reset are
// all generated from this table.

#include "model/AppException.h"
#include "model/ButtonMapping.h"
#include "model/CustomGesture.h"
#include "model/DeviceOverride.h"
#include "model/FunctionKeyMapping.h"
#include "model/GestureRule.h"
#include "model/GestureTriggerButton.h"
#include "model/KeySubstitution.h"
#include "model/RadialMenuItem.h"
#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"

// With the profile macros, the scrollDuration row becomes profile.scrollDuration =
// scrollDuration() on export, scrollDuration.set(profile.scrollDuration) on apply, and
// scrollDuration.set(scrollDuration.defaultValue()) on reset. The whole table is one logical line:
// each row but the last needs its backslash, and a // comment inside would swallow the rows after
// it. A default containing a comma must sit in parentheses, because braces do not stop the
// preprocessor from splitting it into extra arguments. Moving a row changes the order in which
// apply and reset call set(), and so which settings are already updated when a later one is set.
#define CORVANE_SETTINGS(X)                                                                         \
  X(Bool, isEnabled, bool, true, InProfile)                                                         \
  X(Bool, smoothScrollEnabled, bool, true, InProfile)                                               \
  X(Bool, buttonMappingEnabled, bool, true, InProfile)                                              \
  X(Bool, cursorControlEnabled, bool, false, InProfile)                                             \
  X(Double, scrollDuration, double, 16.0, InProfile)                                                \
  X(Double, scrollBrakePoint, double, 1.0, InProfile)                                               \
  X(Double, scrollSpeed, double, 1.0, InProfile)                                                    \
  X(Double, scrollAcceleration, double, 40.0, InProfile)                                            \
  X(Double, scrollMoreSmooth, double, 0.0, InProfile)                                               \
  X(Bool, verticalInvert, bool, false, InProfile)                                                   \
  X(Bool, horizontalInvert, bool, false, InProfile)                                                 \
  X(Bool, scrollToRaise, bool, true, InProfile)                                                     \
  X(Double, horizontalScrollSpeed, double, 5.0, InProfile)                                          \
  X(Bool, stopScrollOnMouseMove, bool, true, NotInProfile)                                          \
  X(Bool, shiftToHScroll, bool, true, InProfile)                                                    \
  X(Bool, ctrlToZoom, bool, true, InProfile)                                                        \
  X(Bool, cmdToFastScroll, bool, false, InProfile)                                                  \
  X(Bool, hScrollDirInvert, bool, false, InProfile)                                                 \
  X(Bool, zoomDirInvert, bool, false, InProfile)                                                    \
  X(Double, modScrollSpeedGain, double, 1.0, InProfile)                                             \
  X(Double, cursorSpeed, double, 1.0, InProfile)                                                    \
  X(Double, cursorAcceleration, double, 1.0, InProfile)                                             \
  X(Bool, disableAcceleration, bool, false, InProfile)                                              \
  X(Double, buttonHoldThreshold, double, 0.3, InProfile)                                            \
  X(Bool, leftClickThrough, bool, true, InProfile)                                                  \
  X(Bool, rightClickThrough, bool, true, InProfile)                                                 \
  X(Bool, panClickThrough, bool, true, InProfile)                                                   \
  X(Bool, panMomentum, bool, true, InProfile)                                                       \
  X(Bool, panDirInvert, bool, false, InProfile)                                                     \
  X(List, buttonMappings, ButtonMapping, {}, InProfile)                                             \
  X(Bool, fnInversion, bool, false, InProfile)                                                      \
  X(List, keySubstitutions, KeySubstitution, {}, InProfile)                                         \
  X(Bool, functionKeysEnabled, bool, true, InProfile)                                               \
  X(List, functionKeyMappings, FunctionKeyMapping, {}, InProfile)                                   \
  X(List, exceptions, AppException, {}, InProfile)                                                  \
  X(Bool, deviceIsolationEnabled, bool, true, InProfile)                                            \
  X(Bool, bypassTrackpads, bool, true, InProfile)                                                   \
  X(Bool, bypassMagicMouse, bool, false, InProfile)                                                 \
  X(Map, deviceOverrides, DeviceOverride, {}, InProfile)                                            \
  X(Bool, dropShelfEnabled, bool, true, InProfile)                                                  \
  X(Bool, dropShelfShakeToSummon, bool, true, InProfile)                                            \
  X(Bool, dropShelfHotCorner, bool, false, InProfile)                                               \
  X(Text, dropShelfPosition, QString, QStringLiteral("followCursor"), InProfile)                    \
  X(Bool, semanticScrubEnabled, bool, true, InProfile)                                              \
  X(Bool, scrubMenuBarVolume, bool, true, InProfile)                                                \
  X(Bool, scrubMenuBarBrightnessShift, bool, true, InProfile)                                       \
  X(Bool, scrubTabBars, bool, true, InProfile)                                                      \
  X(Bool, scrubVideoTimeline, bool, true, InProfile)                                                \
  X(Text, videoScrubModifier, QString, QStringLiteral("option"), InProfile)                         \
  X(Bool, scrubDockApps, bool, true, InProfile)                                                     \
  X(Double, scrubThrottleInterval, double, 0.08, InProfile)                                         \
  X(Bool, radialMenuEnabled, bool, true, InProfile)                                                 \
  X(Double, radialMenuRadius, double, 120.0, InProfile)                                             \
  X(Bool, radialMenuLiquidGlass, bool, false, InProfile)                                            \
  X(Bool, radialMenuShowLabels, bool, true, InProfile)                                              \
  X(List, radialMenuItems, RadialMenuItem, {}, InProfile)                                           \
  X(Bool, windowSnappingEnabled, bool, true, InProfile)                                             \
  X(Double, windowSnapOuterMargin, double, 8.0, InProfile)                                          \
  X(Double, windowSnapInnerGap, double, 8.0, InProfile)                                             \
  X(Bool, windowSnapAnimate, bool, true, InProfile)                                                 \
  X(Double, windowSnapAnimationDuration, double, 0.18, InProfile)                                   \
  X(Bool, windowSnapEdgeDragEnabled, bool, true, InProfile)                                         \
  X(Double, windowRadialDialRadius, double, 120.0, InProfile)                                       \
  X(Bool, windowRadialDialLiquidGlass, bool, true, InProfile)                                       \
  X(Bool, gesturesEnabled, bool, true, InProfile)                                                   \
  X(Enum, gestureTriggerButton, GestureTriggerButton, GestureTriggerButton::rightClick, InProfile)  \
  X(Text, gestureTrailColor, QString, QStringLiteral("azure"), InProfile)                           \
  X(Double, gestureStrokeWidth, double, 4.5, InProfile)                                             \
  X(Bool, gestureShowHUD, bool, true, InProfile)                                                    \
  X(List, gestureRules, GestureRule, {}, InProfile)                                                 \
  X(List, customGestures, CustomGesture, {}, InProfile)                                             \
  X(Nav, selectedTab, SettingsTab, SettingsTab::scroll, NotInProfile)                               \
  X(Nav, selectedSettingsSubsection, SettingsSubsection, SettingsSubsection::general, NotInProfile) \
  X(Nav, selectedSmartSubTab, SmartSubTab, SmartSubTab::windows, NotInProfile)                      \
  X(Bool, launchAtLogin, bool, false, InProfile)                                                    \
  X(Bool, showInDock, bool, false, InProfile)                                                       \
  X(Bool, showInMenuBar, bool, true, InProfile)                                                     \
  X(Bool, automaticallyCheckForUpdates, bool, true, InProfile)                                      \
  X(Bool, enableAnalytics, bool, true, NotInProfile)                                                \
  X(Bool, hasCompletedQuickTutorial, bool, false, NotInProfile)                                     \
  X(Text, ffmpegPath, QString, QString(), NotInProfile)
