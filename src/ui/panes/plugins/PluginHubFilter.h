#pragma once

#include "plugins/CorvPlugin.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace corvane::PluginHubFilter {

// The query trimmed, lower-cased and cut at every space, tab or other Unicode space separator;
// empty pieces dropped.
QStringList searchTerms(const QString& query);
// What a query searches in a plugin, lower-cased: name, application, bundle id, description,
// author, category name, then each slice's label, shortcut and action and each mapping's key,
// shortcut and action, every field set apart by a space.
QString haystack(const CorvPlugin& plugin);
// Whether every term occurs in the haystack (no terms: always).
bool matches(const CorvPlugin& plugin, const QStringList& terms);
// The plugins of `source`, in order, of the category (none: all) that match the query.
std::vector<CorvPlugin> displayedPlugins(const std::vector<CorvPlugin>& source,
                                         std::optional<PluginCategory> category, const QString& query);

}  // namespace corvane::PluginHubFilter
