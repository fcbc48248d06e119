#pragma once

#include "platform/Workspace.h"

#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

// The applications the user can pick for per-app settings, sorted by name, and
// the application in front. Rebuilt once per batch of launches and quits; activations
// only move the frontmost one. Main thread only.
class RunningAppsMonitor : public QObject {
  Q_OBJECT
 public:
  // One application; identified, compared and hashed by `id` alone.
  struct AppInfo {
    // The bundle identifier, else the executable's file name, else the name.
    QString id;
    QString name;
    QString bundleIdentifier;  // always equal to id
    QIcon icon;                // null when the workspace has none
    std::optional<QUrl> bundleURL;

    friend bool operator==(const AppInfo& a, const AppInfo& b) { return a.id == b.id; }
  };

  // Lists the workspace's applications and starts following it.
  explicit RunningAppsMonitor(Workspace& workspace, QObject* parent = nullptr);
  ~RunningAppsMonitor() override;

  // The process-wide monitor on the current platform.
  static RunningAppsMonitor& shared();

  const QList<AppInfo>& runningApps() const { return runningApps_; }
  const std::optional<AppInfo>& frontmostApp() const { return frontmostApp_; }

  void refreshRunningApps();
  void updateFrontmostApp(const RunningApplication& app);

  // Absent for an application without a name.
  static std::optional<AppInfo> appInfo(const RunningApplication& app, const Workspace& workspace);
  // Whether the picker offers an application: every ordinary one, and the
  // background ones that look like games (which often run without a Dock icon).
  static bool isListed(const RunningApplication& app);

 signals:
  void runningAppsChanged();
  void frontmostAppChanged();

 private:
  void setupObservers();

  Workspace& workspace_;
  QList<AppInfo> runningApps_;
  std::optional<AppInfo> frontmostApp_;
  QList<QMetaObject::Connection> workspaceObservers_;
};

size_t qHash(const RunningAppsMonitor::AppInfo& app, size_t seed = 0) noexcept;

}  // namespace corvane
