/*
 * Ties a selected application identifier to an entry of the stored exception list. Both writers
 * edit a copy of the list and set it back whole, so nothing reaches the settings before that one
 * call.
 */
#include "ui/panes/PaneAppScope.h"

#include "model/SettingsStore.h"

namespace corvane::PaneAppScope {

namespace {
QString idText(const QUuid& id) {
  // QUuid writes lower-case digits and the comparisons with this text are case-sensitive, so only
  // an upper-case id text matches.
  return id.toString(QUuid::WithoutBraces).toUpper();
}
}  // namespace

std::optional<size_t> matchingException(const std::vector<AppException>& exceptions, const QString& appID) {
  for (size_t i = 0; i < exceptions.size(); ++i) {
    const AppException& e = exceptions[i];
    if (e.bundleIdentifier == appID || e.appName.compare(appID, Qt::CaseInsensitive) == 0 ||
        idText(e.id) == appID)
      return i;
  }
  return std::nullopt;
}

QString scopeName(const QList<RunningAppsMonitor::AppInfo>& apps, const std::vector<AppException>& exceptions,
                  const std::optional<QString>& appID) {
  if (!appID) return QStringLiteral("Global");
  for (const auto& app : apps)
    if (app.id == *appID) return app.name;
  for (const AppException& e : exceptions)
    if (e.bundleIdentifier == *appID || idText(e.id) == *appID) return e.appName;
  return *appID;
}

QUuid ensureException(SettingsStore& settings, const QList<RunningAppsMonitor::AppInfo>& apps,
                      const QString& appID) {
  std::vector<AppException> exceptions = settings.exceptions();
  // A match returns before any write, so repeated calls for one application do not add duplicates.
  if (const auto index = matchingException(exceptions, appID)) return exceptions[*index].id;
  AppException created;
  created.id = QUuid::createUuid();
  created.bundleIdentifier = appID;
  // Stands as the name when the application is not in the running list.
  created.appName = appID;
  for (const auto& app : apps)
    if (app.id == appID) {
      created.appName = app.name;
      break;
    }
  exceptions.push_back(created);
  settings.exceptions.set(std::move(exceptions));
  return created.id;
}

bool updateException(SettingsStore& settings, const QUuid& id, const std::function<void(AppException&)>& change) {
  std::vector<AppException> exceptions = settings.exceptions();
  for (AppException& e : exceptions)
    if (e.id == id) {
      // `e` lives in the local copy that is moved away next, so `change` must not keep the
      // reference.
      change(e);
      return settings.exceptions.set(std::move(exceptions));
    }
  return false;
}

}  // namespace corvane::PaneAppScope
