/*
 * Turns a plugin and its validation result into the wording and ordering that the install sheet
 * displays. The functions are stateless and may be called in any order. Choosing the verdict and
 * listing its lines both look at errors before warnings, so the panel and its text agree.
 */
#include "ui/panes/plugins/InstallPluginSheetText.h"

#include "model/KeyShortcutParser.h"

#include <algorithm>

namespace corvane::InstallPluginSheetText {

Verdict verdict(const PluginValidationResult& result) {
  if (!result.errors.isEmpty()) return Verdict::blocked;
  if (!result.warnings.isEmpty()) return Verdict::advisory;
  return Verdict::clear;
}

QStringList verdictLines(const PluginValidationResult& result) {
  const QStringList& source = !result.errors.isEmpty() ? result.errors : result.warnings;
  QStringList lines;
  for (const QString& message : source) lines << QStringLiteral("• ") + message;
  return lines;
}

QString scopeTitle(const CorvPlugin& plugin) {
  if (plugin.isGlobal()) return QStringLiteral("Scope: Global (All Applications)");
  return QStringLiteral("Target Application: ") + plugin.targetAppName;
}

QString scopeDetail(const CorvPlugin& plugin) {
  if (plugin.isGlobal()) return QStringLiteral("System-wide default profile across all applications");
  return plugin.targetBundleId;
}

QStringList sortedMappingKeys(const std::map<QString, PluginAction>& mappings) {
  struct Entry {
    QList<uint> scalars;
    QString key;
  };
  std::vector<Entry> entries;
  for (const auto& [key, action] : mappings)
    entries.push_back({key.normalized(QString::NormalizationForm_C).toUcs4(), key});
  // Composed scalars serve only for comparing; the original key is returned, so it still finds its
  // map entry. Stability keeps map order between keys that compose to the same text.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.scalars < b.scalars; });
  QStringList keys;
  for (const Entry& entry : entries) keys << entry.key;
  return keys;
}

QString keyLabel(const QString& key) {
  QString text = key;
  text.replace(u'_', u' ');
  QString result;
  result.reserve(text.size());
  bool wordStart = true;
  for (QChar c : text) {
    if (c.isSpace()) {
      result += c;
      wordStart = true;
      continue;
    }
    // A digit passes through toUpper() unchanged but still uses up the word start: "3rd_key"
    // becomes "3rd Key".
    result += wordStart ? c.toUpper() : c.toLower();
    wordStart = false;
  }
  return result;
}

QString shortcutLabel(const QString& written) {
  const std::optional<KeyShortcut> shortcut = KeyShortcutParser::parse(written);
  return shortcut ? shortcut->displayName() : written;
}

}  // namespace corvane::InstallPluginSheetText
