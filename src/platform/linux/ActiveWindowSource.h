#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// The owner of a window, and the class the window carries.
struct WindowOwner {
  int32_t pid = 0;      // 0 when the window's process is unknown
  QString windowClass;  // WM_CLASS class part, empty when unset
  QString instance;     // WM_CLASS instance part

  friend bool operator==(const WindowOwner&, const WindowOwner&) = default;
};

// What the workspace learns from the window system: which window is active, how an
// application's windows are classed, and bringing an application forward. Reads answer
// from what the source last learned and never wait; the signal arrives on the thread
// the source lives in.
class ActiveWindowSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~ActiveWindowSource() override = default;

  // Whether the source reaches a window system at all.
  virtual bool isAvailable() const = 0;
  // Absent when no window is active or it cannot be known.
  virtual std::optional<WindowOwner> activeWindowOwner() const = 0;
  // The process's front window's class; absent when it shows no window.
  virtual std::optional<WindowOwner> windowOwner(int32_t pid) const = 0;
  // The processes that show windows now, ascending; absent while the window system is out of reach.
  virtual std::optional<std::vector<int32_t>> windowPids() const = 0;
  // Asks the window manager to bring the process's front window forward (and with
  // allWindows every one of its windows); false when it shows no window.
  virtual bool activateApplication(int32_t pid, bool allWindows) = 0;

 signals:
  // The active window changed (or the source connected or lost the window system).
  void activeWindowChanged();
  // The set of processes showing windows changed, or the window system came or went.
  void windowPidsChanged();
};

}  // namespace corvane
