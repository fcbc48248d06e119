/*
 * Plays the part of the desktop's application service in tests. Requests from the program, such as
 * activate() and openUrl(), first go through record(), so calls() also lists those that fail, and
 * then change the desktop or answer with the scripted result. Scripted events such as launch() and
 * terminate() are not recorded; they change the desktop first and then emit their signals. The
 * desktop brings its own mutex, while mutex_ guards the recorded calls, the paths, the icons and
 * openSucceeds_.
 */
#include "platform/sim/SimWorkspace.h"

namespace corvane {

SimWorkspace::SimWorkspace(SimDesktop& desktop, SimClock& clock) : desktop_(desktop), clock_(clock) {}

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const {
  // One lock spans both lookups, so that they describe the same moment.
  std::lock_guard lock(desktop_.mutex());
  if (auto pid = desktop_.frontmostPid()) return desktop_.application(*pid);
  return std::nullopt;
}

void SimWorkspace::record(WorkspaceCall call) {
  // Replaces the 0 that callers pass as the time. Callers must not hold mutex_ here, because it is
  // not recursive.
  call.time = clock_.now();
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

bool SimWorkspace::activate(int32_t pid, bool allWindows) {
  record({0, WorkspaceCall::Kind::activate, pid, allWindows, {}, {}});
  std::optional<RunningApplication> app;
  {
    std::lock_guard lock(desktop_.mutex());
    app = desktop_.application(pid);
    if (!app) return false;
    desktop_.setFrontmostPid(pid);
    // Without allWindows the application still becomes frontmost, but only its main window is
    // raised, if it has one.
    if (allWindows) {
      desktop_.bringApplicationToFront(pid);
    } else if (auto w = desktop_.mainWindow(pid)) {
      desktop_.bringToFront(*w);
    }
  }
  // Sent after the block above has ended, so that slots do not run under the desktop lock taken
  // there.
  emit applicationActivated(app);
  return true;
}

bool SimWorkspace::unhide(int32_t pid) {
  record({0, WorkspaceCall::Kind::unhide, pid, false, {}, {}});
  if (!desktop_.application(pid)) return false;
  desktop_.setHidden(pid, false);
  return true;
}

std::optional<QString> SimWorkspace::applicationPath(const QString& bundleIdentifier) const {
  std::lock_guard lock(mutex_);
  auto it = paths_.constFind(bundleIdentifier);
  if (it == paths_.constEnd()) return std::nullopt;
  return *it;
}

bool SimWorkspace::openApplication(const QString& path) {
  record({0, WorkspaceCall::Kind::openApplication, 0, false, path, {}});
  std::lock_guard lock(mutex_);
  return openSucceeds_;
}

bool SimWorkspace::openUrl(const QUrl& url) {
  record({0, WorkspaceCall::Kind::openUrl, 0, false, url.toString(), {}});
  std::lock_guard lock(mutex_);
  // An invalid URL fails even when opening is scripted to succeed.
  return openSucceeds_ && url.isValid();
}

bool SimWorkspace::reveal(const QList<QUrl>& files) {
  record({0, WorkspaceCall::Kind::reveal, 0, false, {}, files});
  std::lock_guard lock(mutex_);
  return openSucceeds_;
}

void SimWorkspace::launch(const RunningApplication& app) {
  desktop_.addApplication(app);
  emit applicationLaunched(app);
  emit runningApplicationsChanged();
}

void SimWorkspace::terminate(int32_t pid) {
  if (auto app = desktop_.removeApplication(pid)) {
    emit applicationTerminated(*app);
    emit runningApplicationsChanged();
  }
}

void SimWorkspace::activateByUser(int32_t pid) {
  auto app = desktop_.application(pid);
  if (!app) return;
  desktop_.setFrontmostPid(pid);
  desktop_.bringApplicationToFront(pid);
  emit applicationActivated(app);
}

void SimWorkspace::setApplicationPath(const QString& bundleIdentifier, const QString& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(bundleIdentifier, path);
}

QIcon SimWorkspace::applicationIcon(const QString& bundleIdentifier) const {
  std::lock_guard lock(mutex_);
  return icons_.value(bundleIdentifier);
}

void SimWorkspace::setApplicationIcon(const QString& bundleIdentifier, const QIcon& icon) {
  std::lock_guard lock(mutex_);
  if (icon.isNull())
    icons_.remove(bundleIdentifier);
  else
    icons_.insert(bundleIdentifier, icon);
}

void SimWorkspace::setOpenSucceeds(bool succeeds) {
  std::lock_guard lock(mutex_);
  openSucceeds_ = succeeds;
}

std::vector<WorkspaceCall> SimWorkspace::calls() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can go through it while more calls are recorded.
  return calls_;
}

void SimWorkspace::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace corvane
