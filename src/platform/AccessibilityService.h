#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// A user-interface element of another application, as far as the engine needs
// one: an application (window 0) or one of its windows.
struct AccessibilityElement {
  int32_t pid = 0;
  uint64_t window = 0;  // 0: the application element itself

  bool isApplication() const { return window == 0; }
  friend bool operator==(const AccessibilityElement&, const AccessibilityElement&) = default;
};

// Reads and writes other applications' windows. Every call takes the longest
// time it may wait for an unresponsive application (seconds); a failed or
// timed-out call answers absent or false. Callable from any thread.
// Positions are in the global desktop coordinates of Displays; sizes in points.
class AccessibilityService {
 public:
  virtual ~AccessibilityService() = default;

  // The element under a point, system-wide (usually a window).
  virtual std::optional<AccessibilityElement> elementAtPoint(QPointF point, double timeout) = 0;
  // The application's windows, front to back; absent when unreadable.
  virtual std::optional<QList<AccessibilityElement>> windows(int32_t pid, double timeout) = 0;
  virtual std::optional<AccessibilityElement> focusedWindow(int32_t pid, double timeout) = 0;
  virtual std::optional<AccessibilityElement> mainWindow(int32_t pid, double timeout) = 0;
  virtual std::optional<QPointF> position(AccessibilityElement window, double timeout) = 0;
  virtual std::optional<QSizeF> size(AccessibilityElement window, double timeout) = 0;
  virtual std::optional<QString> title(AccessibilityElement window, double timeout) = 0;

  virtual bool setPosition(AccessibilityElement window, QPointF position, double timeout) = 0;
  virtual bool setSize(AccessibilityElement window, QSizeF size, double timeout) = 0;
  virtual bool setFrontmost(int32_t pid, bool frontmost, double timeout) = 0;
  virtual bool setMain(AccessibilityElement window, bool main, double timeout) = 0;
  virtual bool setFocusedWindow(int32_t pid, AccessibilityElement window, double timeout) = 0;
  virtual bool raise(AccessibilityElement window, double timeout) = 0;
};

}  // namespace corvane
