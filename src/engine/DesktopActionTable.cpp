/*
 * Maps a built-in action and a desktop family to the single step that performs it.
 * linuxDesktopFrom() derives the family from the session's environment value, and
 * desktopActionStep() then selects the step through small builders that each fill only the fields
 * their kind needs. Actions whose shortcut differs between desktops pass one candidate per family
 * to perDesktop(); the others ignore the family. Nothing is posted or clicked here: the caller
 * gets a plain value and carries it out according to its kind.
 */
#include "engine/DesktopActionTable.h"

#include "platform/InputEvent.h"

#include <QStringList>

namespace corvane {

namespace {

using Kind = DesktopActionStep::Kind;

// Virtual key codes of the keys the table uses.
namespace Key {
constexpr uint16_t a = 0, d = 2, z = 6, x = 7, c = 8, v = 9, w = 13;
constexpr uint16_t equal = 24, minus = 27, zero = 29, tab = 48, grave = 50, escape = 53, super = 55;
constexpr uint16_t f1 = 122, f7 = 98, pageUp = 116, pageDown = 121;
constexpr uint16_t left = 123, right = 124;
}  // namespace Key

constexpr uint64_t kCtrl = EventFlags::control;
constexpr uint64_t kAlt = EventFlags::option;
constexpr uint64_t kShift = EventFlags::shift;
constexpr uint64_t kSuper = EventFlags::command;

// The kind is a parameter because shell shortcuts and workspace switches also carry a key and
// modifiers; only how the step is carried out differs.
constexpr DesktopActionStep chord(uint16_t keyCode, uint64_t modifiers, Kind kind = Kind::keyChord) {
  DesktopActionStep step;
  step.kind = kind;
  step.keyCode = keyCode;
  step.modifiers = modifiers;
  return step;
}

// Built on chord() so that the step also holds the keys to post when the service cannot be used.
// The two names are kept as bare pointers, so pass string literals, which outlive every copy of
// the step.
constexpr DesktopActionStep shell(const char* component, const char* shortcut, uint16_t keyCode,
                                  uint64_t modifiers) {
  DesktopActionStep step = chord(keyCode, modifiers, Kind::shellShortcut);
  step.shellComponent = component;
  step.shellShortcut = shortcut;
  return step;
}

constexpr DesktopActionStep mouseButton(int button) {
  DesktopActionStep step;
  step.kind = Kind::mouseButton;
  step.button = button;
  return step;
}

constexpr DesktopActionStep media(uint32_t keyType) {
  DesktopActionStep step;
  step.kind = Kind::mediaKey;
  step.mediaKeyType = keyType;
  return step;
}

// One chord per column: GNOME, KDE Plasma, generic.
constexpr DesktopActionStep perDesktop(LinuxDesktop desktop, DesktopActionStep gnome, DesktopActionStep kde,
                                       DesktopActionStep generic) {
  // There is no default label, so a compiler can warn when a new family lacks a column. The
  // generic case leaves the switch and shares the final return with any value outside the enum.
  switch (desktop) {
    case LinuxDesktop::gnome:
      return gnome;
    case LinuxDesktop::kde:
      return kde;
    case LinuxDesktop::generic:
      break;
  }
  return generic;
}

// GNOME's overview key is Super alone on every generation: Super+S opens the overview on GNOME 43
// but the quick settings on GNOME 48.
DesktopActionStep overview(LinuxDesktop desktop) {
  return perDesktop(desktop, chord(Key::super, 0), shell("kwin", "Overview", Key::w, kSuper),
                    chord(Key::super, 0));
}

// GNOME switches with Super and a page key, the other two with an arrow key. For the left
// workspace that is Super+PageUp on GNOME, Ctrl+Super+Left on KDE Plasma and Ctrl+Alt+Left
// elsewhere. All three keep the workspace kind, which is what subjects them to the space-switch
// gap.
DesktopActionStep workspace(LinuxDesktop desktop, bool left) {
  const uint16_t arrow = left ? Key::left : Key::right;
  return perDesktop(desktop, chord(left ? Key::pageUp : Key::pageDown, kSuper, Kind::workspace),
                    chord(arrow, kCtrl | kSuper, Kind::workspace), chord(arrow, kCtrl | kAlt, Kind::workspace));
}

}  // namespace

LinuxDesktop linuxDesktopFrom(const QString& xdgCurrentDesktop) {
  const QStringList names = xdgCurrentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  // The first recognised name wins and unknown ones are skipped: "ubuntu:GNOME" passes over
  // "ubuntu" and gives gnome. Whole names are compared, so "GNOME-Classic" alone does not match,
  // and an empty value falls through to generic.
  for (const QString& name : names) {
    if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0) return LinuxDesktop::kde;
    if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) return LinuxDesktop::gnome;
  }
  return LinuxDesktop::generic;
}

