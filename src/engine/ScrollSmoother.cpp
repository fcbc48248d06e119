/*
 * Replaces a wheel notch with a series of synthetic pixel events that follow an ease-out curve.
 * handleScrollEvent scales the notch, adds it to the totals, sets the frame count and wakes the
 * display link or the fallback timer. A tick of either runs displayLinkFired, which posts one
 * slice of the totals and, once the frames are used up, the ended event; cancelScrollAnimation can
 * end the burst sooner. Both of these clear isAnimating_, the totals and the fractions under one
 * hold of mutex_, so whichever comes second finds the burst idle and posts no second ended event.
 */
#include "engine/ScrollSmoother.h"

#include "engine/EngineStrand.h"

#include "model/SettingsStore.h"
#include "platform/DisplayLinkFactory.h"
#include "platform/MainScheduler.h"
#include "platform/Displays.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

// Truncates toward zero into 32 bits; NaN gives 0, out-of-range values saturate.
// A total a rounding error short of a whole pixel counts as that pixel, so the
// pixels of a burst add up to its distance.
int32_t truncatedPixels(double value) {
  if (!(value == value)) return 0;
  // 2.99999999 becomes 3 here instead of 2; remainder() then carries the tiny negative rest into
  // the next frame.
  value += std::copysign(1e-7, value);
  // The range is tested before the cast, because converting an out-of-range double to an integer
  // is undefined.
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Pixels in 16.16 fixed point, rounded half away from zero, saturating.
int64_t fixedPoint(double pixels) {
  return InputEvent::saturatingInt(std::round(pixels * 65536.0));
}

// What is left below one pixel; a non-finite or saturated total leaves nothing,
// so it cannot poison the frames after it.
double remainder(double total, int32_t pixels) {
  // A total of 2.75 with 2 pixels posted leaves 0.75. NaN fails the comparison below and so leaves
  // 0.
  const double rest = total - double(pixels);
  return std::abs(rest) < 1.0 ? rest : 0.0;
}

}  // namespace

ScrollSmoother::ScrollSmoother(SettingsStore& settings, Platform& platform)
    : settings_(settings),
      poster_(platform.eventPoster()),
      displays_(platform.displays()),
      clock_(platform.clock()),
      main_(platform.mainScheduler()),
      timerQueue_(platform.makeWorkQueue(QStringLiteral("com.corvane.scrollanimator"))),
      displayLink_(platform.displayLinkFactory().create([this] { displayLinkFired(); })) {}

// The lock ends with its block, before the shutdowns: they wait for a running frame, and that
// frame needs mutex_ to finish, so waiting with it held would deadlock.
ScrollSmoother::~ScrollSmoother() {
  {
    std::lock_guard lock(mutex_);
    isAnimating_ = false;  // a frame or tick that starts from now on returns at once
  }
  // The link feeds the queue (follow-up events), so it ends first; each returns
  // once nothing of it runs, while every member is still there.
  if (displayLink_) displayLink_->shutdown();
  timerQueue_->shutdown();
}

ScrollSmoother& ScrollSmoother::shared() {
  static ScrollSmoother instance(SettingsStore::shared(), Platform::current());
  return instance;
}

ScrollSmoother::Effective ScrollSmoother::effectiveSettings(const SettingsStore& settings,
                                                            const AppException* exception) {
  // Filled by position, so the order must match the fields of Effective; two swapped bools would
  // still compile.
  Effective values{settings.smoothScrollEnabled(), settings.scrollDuration(), settings.scrollSpeed(),
                   settings.scrollAcceleration(),  settings.verticalInvert(), settings.horizontalInvert()};
  if (!exception) return values;
  // Each field is its own override; an absent one keeps the global value.
  values.smooth = exception->smoothScrollEnabled.value_or(values.smooth);
  // value_or tests presence, not truth: an override of 0 or false replaces the global value as
  // well.
  values.duration = exception->scrollDuration.value_or(values.duration);
  values.speed = exception->scrollSpeed.value_or(values.speed);
  values.acceleration = exception->scrollAcceleration.value_or(values.acceleration);
  values.verticalInvert = exception->verticalInvert.value_or(values.verticalInvert);
  values.horizontalInvert = exception->horizontalInvert.value_or(values.horizontalInvert);
  return values;
}

