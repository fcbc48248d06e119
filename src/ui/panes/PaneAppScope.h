#pragma once

#include "engine/RunningAppsMonitor.h"
#include "model/AppException.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class SettingsStore;

// How the Buttons and Keyboard tabs tie their selected application to its exception. This is the
// tabs' own rule, not the engine's lookup (SettingsStore::findException): each exception in
// stored order is tested on its bundle identifier (exact), its name (ignoring case) and its id's
// upper-case text, all three before the next one. Keep the two apart.
namespace PaneAppScope {

// The index of the selected application's exception, or none.
std::optional<size_t> matchingException(const std::vector<AppException>& exceptions, const QString& appID);

// "Global" without a selection; else the running application's name, else the name of the
// exception with that bundle identifier or id text, else the identifier itself.
QString scopeName(const QList<RunningAppsMonitor::AppInfo>& apps, const std::vector<AppException>& exceptions,
                  const std::optional<QString>& appID);

// The id of the application's exception, appending one (named after the running application,
// every override unset) when none matches. Callers find it again by this id.
QUuid ensureException(SettingsStore& settings, const QList<RunningAppsMonitor::AppInfo>& apps,
                      const QString& appID);

// Reads the exception list, lets `change` edit the exception with this id and writes the list
// back. An id no longer in the list writes nothing and answers false.
bool updateException(SettingsStore& settings, const QUuid& id, const std::function<void(AppException&)>& change);

}  // namespace PaneAppScope
}  // namespace corvane
