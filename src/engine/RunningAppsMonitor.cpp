/*
 * Keeps a sorted list of running applications and the one in front, both drawn from the workspace,
 * and signals when the ids in either change. Construction fills both before it connects the
 * observers. After that a change in the running applications rebuilds the whole list, while an
 * activation updates only the front application. Both paths build their entries through appInfo(),
 * so an application has the same id in each.
 */
#include "engine/RunningAppsMonitor.h"

#include "platform/ApplicationKey.h"
#include "platform/Platform.h"

#include <QCollator>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

namespace corvane {

RunningAppsMonitor::RunningAppsMonitor(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {
  refreshRunningApps();
  setupObservers();
}

RunningAppsMonitor::~RunningAppsMonitor() {
  for (const QMetaObject::Connection& observer : std::as_const(workspaceObservers_)) disconnect(observer);
}

RunningAppsMonitor& RunningAppsMonitor::shared() {
  // Built on the first call, so the platform current at that moment supplies the workspace from
  // then on.
  static RunningAppsMonitor monitor(Platform::current().workspace());
  return monitor;
}

std::optional<RunningAppsMonitor::AppInfo> RunningAppsMonitor::appInfo(const RunningApplication& app,
                                                                       const Workspace& workspace) {
  // An application without a name gets no entry, so it can be neither listed nor in front.
  if (app.localizedName.isEmpty()) return std::nullopt;
  AppInfo info;
  info.id = applicationKey(app);
  info.bundleIdentifier = info.id;
  info.name = app.localizedName;
  info.icon = workspace.icon(app);
  if (!app.bundlePath.isEmpty())
    info.bundleURL = QUrl::fromLocalFile(app.bundlePath);
  else if (!app.executablePath.isEmpty())
    info.bundleURL = QUrl::fromLocalFile(app.executablePath);
  return info;
}

// Applications that are not regular get in by name, ignoring case. "java" must be the whole name,
// while "game" may stand anywhere: "GameHelper" is listed and "Java Updater" is not.
bool RunningAppsMonitor::isListed(const RunningApplication& app) {
  if (app.activationPolicy == AppActivationPolicy::regular) return true;
  const QString name = app.localizedName.toLower();
  if (name.isEmpty()) return false;
  return name.contains(QLatin1String("minecraft")) || name == QLatin1String("java") ||
         name.contains(QLatin1String("game"));
}

void RunningAppsMonitor::refreshRunningApps() {
  QList<AppInfo> apps;
  for (const RunningApplication& app : workspace_.runningApplications()) {
    if (!isListed(app)) continue;
    if (auto info = appInfo(app, workspace_)) apps.append(std::move(*info));
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Names that differ only in case can compare equal; the stable sort then keeps them in the
  // workspace's order instead of an arbitrary one.
  std::stable_sort(apps.begin(), apps.end(),
                   [&](const AppInfo& a, const AppInfo& b) { return collator.compare(a.name, b.name) < 0; });

  // Readers redraw only when the listed ids change; new names or icons of the
  // same applications are taken in silently.
  const bool changed = !std::equal(apps.begin(), apps.end(), runningApps_.begin(), runningApps_.end(),
                                   [](const AppInfo& a, const AppInfo& b) { return a.id == b.id; });
  // The comparison needs the old list, so it comes before this move, and the signal comes after it
  // so that slots read the new list. Ids are compared by position: a rename that moves an entry in
  // the sort order counts as a change.
  runningApps_ = std::move(apps);
  if (changed) emit runningAppsChanged();

  // When the workspace reports no front application, the last known one stays.
  if (auto front = workspace_.frontmostApplication()) updateFrontmostApp(*front);
}

// isListed() is not asked here, so the front application may be one that the list leaves out.
void RunningAppsMonitor::updateFrontmostApp(const RunningApplication& app) {
  auto info = appInfo(app, workspace_);
  if (!info) return;
  const bool changed = !frontmostApp_ || frontmostApp_->id != info->id;
  frontmostApp_ = std::move(info);
  if (changed) emit frontmostAppChanged();
}

void RunningAppsMonitor::setupObservers() {
  // One refresh per batch of launches and quits, never one per process.
  workspaceObservers_.append(
      connect(&workspace_, &Workspace::runningApplicationsChanged, this, [this] { refreshRunningApps(); }));
  workspaceObservers_.append(connect(&workspace_, &Workspace::applicationActivated, this,
                                     [this](const std::optional<RunningApplication>& app) {
                                       if (app) updateFrontmostApp(*app);
                                     }));
}

// Hashes the id alone, so entries that differ only in name or icon hash alike. Entries that
// compare equal must therefore have equal ids.
size_t qHash(const RunningAppsMonitor::AppInfo& app, size_t seed) noexcept {
  return ::qHash(app.id, seed);
}

}  // namespace corvane