ScrollSmoother::Effective ScrollSmoother::effectiveSettings(const std::optional<QString>& bundleID) const {
  // Kept in a local so that the published exceptions outlive the pointer looked up in them; the
  // result is a plain copy of the values.
  const auto exceptions = settings_.exceptions.published();
  return effectiveSettings(settings_,
                           bundleID ? SettingsStore::exceptionIn(*exceptions, *bundleID) : nullptr);
}

bool ScrollSmoother::isContinuous(const InputEvent& event) {
  return event.integerField(EventField::scrollWheelEventIsContinuous) != 0 ||
         event.integerField(EventField::scrollWheelEventScrollPhase) != 0;
}

void ScrollSmoother::invertUnsmoothed(InputEvent& event, const Effective& effective) {
  namespace F = EventField;
  if (isContinuous(event)) return;
  // Through the double view: exact for any delta a wheel makes, and the
  // integer view saturates where plain negation would overflow. An absent
  // field stays absent.
  const auto negate = [&event](uint32_t field) {
    if (event.hasField(field)) event.setDoubleField(field, -event.doubleField(field));
  };
  // Axis 1 is vertical and axis 2 horizontal, here and in the events the smoother posts.
  if (effective.verticalInvert) {
    negate(F::scrollWheelEventDeltaAxis1);
    negate(F::scrollWheelEventFixedPtDeltaAxis1);
    negate(F::scrollWheelEventPointDeltaAxis1);
  }
  if (effective.horizontalInvert) {
    negate(F::scrollWheelEventDeltaAxis2);
    negate(F::scrollWheelEventFixedPtDeltaAxis2);
    negate(F::scrollWheelEventPointDeltaAxis2);
  }
}

// The smooth flag is not read here, so a caller that honours it has to test it before handing over
// a notch.
std::optional<InputEvent> ScrollSmoother::handleScrollEvent(const InputEvent& event,
                                                            const std::optional<QString>& bundleID) {
  namespace F = EventField;
  if (isContinuous(event)) return event;

  const int64_t linesY = event.integerField(F::scrollWheelEventDeltaAxis1);
  const int64_t linesX = event.integerField(F::scrollWheelEventDeltaAxis2);
  double dy, dx;
  // Lines win for both axes as soon as either has one: 2 lines give 80 pixels. The point deltas
  // count only when both line deltas are 0.
  if (linesY != 0 || linesX != 0) {
    dy = kPixelsPerLine * double(linesY);
    dx = kPixelsPerLine * double(linesX);
  } else {
    dy = double(event.integerField(F::scrollWheelEventPointDeltaAxis1));
    dx = double(event.integerField(F::scrollWheelEventPointDeltaAxis2));
  }
  // Returns before the notch time is touched, so an empty event neither extends a burst nor counts
  // for acceleration.
  if (dy == 0 && dx == 0) return event;

  const Effective effective = effectiveSettings(bundleID);
  if (effective.verticalInvert) dy = -dy;
  if (effective.horizontalInvert) dx = -dx;
  dy *= effective.speed;
  dx *= effective.speed;

  // Runs after the inversion, so a notch turned sideways keeps the vertical inversion, and its own
  // horizontal delta is dropped.
  if ((event.flags() & EventFlags::shift) && settings_.shiftToHScroll()) {
    dx = settings_.hScrollDirInvert() ? -dy : dy;
    dy = 0;
  }

  const double now = clock_.now();
  const double dt = now - lastScrollTime_;
  lastScrollTime_ = now;
  const double boost = accelerationBoost(dt, effective.acceleration);
  dy *= boost;
  dx *= boost;

  const QPointF location = event.location();
  {
    // Totals, frame count and frame index change under one lock, so a frame never pairs new totals
    // with an old count. A second notch of 40 in the same direction makes 80 and starts the curve
    // again at frame 0.
    std::lock_guard lock(mutex_);
    lastScrollLocation_ = location;
    accumulatedDeltaY_ = accumulatedDelta(accumulatedDeltaY_, dy);
    accumulatedDeltaX_ = accumulatedDelta(accumulatedDeltaX_, dx);
    totalFrames_ =
        burstFrames(std::abs(accumulatedDeltaY_) + std::abs(accumulatedDeltaX_), effective.duration);
    currentFrame_ = 0;
  }
  // Both calls take mutex_ themselves, so it must be free here. The display is chosen first so
  // that, on the main thread, a stopped link already follows the right screen when it starts.
  updateDisplayLink(location);
  startDisplayLink();
  return std::nullopt;
}

