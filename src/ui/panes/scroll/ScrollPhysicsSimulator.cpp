/*
 * Simulates wheel scrolling on a virtual page, from raw wheel input to offsets, zoom and the
 * figures shown about them. A wheel event is first steered by its modifier, then handled as a
 * fixed step, a direct touchpad move or a notch. A notch adds to the remaining distance and starts
 * a burst, whose scheduled ticks play that distance out in eased portions until endCoast settles
 * the page. State is written through assign inside a ChangeScope, which turns all the writes of
 * one operation into a single signal. A separate delayed task lets the peak velocity fall back.
 */
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"

#include "engine/ScrollSmoother.h"
#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/InputEvent.h"
#include "ui/SmoothTheme.h"

#include <algorithm>
#include <cmath>

namespace corvane {

// Collects the changes of one operation or tick into one `changed` signal.
class ScrollPhysicsSimulator::ChangeScope {
 public:
  // Only the outermost scope clears the spring, so an operation that names none moves the views at
  // once. A spring must therefore be set after the scope opens.
  explicit ChangeScope(ScrollPhysicsSimulator* simulator) : simulator_(simulator) {
    if (simulator_->changeDepth_++ == 0) simulator_->offsetAnimation_.reset();
  }
  ~ChangeScope() {
    if (--simulator_->changeDepth_ != 0 || !simulator_->dirty_) return;
    // The flag is cleared before the signal goes out, so a slot that calls back into the simulator
    // opens a fresh scope and its changes are signalled on their own.
    simulator_->dirty_ = false;
    emit simulator_->changed();
  }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  ScrollPhysicsSimulator* simulator_;
};

// Both parameters deduce T, so the value must have the field's exact type; hence int64_t(0) and
// 0.0 at the calls.
template <typename T>
void ScrollPhysicsSimulator::assign(T& field, T value) {
  if (field == value) return;
  field = std::move(value);
  dirty_ = true;
}

ScrollPhysicsSimulator::ScrollPhysicsSimulator(SettingsStore& settings, MainScheduler& scheduler,
                                               const Clock& clock, QObject* parent)
    : QObject(parent), settings_(settings), scheduler_(scheduler), clock_(clock) {}

ScrollPhysicsSimulator::~ScrollPhysicsSimulator() {
  // The scheduled lambdas capture this, so none may stay pending once the object is gone.
  stopBurst();
  if (peakTask_) scheduler_.cancel(peakTask_);
}

QList<double> ScrollPhysicsSimulator::recentSamples() const {
  QList<double> samples;
  samples.reserve(sampleCount_);
  for (int i = 0; i < sampleCount_; ++i) samples << sample(i);
  return samples;
}

// Control wins over Shift, and Shift over Command. Zooming returns early and leaves a running
// burst untouched, so the page goes on coasting while it is zoomed.
void ScrollPhysicsSimulator::processWheelEvent(const ScrollWheelInput& input, PlaygroundContentMode mode) {
  ChangeScope scope(this);
  lastScrollLocation_ = input.location;
  const double maxY = maxOffsetY(mode);
  const bool precise = input.isPrecise();
  // A modifier whose behaviour is switched off counts as not held.
  if ((input.flags & EventFlags::control) && settings_.ctrlToZoom()) {
    assign(activeModifier_, QStringLiteral("Ctrl (Zoom)"));
    const double d = settings_.zoomDirInvert() ? -input.deltaY : input.deltaY;
    // A precise delta zooms in proportion, 20 giving 0.1, while a wheel notch changes the scale by
    // a fixed 0.08 whatever its size.
    const double step = precise ? d * 0.005 : (d > 0 ? 0.08 : -0.08);
    offsetAnimation_ = SmoothTheme::interactiveSpring;
    assign(zoomScale_, std::max(std::min(zoomScale_ + step, kMaxZoom), kMinZoom));
    return;
  }
  double pY = input.deltaY;
  double pX = input.deltaX;
  if ((input.flags & EventFlags::shift) && settings_.shiftToHScroll()) {
    assign(activeModifier_, QStringLiteral("Shift (H-Pan)"));
    pX = settings_.hScrollDirInvert() ? -input.deltaY : input.deltaY;
    pY = 0;
  } else if ((input.flags & EventFlags::command) && settings_.cmdToFastScroll()) {
    const double gain = settings_.modScrollSpeedGain();
    assign(activeModifier_, QString::asprintf("Super (Fast %.1f×)", gain));
    pY *= gain;
    pX *= gain;
  } else {
    assign(activeModifier_, QString());
  }

  const double now = clock_.now();
  // Stepped mode is tested first, so it takes touchpad input as well.
  if (isSteppedSimulated_)
    processStepped(pY, maxY);
  else if (precise)
    processPrecise(input, pY, pX, now, maxY);
  else
    processNotch(pY, pX, now, maxY);
}

void ScrollPhysicsSimulator::processStepped(double pY, double maxOffsetY) {
  stopBurst();
  remainingDeltaY_ = remainingDeltaX_ = 0;
  assign(isCoasting_, false);
  assign(isBraking_, false);
  assign(velocity_, 0.0);
  assign(coastDurationMs_, 0.0);
  assign(coastFrames_, int64_t(0));
  assign(notchCount_, notchCount_ + 1);
  // A wheel without a vertical delta (Shift panning) steps down, as the system's wheel does.
  const double step = pY > 0 ? -kSteppedDistance : kSteppedDistance;
  offsetAnimation_ = kSteppedSpring;
  assign(offsetY_, std::max(std::min(offsetY_ + step, maxOffsetY), 0.0));
  // The full step counts even when the edge cuts it short: from offset 20, a step up lands at 0
  // but still adds 45.
  assign(distance_, distance_ + kSteppedDistance);
}

void ScrollPhysicsSimulator::processPrecise(const ScrollWheelInput& input, double pY, double pX, double now,
                                            double maxOffsetY) {
  // Touchpad deltas move the page one to one; a running burst and what it had left are dropped.
  stopBurst();
  remainingDeltaY_ = remainingDeltaX_ = 0;
  applyDeltaWithResistance(-pY, -pX, maxOffsetY);
  const double moved = std::abs(pY) + std::abs(pX);
  assign(distance_, distance_ + moved);
  // The sample is the distance of one event or tick times 120, so 10 points give 1200. Ticks use
  // the same factor, which keeps both kinds of input comparable.
  updateVelocity(moved * 120);
  assign(isCoasting_,
         input.phase == ScrollGesturePhase::changed || input.momentumPhase != ScrollGesturePhase::none);
  assign(isBraking_, false);
  if (input.phase == ScrollGesturePhase::ended || input.momentumPhase == ScrollGesturePhase::ended) {
    // This comes after the velocity update: the last movement still enters the sample history
    // before the velocity drops to 0.
    endCoast(maxOffsetY);
  } else if (input.phase == ScrollGesturePhase::began) {
    assign(notchCount_, notchCount_ + 1);
    assign(coastDurationMs_, 0.0);
    assign(coastFrames_, int64_t(0));
    burstStartTime_ = now;
  } else {
    // For touchpad input these frames count events, not timer ticks.
    assign(coastFrames_, coastFrames_ + 1);
    if (burstStartTime_) assign(coastDurationMs_, (now - *burstStartTime_) * 1000);
  }
}

void ScrollPhysicsSimulator::processNotch(double pY, double pX, double now, double maxOffsetY) {
  assign(notchCount_, notchCount_ + 1);
  const double dt = now - lastNotchTime_;
  lastNotchTime_ = now;
  const double speed =
      settings_.scrollSpeed() * ScrollSmoother::accelerationBoost(dt, settings_.scrollAcceleration());
  // A wheel turned away from the user moves the page towards its top unless inverted.
  const double deltaY = speed * ScrollSmoother::kPixelsPerLine * (settings_.verticalInvert() ? pY : -pY);
  const double deltaX = speed * ScrollSmoother::kPixelsPerLine * (settings_.horizontalInvert() ? pX : -pX);
  remainingDeltaY_ = ScrollSmoother::accumulatedDelta(remainingDeltaY_, deltaY);
  remainingDeltaX_ = ScrollSmoother::accumulatedDelta(remainingDeltaX_, deltaX);
  // The plan covers what the previous burst left plus the new notch, on both axes together, and
  // its frame count starts again from 0.
  totalBurstFrames_ = ScrollSmoother::burstFrames(std::abs(remainingDeltaY_) + std::abs(remainingDeltaX_),
                                                  settings_.scrollDuration());
  currentBurstFrame_ = 0;
  burstStartTime_ = now;
  // Ticks have no content mode to ask, so the page end is kept here for them.
  burstMaxOffsetY_ = maxOffsetY;
  assign(isCoasting_, true);
  assign(isBraking_, false);
  startBurst();
}

void ScrollPhysicsSimulator::startBurst() {
  stopBurst();
  // The first tick comes at once, the rest every frame.
  firstTickTask_ = scheduler_.post(
      [this] {
        // Cleared before the tick, which may end the burst; stopBurst would otherwise cancel the
        // task that is running.
        firstTickTask_ = 0;
        tick();
      },
      this);
  repeatTask_ = scheduler_.repeatEvery(
      ScrollSmoother::kFallbackInterval, [this] { tick(); }, this);
}

void ScrollPhysicsSimulator::stopBurst() {
  if (firstTickTask_) scheduler_.cancel(firstTickTask_);
  if (repeatTask_) scheduler_.cancel(repeatTask_);
  firstTickTask_ = repeatTask_ = 0;
}

void ScrollPhysicsSimulator::tick() {
  ChangeScope scope(this);
  // After the last planned tick one more arrives and ends the burst here. A remainder of 0.1 or
  // less on both axes ends it early and is dropped.
  if (!isCoasting_ || currentBurstFrame_ >= totalBurstFrames_ ||
      (std::abs(remainingDeltaY_) <= 0.1 && std::abs(remainingDeltaX_) <= 0.1)) {
    endCoast(burstMaxOffsetY_);
    return;
  }
  ++currentBurstFrame_;
  assign(coastFrames_, currentBurstFrame_);
  const double now = clock_.now();
  assign(coastDurationMs_, (now - burstStartTime_.value_or(now)) * 1000);

  const double t = double(currentBurstFrame_) / double(totalBurstFrames_);
  const double brakePoint = settings_.scrollBrakePoint();
  // The unclamped brake point: with 1.0 only the last tick brakes.
  assign(isBraking_, t >= brakePoint);
  const int64_t framesLeft = totalBurstFrames_ - currentBurstFrame_;
  const double eased = ScrollSmoother::easeOutCubic(t, brakePoint);
  // The last planned tick plays out the whole remainder.
  const double fraction =
      std::clamp(((1 - eased) * 0.5 + 1) / std::max(double(framesLeft) + 1, 1.0), 0.04, 1.0);
  const double stepY = fraction * remainingDeltaY_;
  const double stepX = fraction * remainingDeltaX_;
  // The whole step leaves the remainder even if the edge resistance below shortens the actual
  // move, so a burst against an edge still ends on plan.
  remainingDeltaY_ -= stepY;
  remainingDeltaX_ -= stepX;
  applyDeltaWithResistance(stepY, stepX, burstMaxOffsetY_);
  const double moved = std::abs(stepY) + std::abs(stepX);
  assign(distance_, distance_ + moved);
  updateVelocity(moved * 120);
}

// At offset -30 a step of -10 is scaled by 1 - 30 / 60 and moves 5. The factor never drops below
// 0.1, and a step that starts inside the page crosses the edge at full length.
void ScrollPhysicsSimulator::applyDeltaWithResistance(double stepY, double stepX, double maxOffsetY) {
  // Past an edge the page follows ever more reluctantly; a step back towards the page is free.
  if (offsetY_ < 0 && stepY < 0)
    stepY *= std::max(1 - std::abs(offsetY_) / 60, 0.1);
  else if (offsetY_ > maxOffsetY && stepY > 0)
    stepY *= std::max(1 - (offsetY_ - maxOffsetY) / 60, 0.1);
  assign(offsetY_, offsetY_ + stepY);
  // No rubber band sideways; NaN lands at the start.
  const double x = offsetX_ + stepX;
  assign(offsetX_, x > kMaxOffsetX ? kMaxOffsetX : (x > 0 ? x : 0.0));
  assign(lastVerticalDirection_, stepY > 0 ? 1.0 : (stepY < 0 ? -1.0 : 0.0));
}

void ScrollPhysicsSimulator::updateVelocity(double sample) {
  // Smooths the samples: from rest, two samples of 1000 give 300, then 510. The peak below takes
  // the raw sample, so it can exceed every smoothed velocity.
  assign(velocity_, 0.3 * sample + 0.7 * velocity_);
  if (sample > peakVelocity_) {
    assign(peakVelocity_, sample);
    armPeakReset();
  }
  if (sampleCount_ < kMaxSamples) {
    samples_[(sampleStart_ + sampleCount_) % kMaxSamples] = velocity_;
    ++sampleCount_;
  } else {
    // The ring is full, so the newest value overwrites the oldest and the start moves on by one.
    samples_[sampleStart_] = velocity_;
    sampleStart_ = (sampleStart_ + 1) % kMaxSamples;
  }
  // The samples bypass assign, so the change has to be marked by hand.
  dirty_ = true;
}

void ScrollPhysicsSimulator::armPeakReset() {
  // One pending task serves every new peak: it re-arms itself until the last peak is 2 s old.
  peakResetAt_ = clock_.now() + kPeakHoldSeconds;
  if (!peakTask_)
    peakTask_ = scheduler_.postAfter(
        kPeakHoldSeconds, [this] { peakResetDue(); }, this);
}

void ScrollPhysicsSimulator::peakResetDue() {
  peakTask_ = 0;
  const double left = peakResetAt_ - clock_.now();
  // A peak at 0 s followed by a higher one at 1.5 s makes the task wake at 2 s and wait another
  // 1.5 s. The tolerance keeps rounding from arming a tiny extra wait.
  if (left > 1e-9) {
    peakTask_ = scheduler_.postAfter(
        left, [this] { peakResetDue(); }, this);
    return;
  }
  ChangeScope scope(this);
  // The peak falls to the current velocity, which is 0 only when the page is at rest.
  assign(peakVelocity_, velocity_);
}

// Opens no scope itself, so callers must hold one or the change would go unsignalled. A spring is
// set only if the page lies past an edge and has to return.
void ScrollPhysicsSimulator::endCoast(double maxOffsetY) {
  stopBurst();
  assign(isCoasting_, false);
  assign(isBraking_, false);
  remainingDeltaY_ = remainingDeltaX_ = 0;
  if (offsetY_ < 0) {
    offsetAnimation_ = SmoothTheme::bouncySpring;
    assign(offsetY_, 0.0);
  } else if (offsetY_ > maxOffsetY) {
    offsetAnimation_ = SmoothTheme::bouncySpring;
    assign(offsetY_, maxOffsetY);
  }
  assign(velocity_, 0.0);
}

void ScrollPhysicsSimulator::handleMouseMove(QPointF location, PlaygroundContentMode mode) {
  if (!settings_.stopScrollOnMouseMove() || !isCoasting_) return;
  // Measured from where the last wheel event happened, not from the previous move.
  const QPointF d = location - lastScrollLocation_;
  const double limit = ScrollSmoother::kMoveCancelDistance;
  // Compares squared distances, which needs no square root; a move of exactly the limit already
  // stops the coast.
  if (d.x() * d.x() + d.y() * d.y() < limit * limit) return;
  ChangeScope scope(this);
  endCoast(maxOffsetY(mode));
}

void ScrollPhysicsSimulator::reset() {
  ChangeScope scope(this);
  stopBurst();
  offsetAnimation_ = SmoothTheme::snappySpring;
  assign(offsetY_, 0.0);
  assign(offsetX_, 0.0);
  assign(zoomScale_, 1.0);
  assign(velocity_, 0.0);
  assign(isCoasting_, false);
  assign(isBraking_, false);
  assign(activeModifier_, QString());
  remainingDeltaY_ = remainingDeltaX_ = 0;
}

void ScrollPhysicsSimulator::limitOffsetY(double maxOffsetY) {
  // A running burst coasts against the new end and settles there, not past it.
  burstMaxOffsetY_ = maxOffsetY;
  if (!(offsetY_ > maxOffsetY)) return;
  // Opened only once the page really has to move, because opening a scope clears the spring left
  // by the last operation.
  ChangeScope scope(this);
  offsetAnimation_ = SmoothTheme::snappySpring;
  assign(offsetY_, maxOffsetY);
}

void ScrollPhysicsSimulator::setSteppedSimulated(bool stepped) {
  ChangeScope scope(this);
  // Affects the next wheel event only; a burst already running plays on.
  assign(isSteppedSimulated_, stepped);
}

}  // namespace corvane
