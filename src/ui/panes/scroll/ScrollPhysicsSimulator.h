#pragma once

#include "platform/MainScheduler.h"
#include "ui/Spring.h"
#include "ui/panes/scroll/PlaygroundContentMode.h"
#include "ui/panes/scroll/ScrollWheelInput.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace corvane {

class Clock;
class SettingsStore;

// The model behind the scroll studio: replays the smoother's rule (notch scaling, acceleration,
// burst length, eased deceleration, brake point) on a virtual page, plus Control-zoom, Shift
// panning, Command fast scrolling, a rubber band at the vertical edges, precise deltas and a
// stepped comparison mode. It posts no events and changes no setting; the global scroll
// settings are read when they are used, so a change applies from the next event or tick.
//
// Main thread. A burst ticks every 8 ms on the main scheduler; every operation and every tick
// that really changes something emits `changed` once.
class ScrollPhysicsSimulator : public QObject {
  Q_OBJECT
 public:
  static constexpr double kMaxOffsetX = 200;
  static constexpr int kMaxSamples = 16;
  static constexpr double kSteppedDistance = 45;
  static constexpr double kMinZoom = 0.5;
  static constexpr double kMaxZoom = 2.5;
  static constexpr double kPeakHoldSeconds = 2.0;
  // Spring of one step in stepped mode: quick and barely bouncing.
  static constexpr Spring kSteppedSpring{0.08, 0.85, 0};

  ScrollPhysicsSimulator(SettingsStore& settings, MainScheduler& scheduler, const Clock& clock,
                         QObject* parent = nullptr);
  // Stops the burst and the pending peak reset.
  ~ScrollPhysicsSimulator() override;

  void processWheelEvent(const ScrollWheelInput& input, PlaygroundContentMode mode);
  // A pointer move (or click) at `location`, in the coordinates of the wheel events.
  void handleMouseMove(QPointF location, PlaygroundContentMode mode);
  // Back to the top, unzoomed, at rest; the counters and the peak stay.
  void reset();
  // A new end of the page (the studio's content-mode switch): pulls the page up to it when past
  // it, and a running burst ends there.
  void limitOffsetY(double maxOffsetY);
  void setSteppedSimulated(bool stepped);

  // One tick of the running burst; the burst timer calls it.
  void tick();

  double offsetY() const { return offsetY_; }
  double offsetX() const { return offsetX_; }
  double zoomScale() const { return zoomScale_; }
  // Points per second, never negative.
  double velocity() const { return velocity_; }
  // The velocity signed by the direction of the last step: positive while the page moves
  // towards its end, negative towards its top, 0 when the last step was only sideways.
  double signedVelocity() const { return velocity_ * lastVerticalDirection_; }
  double peakVelocity() const { return peakVelocity_; }
  double distance() const { return distance_; }
  int64_t notchCount() const { return notchCount_; }
  double coastDurationMs() const { return coastDurationMs_; }
  int64_t coastFrames() const { return coastFrames_; }
  bool isCoasting() const { return isCoasting_; }
  bool isBraking() const { return isBraking_; }
  // Empty when no modifier steers the wheel.
  const QString& activeModifier() const { return activeModifier_; }
  bool isSteppedSimulated() const { return isSteppedSimulated_; }
  bool isBurstRunning() const { return repeatTask_ != 0; }
  // The running burst's plan: distance still to play per axis and its planned ticks.
  double remainingDeltaY() const { return remainingDeltaY_; }
  double remainingDeltaX() const { return remainingDeltaX_; }
  int64_t totalBurstFrames() const { return totalBurstFrames_; }

  // The last velocities, oldest first (at most kMaxSamples; five zeros at the start).
  int sampleCount() const { return sampleCount_; }
  double sample(int index) const { return samples_[(sampleStart_ + index) % kMaxSamples]; }
  QList<double> recentSamples() const;

  // How the views should move to the latest offsets and zoom: with this spring, or at once.
  std::optional<Spring> offsetAnimation() const { return offsetAnimation_; }

 signals:
  void changed();

 private:
  class ChangeScope;
  template <typename T>
  void assign(T& field, T value);

  void startBurst();
  void stopBurst();
  void applyDeltaWithResistance(double stepY, double stepX, double maxOffsetY);
  void updateVelocity(double sample);
  void armPeakReset();
  void peakResetDue();
  void endCoast(double maxOffsetY);
  void processNotch(double pY, double pX, double now, double maxOffsetY);
  void processPrecise(const ScrollWheelInput& input, double pY, double pX, double now, double maxOffsetY);
  void processStepped(double pY, double maxOffsetY);

  SettingsStore& settings_;
  MainScheduler& scheduler_;
  const Clock& clock_;

  double offsetY_ = 0;
  double offsetX_ = 0;
  double zoomScale_ = 1;
  double velocity_ = 0;
  double peakVelocity_ = 0;
  double distance_ = 0;
  int64_t notchCount_ = 0;
  double coastDurationMs_ = 0;
  int64_t coastFrames_ = 0;
  bool isCoasting_ = false;
  bool isBraking_ = false;
  QString activeModifier_;
  bool isSteppedSimulated_ = false;
  std::array<double, kMaxSamples> samples_{};
  int sampleStart_ = 0;
  int sampleCount_ = 5;
  double lastVerticalDirection_ = 0;
  std::optional<Spring> offsetAnimation_;

  double remainingDeltaY_ = 0;
  double remainingDeltaX_ = 0;
  int64_t totalBurstFrames_ = 0;
  int64_t currentBurstFrame_ = 0;
  std::optional<double> burstStartTime_;
  // The first notch after creation is never an accelerated one.
  double lastNotchTime_ = -1e300;
  QPointF lastScrollLocation_;
  double burstMaxOffsetY_ = 0;
  MainScheduler::TaskId firstTickTask_ = 0;
  MainScheduler::TaskId repeatTask_ = 0;
  MainScheduler::TaskId peakTask_ = 0;
  double peakResetAt_ = 0;

  int changeDepth_ = 0;
  bool dirty_ = false;
};

}  // namespace corvane