// The length grows with the distance up to 2.8 times the duration: 120 pixels at duration 100 give
// 1.45 * 100 = 145 frames, and from 480 pixels on it stays at 280. A negative duration gives
// kMinFrames.
int64_t ScrollSmoother::burstFrames(double absoluteDistance, double duration) {
  const double factor = std::min(1.0 + 0.45 * absoluteDistance / 120.0, 2.8);
  const double frames = std::trunc(factor * duration);
  // NaN (from a NaN distance or duration) fails both comparisons: the shortest burst.
  if (!(frames >= double(kMinFrames))) return kMinFrames;
  if (!(frames <= double(kMaxFrames))) return kMaxFrames;
  return static_cast<int64_t>(frames);
}

// An acceleration of 30 gives 30 / 60 * 2 + 1 = 2 for a notch 0.05 s after the last one; at
// exactly 0.08 s the factor is back to 1.
double ScrollSmoother::accelerationBoost(double secondsSinceLastNotch, double acceleration) {
  if (secondsSinceLastNotch < kAccelerationWindow && acceleration > 0) return acceleration / 60.0 * 2.0 + 1.0;
  return 1.0;
}

// With 80 accumulated, -40 gives -40 rather than 40, so the scroll turns round at once. A zero on
// either side is no reversal.
double ScrollSmoother::accumulatedDelta(double accumulated, double delta) {
  const bool reversed = (accumulated > 0 && delta < 0) || (accumulated < 0 && delta > 0);
  return reversed ? delta : accumulated + delta;
}

double ScrollSmoother::easeOutCubic(double t, double brakePoint) {
  if (!(t > 0)) return 0;  // NaN too
  if (t > 1) t = 1;
  double c;
  if (brakePoint != brakePoint)
    c = 0.95;  // an unreadable brake point acts as the default
  else if (brakePoint <= 0.05)
    c = 0.05;
  else
    c = std::min(brakePoint, 0.95);
  // The exponent runs from 4.62 at brake point 0.05 down to 1.38 at 0.95; a higher exponent puts
  // more of the distance into the early frames. At 0.5 it is 3, so t = 0.5 gives 0.875. t = 1
  // gives exactly 1, which lets the frame slices add up to the whole distance.
  return 1.0 - std::pow(1.0 - t, (1.0 - c) * 3.6 + 1.2);
}

void ScrollSmoother::cancelScrollAnimation() {
  {
    // A frame decided before this cancel has its event out first, and none comes after the ended one.
    std::lock_guard posting(postMutex_);
    QPointF location;
    {
      std::lock_guard lock(mutex_);
      if (!isAnimating_) return;
      isGestureActive_ = false;
      isAnimating_ = false;
      accumulatedDeltaY_ = accumulatedDeltaX_ = 0;
      subpixelRemainderY_ = subpixelRemainderX_ = 0;
      location = lastScrollLocation_;
    }
    postEndedEvent(location);
  }
  // Both locks are free by now: a frame takes postMutex_ first, so a stop that waited for that
  // frame with the lock held would never return.
  if (displayLink_ && displayLink_->isRunning()) displayLink_->stop();
  stopFallbackTimer();
}

void ScrollSmoother::handleMouseMove(QPointF location) {
  QPointF last;
  {
    std::lock_guard lock(mutex_);
    if (!isAnimating_) return;
    last = lastScrollLocation_;
  }
  const QPointF d = location - last;
  // An offset of (2, 2) is about 2.83 and keeps the burst, (2, 3) is about 3.61 and ends it. The
  // cancel takes both mutexes and checks isAnimating_ again, so the lock above must be released
  // before it.
  if (std::hypot(d.x(), d.y()) >= kMoveCancelDistance) cancelScrollAnimation();
}

bool ScrollSmoother::isAnimating() const {
  std::lock_guard lock(mutex_);
  return isAnimating_;
}

void ScrollSmoother::startDisplayLink() {
  {
    std::lock_guard lock(mutex_);
    if (isAnimating_) return;  // the running link or timer picks up the new totals
    isAnimating_ = true;
    // Counted only on the step from idle to running; a notch that extends a burst keeps its
    // number, so follow-up events already queued stay valid.
    ++burst_;
  }
  if (displayLink_) {
    if (!displayLink_->isRunning()) displayLink_->start();
  } else {
    startFallbackTimer();
  }
}

