/*
 * Keeps one picture of applications, windows, per-application accessibility state and the pointer,
 * guarded by one recursive mutex. The getters return copies made under the lock, so a result is a
 * snapshot that later changes do not touch. All windows sit in one vector whose order is the
 * stacking order, front first: raising reorders it, and the focused and main window lookups fall
 * back to scanning it from the start. Applications, windows and accessibility state are linked
 * only by pid and window id, and adding or setting one does not check that the other exists.
 */
#include "platform/sim/SimDesktop.h"

#include <algorithm>

namespace corvane {

SimDesktop::SimDesktop() {
  RunningApplication own;
  own.pid = ownPid_;
  own.bundleIdentifier = QStringLiteral("com.corvane.Corvane");
  own.localizedName = QStringLiteral("Corvane");
  own.executablePath = QStringLiteral("/usr/bin/corvane");
  own.activationPolicy = AppActivationPolicy::accessory;
  apps_.append(own);
}

int32_t SimDesktop::ownPid() const {
  std::lock_guard lock(mutex_);
  return ownPid_;
}

void SimDesktop::setOwnPid(int32_t pid) {
  std::lock_guard lock(mutex_);
  // The own entry is found by the old pid, so this loop has to run before ownPid_ changes. Windows
  // and accessibility state already stored under the old pid keep it.
  for (RunningApplication& app : apps_)
    if (app.pid == ownPid_) app.pid = pid;
  ownPid_ = pid;
}

void SimDesktop::addApplication(const RunningApplication& app) {
  std::lock_guard lock(mutex_);
  // Replacing in place keeps the application's position in the list. Its windows and accessibility
  // state stay as they are.
  for (RunningApplication& existing : apps_) {
    if (existing.pid == app.pid) {
      existing = app;
      return;
    }
  }
  apps_.append(app);
}

std::optional<RunningApplication> SimDesktop::removeApplication(int32_t pid) {
  std::lock_guard lock(mutex_);
  for (qsizetype i = 0; i < apps_.size(); ++i) {
    if (apps_[i].pid != pid) continue;
    RunningApplication app = apps_.takeAt(i);
    // Only the returned copy is marked; the list no longer holds the application. Its windows,
    // state and frontmost mark go too, so a later application with the same pid starts fresh.
    app.isTerminated = true;
    std::erase_if(windows_, [pid](const SimWindow& w) { return w.info.ownerPid == pid; });
    appState_.erase(pid);
    if (frontmost_ == pid) frontmost_.reset();
    return app;
  }
  return std::nullopt;
}

std::optional<RunningApplication> SimDesktop::application(int32_t pid) const {
  std::lock_guard lock(mutex_);
  for (const RunningApplication& app : apps_)
    if (app.pid == pid) return app;
  return std::nullopt;
}

QList<RunningApplication> SimDesktop::applications() const {
  std::lock_guard lock(mutex_);
  return apps_;
}

void SimDesktop::setHidden(int32_t pid, bool hidden) {
  std::lock_guard lock(mutex_);
  for (RunningApplication& app : apps_)
    if (app.pid == pid) app.isHidden = hidden;
}

std::optional<int32_t> SimDesktop::frontmostPid() const {
  std::lock_guard lock(mutex_);
  return frontmost_;
}

void SimDesktop::setFrontmostPid(std::optional<int32_t> pid) {
  std::lock_guard lock(mutex_);
  frontmost_ = pid;
}

uint32_t SimDesktop::addWindow(int32_t pid, QRectF frame, const QString& title, int layer) {
  SimWindow window;
  window.info.ownerPid = pid;
  window.info.bounds = frame;
  window.info.name = title;
  window.info.layer = layer;
  // The owner's name is copied once, here, so replacing the application later does not rename its
  // windows. An unknown pid leaves the name at its default.
  if (auto app = application(pid)) window.info.ownerName = app->localizedName;
  return addWindow(window);
}

uint32_t SimDesktop::addWindow(SimWindow window) {
  std::lock_guard lock(mutex_);
  if (window.info.windowId == 0) window.info.windowId = nextWindowId_++;
  // Keeps assigned ids clear of those the caller chose. With the counter at 1, adding a window
  // with id 40 moves it to 41, the next id assigned; adding id 5 after that leaves it at 41.
  nextWindowId_ = std::max(nextWindowId_, window.info.windowId + 1);
  windows_.push_back(window);
  return window.info.windowId;
}

void SimDesktop::removeWindow(uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(windows_, [id](const SimWindow& w) { return w.info.windowId == id; });
}

std::optional<SimWindow> SimDesktop::window(uint32_t id) const {
  std::lock_guard lock(mutex_);
  for (const SimWindow& w : windows_)
    if (w.info.windowId == id) return w;
  return std::nullopt;
}

std::vector<SimWindow> SimDesktop::windows() const {
  std::lock_guard lock(mutex_);
  return windows_;
}

void SimDesktop::setWindowFrame(uint32_t id, QRectF frame) {
  std::lock_guard lock(mutex_);
  for (SimWindow& w : windows_)
    if (w.info.windowId == id) w.info.bounds = frame;
}

void SimDesktop::bringToFront(uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(windows_.begin(), windows_.end(),
                         [id](const SimWindow& w) { return w.info.windowId == id; });
  // Moves one window to the start and shifts those before it back by one: A B C D with C raised
  // becomes C A B D. An unknown id must be kept out, since it + 1 would pass the end.
  if (it != windows_.end()) std::rotate(windows_.begin(), it, it + 1);
}

void SimDesktop::bringApplicationToFront(int32_t pid) {
  std::lock_guard lock(mutex_);
  // The stable form keeps the order within both groups: windows A1 B1 A2 B2 become A1 A2 B1 B2
  // when A's application comes forward.
  std::stable_partition(windows_.begin(), windows_.end(),
                        [pid](const SimWindow& w) { return w.info.ownerPid == pid; });
}

void SimDesktop::setFocusedWindow(int32_t pid, std::optional<uint32_t> id) {
  std::lock_guard lock(mutex_);
  // Creates the entry on first use with the defaults, responsive and readable, so scripting the
  // focus alone changes nothing else. An empty id brings back the fallback to the front window.
  appState_[pid].focused = id;
}

// Takes no lock itself; focusedWindow() and mainWindow() call it with the mutex held. It skips
// windows that are not accessible, but accepts those off screen and on any layer.
std::optional<uint32_t> SimDesktop::frontWindowOf(int32_t pid) const {
  for (const SimWindow& w : windows_)
    if (w.info.ownerPid == pid && w.accessible) return w.info.windowId;
  return std::nullopt;
}

std::optional<uint32_t> SimDesktop::focusedWindow(int32_t pid) const {
  std::lock_guard lock(mutex_);
  auto it = appState_.find(pid);
  // A scripted id is returned as stored, without looking the window up.
  if (it != appState_.end() && it->second.focused) return it->second.focused;
  return frontWindowOf(pid);
}

void SimDesktop::setMainWindow(int32_t pid, std::optional<uint32_t> id) {
  std::lock_guard lock(mutex_);
  appState_[pid].main = id;
}

std::optional<uint32_t> SimDesktop::mainWindow(int32_t pid) const {
  std::lock_guard lock(mutex_);
  auto it = appState_.find(pid);
  if (it != appState_.end() && it->second.main) return it->second.main;
  return frontWindowOf(pid);
}

void SimDesktop::setAccessibilityResponsive(int32_t pid, bool responsive) {
  std::lock_guard lock(mutex_);
  appState_[pid].responsive = responsive;
}

bool SimDesktop::isAccessibilityResponsive(int32_t pid) const {
  std::lock_guard lock(mutex_);
  auto it = appState_.find(pid);
  // An application without an entry counts as responsive, in line with the default in AppState.
  // Using find() avoids adding an entry on a read.
  return it == appState_.end() || it->second.responsive;
}

void SimDesktop::setWindowsReadable(int32_t pid, bool readable) {
  std::lock_guard lock(mutex_);
  appState_[pid].windowsReadable = readable;
}

bool SimDesktop::areWindowsReadable(int32_t pid) const {
  std::lock_guard lock(mutex_);
  auto it = appState_.find(pid);
  return it == appState_.end() || it->second.windowsReadable;
}

QPointF SimDesktop::pointer() const {
  std::lock_guard lock(mutex_);
  return pointer_;
}

void SimDesktop::setPointer(QPointF location) {
  std::lock_guard lock(mutex_);
  pointer_ = location;
}

}  // namespace corvane
