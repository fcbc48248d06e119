#include "plugins/PluginValidator.h"

#include "model/ButtonEvent.h"
#include "model/KeyShortcutParser.h"

#include <QRegularExpression>
#include <QSet>

namespace corvane {

namespace {

constexpr uint64_t kShift = 0x20000;
constexpr uint64_t kControl = 0x40000;
constexpr uint64_t kOption = 0x80000;
constexpr uint64_t kCommand = 0x100000;
constexpr uint16_t kEscapeKey = 53;
constexpr uint16_t kQKey = 12;

const QSet<QString>& protectedBundleIDs() {
  // Login, security prompts, system settings, the screen saver and password managers.
  static const QSet<QString> ids = {
      QStringLiteral("com.apple.loginwindow"),       QStringLiteral("com.apple.securityagent"),
      QStringLiteral("com.apple.systempreferences"), QStringLiteral("com.apple.systemsettings"),
      QStringLiteral("com.apple.screensaver"),       QStringLiteral("com.1password.1password"),
      QStringLiteral("com.1password.safari"),        QStringLiteral("com.bitwarden.desktop"),
      QStringLiteral("com.lastpass.lastpass")};
  return ids;
}

const QRegularExpression& validPluginIDRegex() {
  static const QRegularExpression regex(QStringLiteral("^[a-zA-Z0-9][a-zA-Z0-9._-]{0,63}$"));
  return regex;
}

bool has(uint64_t modifiers, uint64_t required) {
  return (modifiers & required) == required;
}

void checkDangerousShortcut(const std::optional<QString>& shortcut, const QString& location,
                            QStringList& errors) {
  if (!shortcut) return;
  const std::optional<KeyShortcut> parsed = KeyShortcutParser::parse(*shortcut);
  if (!parsed) return;
  const uint64_t modifiers = parsed->modifiers;
  if (parsed->keyCode == kEscapeKey && has(modifiers, kCommand | kOption))
    errors << QStringLiteral("Blocked dangerous shortcut: Force Quit (⌘⌥⎋) in ") + location + '.';
  if (parsed->keyCode != kQKey) return;
  if (has(modifiers, kControl | kCommand))
    errors << QStringLiteral("Blocked dangerous shortcut: Lock Screen (⌃⌘Q) in ") + location + '.';
  if (has(modifiers, kShift | kCommand))
    errors << QStringLiteral("Blocked dangerous shortcut: Log Out (⇧⌘Q) in ") + location + '.';
}

}  // namespace

bool PluginValidator::isProtectedButtonKey(const QString& key) {
  // Judged on the button the key names in every form the settings read ("0-click-0", "b1",
  // "1_hold"), so no spelling slips a primary or secondary remap past the check.
  if (const std::optional<ButtonEvent> event = ButtonEvent::fromId(key))
    if (event->buttonNumber == 0 || event->buttonNumber == 1) return true;
  const QString lower = key.toLower();
  if (lower == QLatin1String("0") || lower == QLatin1String("1")) return true;
  if (!lower.startsWith(QLatin1String("button"))) return false;
  qsizetype i = 6;
  if (i < lower.size() && lower.at(i) == '_') ++i;
  const qsizetype digitsStart = i;
  while (i < lower.size() && lower.at(i) >= '0' && lower.at(i) <= '9') ++i;
  if (i == digitsStart) return false;
  // The whole run's value, without overflow: leading zeros, then nothing or a single 1.
  QStringView digits = QStringView(lower).mid(digitsStart, i - digitsStart);
  while (!digits.isEmpty() && digits.front() == '0') digits = digits.mid(1);
  return digits.isEmpty() || digits == QLatin1String("1");
}

PluginValidationResult PluginValidator::validate(const CorvPlugin& plugin) {
  PluginValidationResult result;
  QStringList& errors = result.errors;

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
  if (!plugin.isGlobal() && protectedBundleIDs().contains(target.toLower())) {
    errors << QStringLiteral("Target bundle '") + plugin.targetBundleId +
                  QStringLiteral("' is a protected macOS security process.");
  }

  const PluginContents& contents = plugin.contents;
  if (contents.buttonMappings) {
    for (const auto& entry : *contents.buttonMappings) {
      if (isProtectedButtonKey(entry.first))
        errors << QStringLiteral(
            "Button 0 (Left Click) and Button 1 (Right Click) are protected hardware buttons and cannot be "
            "remapped.");
    }
  }

  if (contents.radialMenu) {
    const auto& slices = *contents.radialMenu;
    if (slices.size() > 12)
      result.warnings << QStringLiteral("Radial menu has %1 slices (maximum recommended is 12).")
                             .arg(qsizetype(slices.size()));
    for (size_t i = 0; i < slices.size(); ++i) {
      checkDangerousShortcut(
          slices[i].shortcut,
          QStringLiteral("Radial Slice #%1 ('").arg(qsizetype(i + 1)) + slices[i].label + "')", errors);
    }
  }

  if (contents.buttonMappings) {
    for (const auto& [key, action] : *contents.buttonMappings)
      checkDangerousShortcut(action.shortcut, QStringLiteral("Button Mapping '") + key + "'", errors);
  }

  if (contents.customGestures) {
    for (const PluginGesture& gesture : *contents.customGestures)
      checkDangerousShortcut(gesture.action.shortcut, QStringLiteral("Custom Gesture '") + gesture.name + "'",
                             errors);
  }

  const bool noRadial = !contents.radialMenu || contents.radialMenu->empty();
  const bool noMappings = !contents.buttonMappings || contents.buttonMappings->empty();
  const bool noGestures = !contents.customGestures || contents.customGestures->empty();
  if (noRadial && noMappings && !contents.scrollOverrides && noGestures)
    errors << QStringLiteral("Plugin contains no actions, radial slices, or button mappings.");
  return result;
}

}  // namespace corvane