void ScrollSmoother::stopDisplayLink() {
  {
    std::lock_guard lock(mutex_);
    isAnimating_ = false;
  }
  if (displayLink_ && displayLink_->isRunning()) displayLink_->stop();
  stopFallbackTimer();
}

void ScrollSmoother::updateDisplayLink(QPointF location) {
  std::optional<uint32_t> id;
  const QList<DisplayInfo> displays = displays_.displays();  // const: iterating never detaches
  for (const DisplayInfo& display : displays)
    if (display.frame.contains(location)) {
      id = display.id;
      break;
    }
  // A point outside every display keeps the current one. On an edge shared by two displays the
  // first listed wins, as QRectF::contains includes edges.
  if (!id || *id == currentDisplayID_) return;
  // Recorded before the switch itself, so later notches on this display return early even while
  // the main-thread work is still queued.
  currentDisplayID_ = *id;
  if (!displayLink_) return;
  // Following another display asks the screens for its rate: the main thread's, and seldom.
  if (EngineStrand::onMainThread())
    followDisplay(*id);
  else
    main_.post([this, display = *id] { followDisplay(display); }, &context_);
}

// Needs a link, which updateDisplayLink checks before calling or posting this. Progress lives in
// the members, so a burst interrupted for the switch carries on at its next frame.
void ScrollSmoother::followDisplay(uint32_t id) {
  if (isAnimating() && displayLink_->isRunning()) {
    displayLink_->stop();
    displayLink_->setDisplay(id);
    displayLink_->start();
  } else {
    displayLink_->setDisplay(id);
  }
}

void ScrollSmoother::startFallbackTimer() {
  const WorkQueue::TaskId timer = timerQueue_->repeatEvery(kFallbackInterval, [this] {
    if (isAnimating()) displayLinkFired();
  });
  // The id is swapped under the lock and the old timer cancelled after it, so a replaced timer
  // does not keep ticking. Id 0 means no timer.
  WorkQueue::TaskId previous;
  {
    std::lock_guard lock(mutex_);
    previous = fallbackTimer_;
    fallbackTimer_ = timer;
  }
  if (previous) timerQueue_->cancel(previous);
}

void ScrollSmoother::stopFallbackTimer() {
  WorkQueue::TaskId timer;
  {
    std::lock_guard lock(mutex_);
    // Taken and zeroed in one step, so of two threads stopping at once only one cancels this id.
    timer = fallbackTimer_;
    fallbackTimer_ = 0;
  }
  if (timer) timerQueue_->cancel(timer);
}

// Phase 1 begins the gesture, 2 continues it and 4 ends it. A burst of 3 frames takes 4 ticks:
// three that move and one that posts the ended event.
void ScrollSmoother::displayLinkFired() {
  double deltaY = 0, deltaX = 0;
  int phase = 2;
  QPointF location;
  uint64_t burst = 0;
  std::unique_lock posting(postMutex_);
  {
    std::lock_guard lock(mutex_);
    if (!isAnimating_) return;
    location = lastScrollLocation_;
    burst = burst_;
    if (currentFrame_ >= totalFrames_) {
      isGestureActive_ = false;
      isAnimating_ = false;
      accumulatedDeltaY_ = accumulatedDeltaX_ = 0;
      subpixelRemainderY_ = subpixelRemainderX_ = 0;
      phase = 4;
    } else {
      const int64_t n = ++currentFrame_;
      // isGestureActive_ survives a notch that restarts the frame count, so an extended burst does
      // not begin its gesture twice.
      phase = isGestureActive_ ? 2 : 1;
      isGestureActive_ = true;
      const double brakePoint = settings_.scrollBrakePoint();
      const double total = double(totalFrames_);
      // The slice is the curve's rise over this frame. With 4 frames, brake point 0.5 and 80
      // pixels, frame 1 gets 0.578125 * 80 = 46.25 and frame 2 gets 0.296875 * 80 = 23.75.
      const double d =
          easeOutCubic(double(n) / total, brakePoint) - easeOutCubic(double(n - 1) / total, brakePoint);
      deltaY = d * accumulatedDeltaY_;
      deltaX = d * accumulatedDeltaX_;
    }
  }

  if (phase == 4) {
    postEndedEvent(location);
    posting.unlock();
    if (displayLink_ && displayLink_->isRunning()) displayLink_->stop();
    stopFallbackTimer();
    // Has to follow both stops: a notch that arrived in between may have found the link still
    // running and left it to be stopped here.
    resumeIfRestarted();
    return;
  }

  postSmoothScrollEvent(deltaY, deltaX, phase, location);
  posting.unlock();
  const double moreSmooth = settings_.scrollMoreSmooth();
  if (moreSmooth > 0) {
    // A setting of 5 gives the follow-up 0.3 of the frame's delta, 2.5 gives 0.15; the frame's own
    // event is not reduced for it.
    const double share = moreSmooth / 5.0 * 0.3;
    // Only into its own burst: not after that burst's ended event, nor before the next one began.
    timerQueue_->asyncAfter(kExtraEventDelay,
                            [this, burst, extraY = deltaY * share, extraX = deltaX * share, location] {
                              std::lock_guard posting(postMutex_);
                              {
                                std::lock_guard lock(mutex_);
                                // The flag alone would not do: after a cancel and a fresh notch
                                // within the delay it is true again, but burst_ is one higher.
                                if (!isAnimating_ || burst_ != burst) return;
                              }
                              postSmoothScrollEvent(extraY, extraX, 2, location);
                            });
  }
}

