#pragma once

#include "platform/Workspace.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"

#include <QHash>

#include <mutex>
#include <vector>

namespace corvane {

// A call made on the simulated workspace, with its virtual time.
struct WorkspaceCall {
  enum class Kind { activate, unhide, openApplication, openUrl, reveal };
  double time = 0;
  Kind kind = Kind::activate;
  int32_t pid = 0;          // activate, unhide
  bool allWindows = false;  // activate
  QString target;           // openApplication: the path; openUrl: the URL
  QList<QUrl> files;        // reveal
};

// The workspace of the simulated desktop: applications come from SimDesktop;
// launches, quits and user activations are scripted here and notify like the
// real thing. Every call from the program is recorded in order.
class SimWorkspace : public Workspace {
  Q_OBJECT
 public:
  SimWorkspace(SimDesktop& desktop, SimClock& clock);

  int32_t currentProcessId() const override { return desktop_.ownPid(); }
  std::optional<RunningApplication> frontmostApplication() const override;
  QList<RunningApplication> runningApplications() const override { return desktop_.applications(); }
  std::optional<RunningApplication> runningApplication(int32_t pid) const override {
    return desktop_.application(pid);
  }
  bool activate(int32_t pid, bool allWindows) override;
  bool unhide(int32_t pid) override;
  std::optional<QString> applicationPath(const QString& bundleIdentifier) const override;
  bool openApplication(const QString& path) override;
  bool openUrl(const QUrl& url) override;
  bool reveal(const QList<QUrl>& files) override;
  QIcon icon(const RunningApplication&) const override { return {}; }
  QIcon applicationIcon(const QString& bundleIdentifier) const override;

  // Scripting.
  void launch(const RunningApplication& app);  // adds it and notifies
  void terminate(int32_t pid);                 // removes it and its windows and notifies
  void activateByUser(int32_t pid);            // makes it frontmost and notifies
  void notifyActivation(const std::optional<RunningApplication>& app) { emit applicationActivated(app); }
  void setApplicationPath(const QString& bundleIdentifier, const QString& path);
  // The icon applicationIcon() answers for this id (a null icon removes it).
  void setApplicationIcon(const QString& bundleIdentifier, const QIcon& icon);
  // Whether opening applications and URLs and revealing files succeed (default true).
  void setOpenSucceeds(bool succeeds);

  std::vector<WorkspaceCall> calls() const;
  void clearCalls();

 private:
  void record(WorkspaceCall call);

  SimDesktop& desktop_;
  SimClock& clock_;
  mutable std::mutex mutex_;
  QHash<QString, QString> paths_;
  QHash<QString, QIcon> icons_;
  bool openSucceeds_ = true;
  std::vector<WorkspaceCall> calls_;
};

}  // namespace corvane
