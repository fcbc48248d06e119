/*
 * Picks the plugins that a category and a typed query let through. displayedPlugins() cuts the
 * query into terms once, then tests each plugin of the category against them by plain substring
 * search. Query and plugin text are both lower-cased first, so case does not matter.
 */
#include "ui/panes/plugins/PluginHubFilter.h"

namespace corvane::PluginHubFilter {

QStringList searchTerms(const QString& query) {
  QStringList terms;
  QString term;
  for (QChar c : query.trimmed().toLower()) {
    if (c == u'\t' || c.category() == QChar::Separator_Space) {
      if (!term.isEmpty()) terms << term;
      term.clear();
    } else {
      term += c;
    }
  }
  // The loop stores a term only on reaching a separator, so the last one is added here. "Copy
  // Tab" gives "copy" and "tab"; the second space finds an empty term and adds nothing.
  if (!term.isEmpty()) terms << term;
  return terms;
}

QString haystack(const CorvPlugin& plugin) {
  QStringList fields{plugin.name,        plugin.targetAppName, plugin.targetBundleId, plugin.description,
                     plugin.author.name, displayName(plugin.category)};
  if (plugin.contents.radialMenu) {
    for (const PluginRadialSlice& slice : *plugin.contents.radialMenu)
      fields << slice.label << slice.shortcut.value_or(QString()) << slice.systemAction.value_or(QString());
  }
  if (plugin.contents.buttonMappings) {
    for (const auto& [key, action] : *plugin.contents.buttonMappings)
      fields << key << action.shortcut.value_or(QString()) << action.systemAction.value_or(QString());
  }
  // Terms never contain a space, so the joining space stops a term from matching across the end of
  // one field and the start of the next.
  return fields.join(u' ').toLower();
}

bool matches(const CorvPlugin& plugin, const QStringList& terms) {
  if (terms.isEmpty()) return true;
  const QString text = haystack(plugin);
  for (const QString& term : terms)
    if (!text.contains(term)) return false;
  return true;
}

std::vector<CorvPlugin> displayedPlugins(const std::vector<CorvPlugin>& source,
                                         std::optional<PluginCategory> category, const QString& query) {
  const QStringList terms = searchTerms(query);
  std::vector<CorvPlugin> shown;
  for (const CorvPlugin& plugin : source) {
    if (category && plugin.category != *category) continue;
    if (matches(plugin, terms)) shown.push_back(plugin);
  }
  return shown;
}

}  // namespace corvane::PluginHubFilter