LinuxDesktop currentLinuxDesktop() {
  // The function-local static is initialised once, even with several threads calling, and later
  // changes to the variable are not noticed.
  static const LinuxDesktop desktop = linuxDesktopFrom(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
  return desktop;
}

// Not the inverse of linuxDesktopFrom(): "KDE Plasma" read back there would give generic.
QString toString(LinuxDesktop desktop) {
  switch (desktop) {
    case LinuxDesktop::gnome:
      return QStringLiteral("GNOME");
    case LinuxDesktop::kde:
      return QStringLiteral("KDE Plasma");
    case LinuxDesktop::generic:
      break;
  }
  return QStringLiteral("generic");
}

DesktopActionStep desktopActionStep(SystemAction action, LinuxDesktop desktop) {
  using S = SystemAction;
  switch (action) {
    // A three-finger swipe shares its case with the action it stands for, so the two cannot drift
    // apart.
    case S::missionControl:
    case S::threeFingerSwipeUp:
      return overview(desktop);
    case S::appExpose:
    case S::threeFingerSwipeDown:
      // GNOME has no view of one application's windows; its overview shows them all.
      return perDesktop(desktop, chord(Key::super, 0), shell("kwin", "ExposeClass", Key::f7, kCtrl),
                        chord(Key::super, 0));
    case S::showDesktop:
      // The keys are Super+D in every column; KDE Plasma differs only in being asked through its
      // shortcuts service first.
      return perDesktop(desktop, chord(Key::d, kSuper), shell("kwin", "Show Desktop", Key::d, kSuper),
                        chord(Key::d, kSuper));
    case S::launchpad:
      return perDesktop(desktop, chord(Key::a, kSuper),
                        shell("plasmashell", "activate application launcher", Key::f1, kAlt),
                        chord(Key::f1, kAlt));
    case S::threeFingerSwipeLeft:
    case S::spaceLeft:
      return workspace(desktop, true);
    case S::threeFingerSwipeRight:
    case S::spaceRight:
      return workspace(desktop, false);
    case S::switchAppWindows:
      return chord(Key::grave, kAlt);
    case S::switchAppWindowsReverse:
      return chord(Key::grave, kAlt | kShift);
    case S::appSwitcher:
      return chord(Key::tab, kAlt);
    case S::focusNextWindow:
      // Outside GNOME this is the same Alt+Tab as appSwitcher.
      return perDesktop(desktop, chord(Key::escape, kAlt), chord(Key::tab, kAlt), chord(Key::tab, kAlt));
    case S::swipeBack:
      return mouseButton(3);
    case S::swipeForward:
      return mouseButton(4);
    case S::volumeUp:
      // The argument goes unchanged into mediaKeyType; keyCode and modifiers stay zero for these
      // steps.
      return media(0);
    case S::volumeDown:
      return media(1);
    case S::mute:
      return media(7);
    case S::playPause:
      return media(16);
    case S::nextTrack:
      return media(17);
    case S::previousTrack:
      return media(18);
    case S::brightnessUp:
      return media(2);
    case S::brightnessDown:
      return media(3);
    case S::smartZoom:
      return chord(Key::zero, kCtrl);
    case S::zoomIn:
      // The equal key is sent without Shift, so the chord is Ctrl+= and not Ctrl++.
      return chord(Key::equal, kCtrl);
    case S::zoomOut:
      return chord(Key::minus, kCtrl);
    case S::copy:
      return chord(Key::c, kCtrl);
    case S::paste:
      return chord(Key::v, kCtrl);
    case S::cut:
      return chord(Key::x, kCtrl);
    case S::undo:
      return chord(Key::z, kCtrl);
    case S::redo:
      return chord(Key::z, kCtrl | kShift);
    case S::scrubVideoForward:
      // No modifiers: the focused application receives a bare arrow key.
      return chord(Key::right, 0);
    case S::scrubVideoBackward:
      return chord(Key::left, 0);
    case S::cycleNextTab:
      return chord(Key::pageDown, kCtrl);
    case S::cyclePreviousTab:
      return chord(Key::pageUp, kCtrl);
    // Because of this default, a new action without a case raises no compiler warning and comes
    // back as a builtIn step, which is the default kind. The caller must then handle it itself.
    default:
      break;
  }
  return {};
}

}  // namespace corvane
