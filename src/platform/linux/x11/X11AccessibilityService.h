#pragma once

#include "platform/AccessibilityService.h"
#include "platform/linux/x11/X11Session.h"

#include <xcb/xcb.h>

namespace corvane {

// Other applications' windows through the X server's window manager. An element's
// window is the application's X window; positions and sizes are those of the frame
// the manager draws around it. Reads answer from the session's last snapshot and never
// wait; writes ask the manager and wait, within the time-out, until the change can be
// read back (once asking again halfway, for a manager that skipped the request).
class X11AccessibilityService : public AccessibilityService {
 public:
  explicit X11AccessibilityService(X11Session& session) : session_(session) {}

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

 private:
  using Check = X11Session::Check;
  using Send = std::function<bool(X11Connection&)>;
  // Sends, waits for `check`, and sends once more halfway through the time left.
  bool request(X11Session::Clock::time_point deadline, const Send& send,
               const std::function<Check(const X11Snapshot&)>& check);
  bool moveFrame(AccessibilityElement window, double timeout,
                 std::function<QRect(const QRect& frame)> target);
  bool activate(AccessibilityElement window, double timeout);
  std::optional<QRectF> globalFrame(AccessibilityElement window) const;

  X11Session& session_;
};

}  // namespace corvane
