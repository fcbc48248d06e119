#pragma once

#include "platform/WindowList.h"
#include "platform/Workspace.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

// A window of the simulated desktop.
struct SimWindow {
  WindowInfo info;              // info.bounds is the frame; info.ownerPid the owner
  bool onScreen = true;         // false: minimised or hidden, still reachable through accessibility
  bool desktopElement = false;  // wallpaper and desktop icons: left out of the window list
  bool accessible = true;       // reachable through the accessibility services
};

// The shared state of the simulated desktop: applications, windows in stacking
// order (front to back), the frontmost application and the pointer. The
// simulated workspace, window list and accessibility services are views on it,
// so a raise through one shows in the others. Thread-safe.
class SimDesktop {
 public:
  SimDesktop();

  // This process. Its pid defaults to 1 and it is listed as an application.
  int32_t ownPid() const;
  void setOwnPid(int32_t pid);

  // Applications, in the order added. Adding one with a known pid replaces it.
  void addApplication(const RunningApplication& app);
  // Removes the application and its windows; returns it marked terminated.
  std::optional<RunningApplication> removeApplication(int32_t pid);
  std::optional<RunningApplication> application(int32_t pid) const;
  QList<RunningApplication> applications() const;
  void setHidden(int32_t pid, bool hidden);

  std::optional<int32_t> frontmostPid() const;
  void setFrontmostPid(std::optional<int32_t> pid);

  // Windows are added behind the existing ones, so a script lists them front
  // to back. Returns the window id (assigned when info.windowId is 0).
  uint32_t addWindow(int32_t pid, QRectF frame, const QString& title = {}, int layer = 0);
  uint32_t addWindow(SimWindow window);
  void removeWindow(uint32_t id);
  std::optional<SimWindow> window(uint32_t id) const;
  std::vector<SimWindow> windows() const;  // front to back
  void setWindowFrame(uint32_t id, QRectF frame);
  void bringToFront(uint32_t id);
  // Brings every window of the application forward, keeping their order.
  void bringApplicationToFront(int32_t pid);

  // Accessibility state per application.
  void setFocusedWindow(int32_t pid, std::optional<uint32_t> id);
  std::optional<uint32_t> focusedWindow(int32_t pid) const;  // scripted, else its frontmost window
  void setMainWindow(int32_t pid, std::optional<uint32_t> id);
  std::optional<uint32_t> mainWindow(int32_t pid) const;  // scripted, else its frontmost window
  // An unresponsive application times out every accessibility call.
  void setAccessibilityResponsive(int32_t pid, bool responsive);
  bool isAccessibilityResponsive(int32_t pid) const;
  // An application whose window list cannot be read (its focused window still can).
  void setWindowsReadable(int32_t pid, bool readable);
  bool areWindowsReadable(int32_t pid) const;

  QPointF pointer() const;
  void setPointer(QPointF location);

  // Callers holding mutex() may read the windows in place.
  std::recursive_mutex& mutex() const { return mutex_; }
  const std::vector<SimWindow>& windowsUnlocked() const { return windows_; }

 private:
  struct AppState {
    std::optional<uint32_t> focused;
    std::optional<uint32_t> main;
    bool responsive = true;
    bool windowsReadable = true;
  };
  std::optional<uint32_t> frontWindowOf(int32_t pid) const;

  mutable std::recursive_mutex mutex_;
  int32_t ownPid_ = 1;
  QList<RunningApplication> apps_;
  std::map<int32_t, AppState> appState_;
  std::optional<int32_t> frontmost_;
  std::vector<SimWindow> windows_;
  uint32_t nextWindowId_ = 1;
  QPointF pointer_;
};

}  // namespace corvane
