/*
 * Judges a plugin document and collects its problems instead of stopping at the first, so one pass
 * can show the user the full list. validate() checks the id, name and target, then the button
 * keys, then the shortcuts in the radial menu, the mappings and the gestures. Shortcuts are parsed
 * and compared with a table of protected chords; button keys are reduced to a button number first,
 * so different spellings are judged alike. An oversized radial menu is only a warning, while every
 * other finding is an error.
 */
#include "plugins/PluginValidator.h"

#include "model/ButtonEvent.h"
#include "model/KeyCodeMapper.h"
#include "model/KeyLabels.h"
#include "model/KeyShortcutParser.h"
#include "platform/InputEvent.h"

#include <QRegularExpression>
#include <QSet>

namespace corvane {

namespace {

constexpr uint64_t kControl = EventFlags::control;
constexpr uint64_t kAlt = EventFlags::option;
constexpr uint64_t kSuper = EventFlags::command;

// validate() lower-cases the target before looking it up, so an entry with a capital letter here
// would never match.
const QSet<QString>& protectedBundleIDs() {
  // Desktop-file ids of login screens, authentication prompts, system settings, screen lockers
  // and password managers, lower-cased.
  static const QSet<QString> ids = {
      QStringLiteral("gdm"),
      QStringLiteral("sddm"),
      QStringLiteral("lightdm"),
      QStringLiteral("polkit-gnome-authentication-agent-1"),
      QStringLiteral("org.kde.polkit-kde-authentication-agent-1"),
      QStringLiteral("gcr-prompter"),
      QStringLiteral("org.gnome.settings"),
      QStringLiteral("gnome-control-center"),
      QStringLiteral("systemsettings"),
      QStringLiteral("org.kde.systemsettings"),
      QStringLiteral("kscreenlocker_greet"),
      QStringLiteral("xscreensaver"),
      QStringLiteral("1password"),
      QStringLiteral("com.1password.1password"),
      QStringLiteral("bitwarden"),
      QStringLiteral("com.bitwarden.desktop"),
      QStringLiteral("org.keepassxc.keepassxc"),
      QStringLiteral("keepassxc"),
  };
  return ids;
}

// One letter or digit, then up to 63 more characters, which makes 64 at most. The pattern itself
// lets "a..b" through, which is why validate() tests for ".." separately.
const QRegularExpression& validPluginIDRegex() {
  static const QRegularExpression regex(QStringLiteral("^[a-zA-Z0-9][a-zA-Z0-9._-]{0,63}$"));
  return regex;
}

// A chord the desktop or the kernel acts on before any application sees it.
struct ProtectedChord {
  // Shown in the error message; it plays no part in matching.
  const char* name;
  // The modifiers that must all be held; others may be held as well.
  uint64_t modifiers;
  // Looked up through KeyCodeMapper for each check. A name the mapper does not know gives no code,
  // and the row then matches nothing.
  const char* keyName;  // the key table's name
};

constexpr uint64_t kShift = EventFlags::shift;

constexpr ProtectedChord kProtectedChords[] = {
    {"Log Out", kControl | kAlt, "Forward Delete"},
    {"Kill Display Server", kControl | kAlt, "Delete"},  // the table's "Delete" is Backspace
    {"Lock Screen", kSuper, "L"},
    // Both arm a click that kills the application under it: KDE Plasma's KWin, and Xfce's xkill.
    {"Kill Window", kControl | kSuper, "Escape"},
    {"Kill Window", kControl | kAlt, "Escape"},
    // KDE Plasma's session manager, at once and without asking.
    {"Shut Down Without Confirmation", kControl | kAlt | kShift, "Page Down"},
    {"Restart Without Confirmation", kControl | kAlt | kShift, "Page Up"},
    {"Switch Virtual Terminal", kControl | kAlt, "F1"},
    {"Switch Virtual Terminal", kControl | kAlt, "F2"},
    {"Switch Virtual Terminal", kControl | kAlt, "F3"},
    {"Switch Virtual Terminal", kControl | kAlt, "F4"},
    {"Switch Virtual Terminal", kControl | kAlt, "F5"},
    {"Switch Virtual Terminal", kControl | kAlt, "F6"},
    {"Switch Virtual Terminal", kControl | kAlt, "F7"},
    {"Switch Virtual Terminal", kControl | kAlt, "F8"},
    {"Switch Virtual Terminal", kControl | kAlt, "F9"},
    {"Switch Virtual Terminal", kControl | kAlt, "F10"},
    {"Switch Virtual Terminal", kControl | kAlt, "F11"},
    {"Switch Virtual Terminal", kControl | kAlt, "F12"},
};

// Extra modifiers do not make a protected chord safe: the desktop still sees its keys held.
void checkDangerousShortcut(const std::optional<QString>& shortcut, const QString& location,
                            QStringList& errors) {
  if (!shortcut) return;
  const std::optional<KeyShortcut> parsed = KeyShortcutParser::parse(*shortcut);
  // PluginSettingsApplier::resolveAction uses the same parser, so text that fails here does not
  // become a keyboard shortcut there either.
  if (!parsed) return;
  // No early exit: Control+Alt+Super+Escape contains both "Kill Window" chords and is reported
  // twice.
  for (const ProtectedChord& chord : kProtectedChords) {
    const std::optional<uint16_t> code = KeyCodeMapper::keyCode(QString::fromLatin1(chord.keyName));
    // An empty code compares unequal to any key code, so the dereference below is reached only
    // with a real one. The mask test asks that the chord's modifiers are all present, not that
    // they are the only ones.
    if (parsed->keyCode != code || (parsed->modifiers & chord.modifiers) != chord.modifiers) continue;
    // Built from the table's modifiers, so the message shows the protected chord without the extra
    // modifiers the plugin added.
    const QString label = KeyLabels::shortcut(chord.modifiers, KeyLabels::key(*code));
    errors
        << QStringLiteral("Blocked dangerous shortcut: %1 (%2) in ").arg(QLatin1String(chord.name), label) +
               location + '.';
  }
}

}  // namespace

bool PluginValidator::isProtectedButtonKey(const QString& key) {
  // Judged on the button the key names in every form the settings read ("0-click-0", "b1",
  // "1_hold"), so no spelling slips a primary or secondary remap past the check.
  if (const std::optional<ButtonEvent> event = ButtonEvent::fromId(key))
    if (event->buttonNumber == 0 || event->buttonNumber == 1) return true;
  // Keys that fromId did not settle are judged by their text: a bare number, or "button" with an
  // optional underscore and digits.
  const QString lower = key.toLower();
  if (lower == QLatin1String("0") || lower == QLatin1String("1")) return true;
  if (!lower.startsWith(QLatin1String("button"))) return false;
  // The length of "button".
  qsizetype i = 6;
  if (i < lower.size() && lower.at(i) == '_') ++i;
  const qsizetype digitsStart = i;
  while (i < lower.size() && lower.at(i) >= '0' && lower.at(i) <= '9') ++i;
  // "button" or "button_" without a digit names no number.
  if (i == digitsStart) return false;
  // The whole run's value, without overflow: leading zeros, then nothing or a single 1.
  QStringView digits = QStringView(lower).mid(digitsStart, i - digitsStart);
  while (!digits.isEmpty() && digits.front() == '0') digits = digits.mid(1);
  // "button_001" is reduced to "1" and "button00" to nothing, so both are protected; "button10"
  // stays "10" and is not. Text after the digits is ignored, so "button1x" counts as button 1.
  return digits.isEmpty() || digits == QLatin1String("1");
}

PluginValidationResult PluginValidator::validate(const CorvPlugin& plugin) {
  PluginValidationResult result;
  QStringList& errors = result.errors;

  // Checked without surrounding spaces, while the message below quotes the id as the plugin wrote
  // it.
  const QString id = plugin.id.trimmed();
  if (id.isEmpty()) {
    errors << QStringLiteral("Plugin ID is required.");
  } else if (id.contains(QLatin1String("..")) || !validPluginIDRegex().match(id).hasMatch()) {
    errors << QStringLiteral("Plugin ID '") + plugin.id +
                  QStringLiteral(
                      "' contains invalid characters. Use only letters, numbers, dots, hyphens, "
                      "and underscores (max 64 chars, no '..').");
  }

  if (plugin.name.trimmed().isEmpty()) errors << QStringLiteral("Plugin name is required.");

  const QString target = plugin.targetBundleId.trimmed();
  if (target.isEmpty())
    errors << QStringLiteral("Target application bundle ID or '*' for global is required.");
  // The lookup ignores case and surrounding spaces, so " GDM " is caught as "gdm".
  if (!plugin.isGlobal() && protectedBundleIDs().contains(target.toLower())) {
    errors << QStringLiteral("Target bundle '") + plugin.targetBundleId +
                  QStringLiteral("' is a protected system or security application.");
  }

  const PluginContents& contents = plugin.contents;
  if (contents.buttonMappings) {
    for (const auto& entry : *contents.buttonMappings) {
      // One error for each offending key, so a plugin that maps both buttons gets the same message
      // twice.
      if (isProtectedButtonKey(entry.first))
        errors << QStringLiteral(
            "Button 0 (Left Click) and Button 1 (Right Click) are protected hardware buttons and cannot be "
            "remapped.");
    }
  }

  if (contents.radialMenu) {
    const auto& slices = *contents.radialMenu;
    // Twelve slices pass silently; thirteen bring the warning but do not forbid installing.
    if (slices.size() > 12)
      result.warnings << QStringLiteral("Radial menu has %1 slices (maximum recommended is 12).")
                             .arg(qsizetype(slices.size()));
    for (size_t i = 0; i < slices.size(); ++i) {
      checkDangerousShortcut(
          slices[i].shortcut,
          QStringLiteral("Radial Slice #%1 ('").arg(qsizetype(i + 1)) + slices[i].label + "')", errors);
    }
  }

  // A second pass over the mappings, so errors about protected buttons come before those about
  // shortcuts.
  if (contents.buttonMappings) {
    for (const auto& [key, action] : *contents.buttonMappings)
      checkDangerousShortcut(action.shortcut, QStringLiteral("Button Mapping '") + key + "'", errors);
  }

  if (contents.customGestures) {
    for (const PluginGesture& gesture : *contents.customGestures)
      checkDangerousShortcut(gesture.action.shortcut, QStringLiteral("Custom Gesture '") + gesture.name + "'",
                             errors);
  }

  // Tested on its own, so an empty plugin with a bad id gets both errors.
  if (contents.holdsNothing())
    errors << QStringLiteral("Plugin contains no actions, radial slices, or button mappings.");
  return result;
}

}  // namespace corvane
