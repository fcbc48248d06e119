/*
 * Turns a system action into its stored name, its label and its symbol image, and reads an action
 * back from JSON. One constant table holds the three texts of each action, and the enumerator's
 * numeric value picks the row. Writing goes through toString and reading through fromString, and a
 * value that names no action is reported as a DecodeError instead of being replaced by a default.
 */
#include "model/SystemAction.h"

namespace corvane {

namespace {

// The fields are plain literals so that the table can be constexpr and needs no construction at
// start-up. The raw text is what toJson writes, so changing one makes values already stored under
// the old text unknown. The other two are for display and can change freely.
struct ActionTexts {
  const char* raw;
  const char* displayName;
  const char* image;
};

// Indexed by the enumeration's order.
constexpr ActionTexts kActionTexts[] = {
    {"missionControl", "Overview", "rectangle.3.group"},
    {"appExpose", "Application Windows", "squares.below.rectangle"},
    {"showDesktop", "Show Desktop", "menubar.dock.rectangle"},
    {"launchpad", "Application Launcher", "square.grid.3x3"},
    {"threeFingerSwipeLeft", "Swipe Left (Previous Workspace)", "arrow.left.to.line"},
    {"threeFingerSwipeRight", "Swipe Right (Next Workspace)", "arrow.right.to.line"},
    {"threeFingerSwipeUp", "Swipe Up (Overview)", "rectangle.3.group"},
    {"threeFingerSwipeDown", "Swipe Down (Application Windows)", "squares.below.rectangle"},
    {"switchAppWindows", "Switch Windows (Alt+`)", "macwindow.on.rectangle"},
    {"switchAppWindowsReverse", "Switch Windows Rev (Alt+Shift+`)", "macwindow.on.rectangle"},
    {"appSwitcher", "App Switcher (Alt+Tab)", "app.badge"},
    {"focusNextWindow", "Focus Next Window", "uiwindow.split.2x1"},
    {"swipeBack", "Back", "chevron.left"},
    {"swipeForward", "Forward", "chevron.right"},
    {"spaceLeft", "Workspace Left", "arrow.left.square"},
    {"spaceRight", "Workspace Right", "arrow.right.square"},
    {"volumeUp", "Volume Up", "speaker.wave.3.fill"},
    {"volumeDown", "Volume Down", "speaker.wave.1.fill"},
    {"mute", "Mute", "speaker.slash.fill"},
    {"playPause", "Play/Pause", "playpause.fill"},
    {"nextTrack", "Next Track", "forward.fill"},
    {"previousTrack", "Previous Track", "backward.fill"},
    {"brightnessUp", "Brightness Up", "sun.max.fill"},
    {"brightnessDown", "Brightness Down", "sun.min.fill"},
    {"smartZoom", "Reset Zoom", "plus.magnifyingglass"},
    {"zoomIn", "Zoom In", "plus.circle"},
    {"zoomOut", "Zoom Out", "minus.circle"},
    {"doubleClick", "Double Click", "hand.tap.fill"},
    {"middleClick", "Middle Click", "computermouse.fill"},
    {"scrollUp", "Scroll Up", "arrow.up"},
    {"scrollDown", "Scroll Down", "arrow.down"},
    {"horizontalScrollLeft", "Horizontal Scroll Left", "arrow.left"},
    {"horizontalScrollRight", "Horizontal Scroll Right", "arrow.right"},
    {"copy", "Copy", "doc.on.doc"},
    {"paste", "Paste", "doc.on.clipboard"},
    {"cut", "Cut", "scissors"},
    {"undo", "Undo", "arrow.uturn.backward"},
    {"redo", "Redo", "arrow.uturn.forward"},
    {"toggleDropShelf", "Toggle Drop Shelf (Stash)", "tray.and.arrow.down.fill"},
    {"scrubVideoForward", "Scrub Video Forward (+5s)", "goforward.5"},
    {"scrubVideoBackward", "Scrub Video Backward (-5s)", "gobackward.5"},
    {"cycleNextTab", "Next Tab (Ctrl+Page Down)", "arrow.right.to.line"},
    {"cyclePreviousTab", "Previous Tab (Ctrl+Page Up)", "arrow.left.to.line"},
    {"showRadialMenu", "Show Radial Menu", "circle.grid.cross.fill"},
    {"showWindowRadialDial", "Radial Window Dial", "dial.medium.fill"},
    {"snapLeft", "Snap Left Half", "rectangle.lefthalf.filled"},
    {"snapRight", "Snap Right Half", "rectangle.righthalf.filled"},
    {"snapTop", "Snap Top Half", "rectangle.tophalf.filled"},
    {"snapBottom", "Snap Bottom Half", "rectangle.bottomhalf.filled"},
    {"snapTopLeft", "Snap Top-Left", "rectangle.split.2x2"},
    {"snapTopRight", "Snap Top-Right", "rectangle.split.2x2"},
    {"snapBottomLeft", "Snap Bottom-Left", "rectangle.split.2x2"},
    {"snapBottomRight", "Snap Bottom-Right", "rectangle.split.2x2"},
    {"snapMaximize", "Maximize Window", "arrow.up.left.and.arrow.down.right"},
    {"snapAlmostMaximize", "Almost Maximize Window", "viewfinder"},
    {"snapCenter", "Center Window", "scope"},
    {"snapRestore", "Restore Window Size", "arrow.uturn.backward"},
    {"snapNextDisplay", "Throw to Next Display", "display.and.arrow.down"},
    {"snapPrevDisplay", "Throw to Previous Display", "display"},
};
// This compares the number of rows with the number of listed actions. It cannot see their order,
// so a new action must take the same position in the enumeration and in the table.
static_assert(std::size(kActionTexts) == kAllSystemActions.size());

// The enumerator's value is used directly as the index: missionControl is 0 and takes the first
// row, appExpose is 1 and takes the second. The argument must be a real enumerator.
const ActionTexts& texts(SystemAction action) {
  return kActionTexts[static_cast<size_t>(action)];
}

}  // namespace

QString toString(SystemAction action) {
  return QString::fromLatin1(texts(action).raw);
}
QString displayName(SystemAction action) {
  return QString::fromUtf8(texts(action).displayName);
}
QString systemImage(SystemAction action) {
  return QString::fromLatin1(texts(action).image);
}

// The action is stored as a bare JSON string, so volumeUp becomes "volumeUp". Its numeric value is
// not written, which keeps stored data independent of the enumeration's order.
QJsonValue toJson(SystemAction action) {
  return toString(action);
}

// There are two distinct failures: a value of another JSON type, such as the number 5, and a
// string that matches no action. The second message quotes the string, so the faulty entry can be
// found.
DecodeResult<SystemAction> systemActionFromJson(const QJsonValue& value) {
  if (!value.isString()) return DecodeError{QStringLiteral("A system action must be a string.")};
  const std::optional<SystemAction> action = fromString<SystemAction>(value.toString());
  if (!action) {
    return DecodeError{QStringLiteral("Unknown system action \"%1\".").arg(value.toString())};
  }
  return *action;
}

}  // namespace corvane
