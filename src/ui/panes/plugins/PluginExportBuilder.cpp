/*
 * Converts the user's settings, or a single application's exception, together with a filled-in
 * form into a plugin ready for export, and proposes a file name for it. Both builders start from
 * the same base, then add an id, a target and the converted contents. A global export always
 * carries radial items, mappings and scroll values, whereas an exception contributes only the
 * parts it sets. Nothing here keeps state or writes a file.
 */
#include "ui/panes/plugins/PluginExportBuilder.h"

#include "model/SettingsStore.h"

#include <QCryptographicHash>
#include <QUuid>

namespace corvane::PluginExportBuilder {

namespace {

// Covers tab and the Unicode space separators, including the no-break space. Line breaks do not
// count, unlike with QChar::isSpace().
bool isBlank(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

constexpr qsizetype kMaxIdLength = 64;  // the validator's limit

// Eight hex digits, or 32 bits, serve to tell names apart. exportId() budgets for exactly this
// length.
QString shortHash(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

// Latin letters that have no decomposition into a base letter and marks.
QString foldedLetter(char32_t c) {
  switch (c) {
    case U'ß': return QStringLiteral("ss");
    case U'æ': return QStringLiteral("ae");
    case U'Æ': return QStringLiteral("AE");
    case U'œ': return QStringLiteral("oe");
    case U'Œ': return QStringLiteral("OE");
    case U'ø': return QStringLiteral("o");
    case U'Ø': return QStringLiteral("O");
    case U'đ': return QStringLiteral("d");
    case U'Đ': return QStringLiteral("D");
    case U'ł': return QStringLiteral("l");
    case U'Ł': return QStringLiteral("L");
    case U'þ': return QStringLiteral("th");
    case U'Þ': return QStringLiteral("TH");
    case U'ı': return QStringLiteral("i");
    // An empty result means "not in this list" and sends asciiIdPart() on to its next test.
    default: return {};
  }
}

// `text` in the characters a plugin id allows: accents dropped, other separators become "-",
// runs of "-" joined and trimmed. A letter or digit with no ASCII form is replaced by a short
// hash of the whole text, so that two names in other scripts do not share an id.
QString asciiIdPart(const QString& text) {
  QString folded;
  bool lost = false;
  // Compatibility decomposition splits an accented letter into base and mark, and the mark is then
  // skipped: "Café Łódź" becomes "Cafe-Lodz". Marks and listed letters must be tested before the
  // general letter check, which would otherwise flag the text as lossy.
  for (char32_t c : text.normalized(QString::NormalizationForm_KD).toUcs4()) {
    const bool asciiWord = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
    if (asciiWord) {
      folded += QChar(c);
    } else if (QChar::isMark(c)) {
      continue;
    } else if (const QString letter = foldedLetter(c); !letter.isEmpty()) {
      folded += letter;
    } else if (QChar::isLetterOrNumber(c)) {
      lost = true;
    } else if (!folded.endsWith(u'-')) {
      folded += u'-';
    }
  }
  while (folded.contains(QLatin1String("--"))) folded.replace(QLatin1String("--"), QLatin1String("-"));
  while (folded.startsWith(u'-')) folded.remove(0, 1);
  while (folded.endsWith(u'-')) folded.chop(1);
  // The hash is taken from the original text, since the folded one has already lost the
  // difference. "日本 Tools" gives "Tools-" plus eight digits; a name made only of such letters
  // gives the hash alone.
  if (lost) folded += (folded.isEmpty() ? QString() : QStringLiteral("-")) + shortHash(text);
  return folded;
}

// The initialiser is positional, so its values have to follow the field order of
// PluginRadialSlice.
PluginRadialSlice slice(const RadialMenuItem& item) {
  const PluginAction action = pluginAction(item.action);
  // A fresh id for every slice of every export: the user's own ids stay private.
  return PluginRadialSlice{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                           item.label,
                           item.systemImage,
                           action.shortcut,
                           action.systemAction,
                           item.colorHex};
}

std::vector<PluginRadialSlice> slices(const std::vector<RadialMenuItem>& items) {
  std::vector<PluginRadialSlice> result;
  result.reserve(items.size());
  for (const RadialMenuItem& item : items) result.push_back(slice(item));
  return result;
}

// Fills only what both kinds of export share. The id, target and contents are left for the caller
// to set.
CorvPlugin base(const PluginExportForm& form) {
  CorvPlugin plugin;
  plugin.schemaVersion = QStringLiteral("1.0");
  plugin.name = trimBlanks(form.pluginTitle);
  plugin.author.name = form.authorName.isEmpty() ? QStringLiteral("Community Member") : form.authorName;
  if (!form.authorUrl.isEmpty()) plugin.author.url = form.authorUrl;
  plugin.version = form.version;
  plugin.category = form.category;
  plugin.description = form.descriptionText;
  plugin.icon = form.iconName;
  plugin.minAppVersion = QStringLiteral("26.10.0");
  return plugin;
}

}  // namespace

// Only the ends are trimmed. For text made entirely of blanks, start reaches end and the result is
// empty.
QString trimBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isBlank(text.at(start))) ++start;
  while (end > start && isBlank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

QString exportId(const QString& prefix, const QString& part) {
  const QString id = prefix + asciiIdPart(part);
  if (id.size() <= kMaxIdLength) return id;
  // Long names keep their start and a hash of the whole, so two of them still differ.
  QString cut = id.left(kMaxIdLength - 9);
  while (cut.endsWith(u'-') || cut.endsWith(u'.')) cut.chop(1);
  // At most 55 characters are kept, so with "-" and eight digits the id is at most 64 long. The
  // hash covers the whole uncut id, prefix included.
  return cut + u'-' + shortHash(id);
}

// Lower-cases and joins runs of letters, digits and marks with "-": "My  Cool_Plugin!" becomes
// "my-cool-plugin". Letters of other scripts survive, and a name without letters or digits gives
// an empty string.
QString slug(const QString& name) {
  QStringList pieces;
  QString piece;
  for (QChar c : name.toLower()) {
    if (c.isLetterOrNumber() || c.isMark()) {
      piece += c;
    } else if (!piece.isEmpty()) {
      pieces << piece;
      piece.clear();
    }
  }
  if (!piece.isEmpty()) pieces << piece;
  return pieces.join(u'-');
}

// The two fields are filled independently, and an action that is neither a shortcut nor a system
// action leaves both unset.
PluginAction pluginAction(const ButtonAction& action) {
  PluginAction result;
  if (const KeyShortcut* shortcut = action.shortcut()) result.shortcut = shortcut->storedText();
  if (const std::optional<SystemAction> system = action.asSystemAction()) result.systemAction = toString(*system);
  return result;
}

std::vector<ButtonMapping> exportedGlobalMappings(const SettingsStore& settings) {
  std::vector<ButtonMapping> mappings = settings.buttonMappings();
  // A disabled mapping would come back enabled on the other side.
  std::erase_if(mappings, [](const ButtonMapping& mapping) { return !mapping.isEnabled; });
  return mappings;
}

CorvPlugin buildGlobal(const SettingsStore& settings, const PluginExportForm& form) {
  CorvPlugin plugin = base(form);
  // The slug is built from plugin.name, which base() has already trimmed, rather than from the raw
  // form title.
  plugin.id = exportId(QStringLiteral("com.user.global-"), slug(plugin.name));
  plugin.targetBundleId = QStringLiteral("*");
  plugin.targetAppName = QStringLiteral("Global (All Apps)");
  plugin.contents.radialMenu = slices(settings.radialMenuItems());
  std::map<QString, PluginAction> mappings;
  // If several enabled mappings share an event id, the last one in the list wins.
  for (const ButtonMapping& mapping : exportedGlobalMappings(settings))
    mappings.insert_or_assign(mapping.event.id(), pluginAction(mapping.action));
  plugin.contents.buttonMappings = std::move(mappings);
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{settings.scrollSpeed(), PluginScrollOverrides::secondsFromFrames(settings.scrollDuration()),
                            settings.smoothScrollEnabled(),
                            settings.verticalInvert(), settings.horizontalInvert()};
  return plugin;
}

CorvPlugin buildForException(const AppException& exception, const PluginExportForm& form) {
  CorvPlugin plugin = base(form);
  // "org.example.app" becomes "com.user.org-example-app"; upper-case letters would be kept.
  plugin.id = exportId(QStringLiteral("com.user."), QString(exception.bundleIdentifier).replace(u'.', u'-'));
  plugin.targetBundleId = exception.bundleIdentifier;
  plugin.targetAppName = exception.appName;
  // An absent list stays absent, while one that is present but empty is exported as an empty list.
  if (exception.radialMenuItems) plugin.contents.radialMenu = slices(*exception.radialMenuItems);
  if (exception.buttonMappings) {
    std::map<QString, PluginAction> mappings;
    for (const auto& [key, action] : *exception.buttonMappings) mappings.insert_or_assign(key, pluginAction(action));
    plugin.contents.buttonMappings = std::move(mappings);
  }
  // Stays unset when the exception has no duration, so the conversion from frames never invents an
  // override.
  std::optional<double> seconds;
  if (exception.scrollDuration) seconds = PluginScrollOverrides::secondsFromFrames(*exception.scrollDuration);
  const PluginScrollOverrides scroll{exception.scrollSpeed, seconds, exception.smoothScrollEnabled,
                                     exception.verticalInvert, exception.horizontalInvert};
  // Carried only when it sets something: uninstalling the plugin clears every scroll override of
  // the application, which would take the recipient's own with it.
  if (scroll != PluginScrollOverrides{}) plugin.contents.scrollOverrides = scroll;
  return plugin;
}

// Repeating the dot replacement matters because a single pass can leave a new pair: "...." turns
// into ".." and only then into ".".
QString bareFileName(QString name) {
  name.replace(u'/', u'-');
  name.replace(u'\\', u'-');
  name.replace(QChar(0), u'-');
  while (name.contains(QLatin1String(".."))) name.replace(QLatin1String(".."), QLatin1String("."));
  return name;
}

// An exception's name is lower-cased but not slugged, so "Text Editor" gives "text
// editor-shortcuts.corvplugin", spaces included. Both forms go through bareFileName() with the
// suffix already attached.
QString proposedFileName(const CorvPlugin& plugin, const std::optional<AppException>& exception) {
  if (exception) return bareFileName(exception->appName.toLower() + QStringLiteral("-shortcuts.corvplugin"));
  return bareFileName(slug(plugin.name) + QStringLiteral(".corvplugin"));
}

}  // namespace corvane::PluginExportBuilder