void ScrollSmoother::resumeIfRestarted() {
  if (!isAnimating()) return;
  if (displayLink_) {
    if (!displayLink_->isRunning()) displayLink_->start();
  } else {
    bool hasTimer;
    {
      std::lock_guard lock(mutex_);
      hasTimer = fallbackTimer_ != 0;
    }
    // The new notch may already have installed its own timer after the stop; then there is nothing
    // to restart.
    if (!hasTimer) startFallbackTimer();
  }
}

// Called with postMutex_ held and mutex_ free. Frames and follow-ups share the fractions, so what
// one leaves over the next one posts.
void ScrollSmoother::postSmoothScrollEvent(double deltaY, double deltaX, int phase, QPointF location) {
  if (phase == 4) return postEndedEvent(location);
  int32_t pixelsY, pixelsX;
  double totalY, totalX;
  {
    std::lock_guard lock(mutex_);
    // Continuing the example, 46.25 posts 46 and keeps 0.25; the next 23.75 becomes 24 and leaves
    // nothing.
    totalY = deltaY + subpixelRemainderY_;
    totalX = deltaX + subpixelRemainderX_;
    pixelsY = truncatedPixels(totalY);
    pixelsX = truncatedPixels(totalX);
    subpixelRemainderY_ = remainder(totalY, pixelsY);
    subpixelRemainderX_ = remainder(totalX, pixelsX);
  }
  // The fixed-point fields carry the total with its fraction, so a frame of 0.4 pixels still goes
  // out, as 0 points and 26214 in fixed point.
  postScrollEvent(pixelsY, pixelsX, fixedPoint(totalY), fixedPoint(totalX), phase, location);
}

void ScrollSmoother::postEndedEvent(QPointF location) {
  postScrollEvent(0, 0, 0, 0, 4, location);
}

void ScrollSmoother::postScrollEvent(int32_t pixelsY, int32_t pixelsX, int64_t fixedY, int64_t fixedX,
                                     int phase, QPointF location) {
  namespace F = EventField;
  InputEvent event(EventType::scrollWheel);
  // The origin counts as no known location. If the pointer is unavailable or at the origin too,
  // the event keeps the location it was created with.
  if (location == QPointF(0, 0)) {
    if (std::optional<QPointF> pointer = poster_.pointerLocation(); pointer && *pointer != QPointF(0, 0))
      event.setLocation(*pointer);
  } else {
    event.setLocation(location);
  }
  // Makes isContinuous true for this event, so handleScrollEvent would hand it back instead of
  // smoothing it again.
  event.setIntegerField(F::scrollWheelEventIsContinuous, 1);
  event.setIntegerField(F::scrollWheelEventScrollPhase, phase);
  event.setIntegerField(F::scrollWheelEventMomentumPhase, 0);
  event.setIntegerField(F::scrollWheelEventPointDeltaAxis1, pixelsY);
  event.setIntegerField(F::scrollWheelEventPointDeltaAxis2, pixelsX);
  event.setIntegerField(F::scrollWheelEventFixedPtDeltaAxis1, fixedY);
  event.setIntegerField(F::scrollWheelEventFixedPtDeltaAxis2, fixedX);
  event.setIntegerField(F::eventSourceUserData, kSyntheticEventTag);
  poster_.post(event, EventTapLocation::hid);
}

}  // namespace corvane
