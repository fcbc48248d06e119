#include "platform/linux/input/PointerHoldTracker.h"

#include "platform/PointerPositionSource.h"

#include <algorithm>

namespace corvane {

namespace {

QPointF deltaOf(const InputEvent& event) {
  return QPointF(double(event.integerField(EventField::mouseEventDeltaX)),
                 double(event.integerField(EventField::mouseEventDeltaY)));
}

}  // namespace

namespace {

int buttonChange(EventType type) {
  switch (type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
      return 1;
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp:
      return -1;
    default:
      return 0;
  }
}

}  // namespace

bool PointerHoldTracker::isMotion(EventType type) {
  return type == EventType::mouseMoved || type == EventType::leftMouseDragged ||
         type == EventType::rightMouseDragged || type == EventType::otherMouseDragged;
}

void PointerHoldTracker::setScreens(std::vector<QRectF> screens) {
  std::lock_guard lock(screensMutex_);
  screens_ = std::move(screens);
}

QPointF PointerHoldTracker::inPoints(QPointF delta, QPointF at) const {
  // The device moves the pointer by the window system's pixels.
  const double scale = source_ ? source_->scaleAt(at) : 1.0;
  return delta / scale;
}

QPointF PointerHoldTracker::kept(QPointF from, QPointF to) const {
  std::lock_guard lock(screensMutex_);
  if (screens_.empty()) return to;
  // A pixel's position lies inside a frame when it is left of (and above) the far edge.
  auto inside = [](const QRectF& r, QPointF p) {
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
  };
  for (const QRectF& screen : screens_)
    if (inside(screen, to)) return to;
  // Off every screen: stopped at the edge of the screen it comes from, as the pointer is.
  const QRectF* home = &screens_.front();
  for (const QRectF& screen : screens_)
    if (inside(screen, from)) home = &screen;
  return QPointF(std::clamp(to.x(), home->left(), std::max(home->left(), home->right() - 1)),
                 std::clamp(to.y(), home->top(), std::max(home->top(), home->bottom() - 1)));
}

PointerHoldTracker::Located PointerHoldTracker::locate(const InputEvent& event) {
  // As the device sent it: the taps may change the event.
  Located located;
  located.motion = isMotion(event.type());
  located.delta = located.motion ? deltaOf(event) : QPointF();
  located.buttonChange = buttonChange(event.type());
  buttonsDown_ = std::max(0, buttonsDown_ + located.buttonChange);
  if (holding_) {
    own_ = kept(own_, own_ + inPoints(located.delta, own_));
    located.at = own_;
    publish();
    return located;
  }
  located.at = source_ ? source_->pointerPosition() : std::nullopt;
  return located;
}

void PointerHoldTracker::delivered(const Located& located, bool swallowed) {
  if (located.buttonChange < 0 && buttonsDown_ == 0) {
    // The last button went up: whatever held the motion back (a menu, a stroke) is over, and the
    // next event finds the pointer where the window system has it.
    holding_ = false;
    publish();
    return;
  }
  if (!located.motion) return;
  if (!swallowed) {
    // The virtual pointer moves again from where the window system has it.
    holding_ = false;
    publish();
    return;
  }
  if (holding_ || !located.at) return;
  // This motion never reaches the window system: it is the first step away from where it stays.
  holding_ = true;
  own_ = kept(*located.at, *located.at + inPoints(located.delta, *located.at));
  publish();
}

void PointerHoldTracker::publish() {
  std::lock_guard lock(heldMutex_);
  held_ = holding_ ? std::optional<QPointF>(own_) : std::nullopt;
}

std::optional<QPointF> PointerHoldTracker::heldPosition() const {
  std::lock_guard lock(heldMutex_);
  return held_;
}

}  // namespace corvane
