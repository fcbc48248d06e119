#pragma once

#include "platform/AccessibilityService.h"
#include "platform/sim/SimClock.h"
#include "platform/sim/SimDesktop.h"

#include <QVariant>

#include <mutex>
#include <vector>

namespace corvane {

// One accessibility call made on the simulated desktop, with its virtual time,
// the time-out the caller gave and whether it succeeded.
struct AccessibilityCall {
  enum class Kind {
    elementAtPoint,
    windows,
    focusedWindow,
    mainWindow,
    position,
    size,
    title,
    setPosition,
    setSize,
    setFrontmost,
    setMain,
    setFocusedWindow,
    raise,
  };
  double time = 0;
  Kind kind = Kind::elementAtPoint;
  AccessibilityElement element;  // the window, or {pid, 0} for application calls
  QVariant value;                // written value, or the point asked about
  double timeout = 0;
  bool succeeded = false;

  bool isWrite() const { return kind >= Kind::setPosition; }
};
QString toString(AccessibilityCall::Kind kind);

// Accessibility on the simulated desktop: reads and writes the windows of
// SimDesktop, records every call in order. An application marked unresponsive
// fails every call, as a real one that exceeds the time-out does.
class SimAccessibilityService : public AccessibilityService {
 public:
  SimAccessibilityService(SimDesktop& desktop, SimClock& clock) : desktop_(desktop), clock_(clock) {}

  std::optional<AccessibilityElement> elementAtPoint(QPointF point, double timeout) override;
  std::optional<QList<AccessibilityElement>> windows(int32_t pid, double timeout) override;
  std::optional<AccessibilityElement> focusedWindow(int32_t pid, double timeout) override;
  std::optional<AccessibilityElement> mainWindow(int32_t pid, double timeout) override;
  std::optional<QPointF> position(AccessibilityElement window, double timeout) override;
  std::optional<QSizeF> size(AccessibilityElement window, double timeout) override;
  std::optional<QString> title(AccessibilityElement window, double timeout) override;
  bool setPosition(AccessibilityElement window, QPointF position, double timeout) override;
  bool setSize(AccessibilityElement window, QSizeF size, double timeout) override;
  bool setFrontmost(int32_t pid, bool frontmost, double timeout) override;
  bool setMain(AccessibilityElement window, bool main, double timeout) override;
  bool setFocusedWindow(int32_t pid, AccessibilityElement window, double timeout) override;
  bool raise(AccessibilityElement window, double timeout) override;

  std::vector<AccessibilityCall> calls() const;
  std::vector<AccessibilityCall> writes() const;
  void clearCalls();

 private:
  bool reachable(int32_t pid) const;
  // The window's frame when the element names a reachable window of its pid.
  std::optional<QRectF> frameOf(AccessibilityElement window) const;
  void record(AccessibilityCall::Kind kind, AccessibilityElement element, QVariant value, double timeout,
              bool succeeded);

  SimDesktop& desktop_;
  SimClock& clock_;
  mutable std::mutex mutex_;
  std::vector<AccessibilityCall> calls_;
};

}  // namespace corvane
