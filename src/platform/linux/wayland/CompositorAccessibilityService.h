#pragma once

#include "platform/AccessibilityService.h"
#include "platform/linux/wayland/CompositorSession.h"

#include <mutex>
#include <unordered_map>

namespace corvane {

// Other applications' windows through a Wayland compositor adapter. An element's window is
// the session's id for it; positions and sizes are those of the frame, decorations
// included, in global coordinates (converted through the session's screen mapping). Reads answer from the session's last snapshot and never wait; writes ask the
// compositor and wait, within the time-out, until the change can be read back (asking
// again halfway, for a request the compositor dropped). A position or a size is asked for with
// the rest of the frame last asked for, while the compositor has not yet shown it: a busy
// compositor or application may apply a frame long after the wait for it ran out, and the
// frame read back by then would undo it. A compositor may also fit a size to what the window
// allows (its resize increments, minimum or maximum): with nothing earlier on its way, the size
// it shows at the position asked for is its answer, and the next request builds on it.
class CompositorAccessibilityService : public AccessibilityService {
 public:
  // A window the user is dragging is moved only once the drag has ended, within `dragPatience`
  // seconds: the drag's end would put it back under the pointer.
  explicit CompositorAccessibilityService(CompositorSession& session, double dragPatience = 1.0)
      : session_(session), dragPatience_(dragPatience) {}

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
  using Check = CompositorSession::Check;
  bool request(double timeout, const CompositorRequest& request,
               const std::function<Check(const WindowSnapshot&)>& check);
  bool moveFrame(AccessibilityElement window, double timeout, const std::function<QRect(const QRect&)>& target);
  bool activate(AccessibilityElement window, double timeout);
  std::optional<QRectF> globalFrame(AccessibilityElement window) const;

  // The frame last asked for a window that has not shown it yet, and until when it counts.
  struct AskedFrame {
    QRect frame;
    CompositorSession::Clock::time_point until;
  };
  QRect frameToChange(uint32_t client, const QRect& shown);
  // Whether `shown` is the compositor's own answer to `asked`, made while `before` was shown: the
  // size fitted to what the window allows (a terminal's character cell, its minimum or maximum).
  static bool isFittedAnswer(const QRect& before, const QRect& asked, const QRect& shown);

  CompositorSession& session_;
  const double dragPatience_;
  std::mutex askedLock_;
  std::unordered_map<uint32_t, AskedFrame> asked_;
};

}  // namespace corvane
