#pragma once

#include "engine/DisplaysSnapshot.h"
#include "platform/InputEvent.h"
#include "platform/WorkQueue.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

struct AppException;
class Clock;
class DisplayLink;
class Displays;
class EventPoster;
class MainScheduler;
class Platform;
class SettingsStore;

// Turns coarse wheel notches into a burst of tagged pixel scroll events, one per
// display frame, easing out over the accumulated distance, so applications see
// one continuous gesture (began, changed…, ended). Notches arriving during a
// burst restart it over the larger total.
//
// The thread that decides events (the main or the input thread, under the
// engine's strand) accepts notches; frames run on the display-link thread (or on
// the animator queue's 8 ms timer when no link could be made). Both share the
// animation state under `mutex_`, which is never held while an event is posted
// or the display link is started, stopped or switched. `postMutex_` (taken
// before `mutex_`) is held from each decision about a burst's events to their
// post, so they go out in the order they were decided: a frame's event never
// comes after the ended event of a cancel that followed it.
class ScrollSmoother {
 public:
  ScrollSmoother(SettingsStore& settings, Platform& platform);
  // Ends the link and the timer, waiting for a frame already under way; starts
  // no other and posts no ended event.
  ~ScrollSmoother();
  ScrollSmoother(const ScrollSmoother&) = delete;
  ScrollSmoother& operator=(const ScrollSmoother&) = delete;

  static ScrollSmoother& shared();

  // The wheel settings that hold for one application: each global value,
  // unless that application's exception (null: none) sets its own.
  struct Effective {
    bool smooth;
    double duration;
    double speed;
    double acceleration;
    bool verticalInvert;
    bool horizontalInvert;
  };
  static Effective effectiveSettings(const SettingsStore& settings, const AppException* exception);

  // Trackpads and other continuous scrolling, and events already in a gesture:
  // neither smoothed nor inverted.
  static bool isContinuous(const InputEvent& event);
  // Reverses a wheel event that goes on unsmoothed as the effective inversion
  // says, in every delta it carries (lines, fixed point, points), so that the
  // hi-res and the legacy wheel agree. A smoothed notch is inverted by the
  // burst instead; a continuous event stays as it is.
  static void invertUnsmoothed(InputEvent& event, const Effective& effective);

  // The event back when it is not smoothed (pass it on), nothing when the
  // smoother took it over (swallow it). Under the strand.
  std::optional<InputEvent> handleScrollEvent(const InputEvent& event,
                                              const std::optional<QString>& bundleID);
  // Ends a running burst with an ended-phase event; nothing when idle. Under the strand.
  void cancelScrollAnimation();
  // Cancels a running burst once the pointer has left the notch's location. Under the strand.
  void handleMouseMove(QPointF location);
  bool isAnimating() const;

  // Whether frames come from a display link (false: the 8 ms fallback timer).
  bool hasDisplayLink() const { return displayLink_ != nullptr; }

  // One frame of the running burst (display-link thread or animator queue).
  void displayLinkFired();

  // The ease-out curve at t in [0, 1] for a brake point (0.05 … 0.95 matter).
  static double easeOutCubic(double t, double brakePoint);
  // Burst length for a distance and a base duration, bounded for any input.
  static int64_t burstFrames(double absoluteDistance, double duration);
  // The speed factor of a notch that comes `secondsSinceLastNotch` after the one before:
  // notches inside the acceleration window scroll faster, in proportion to the acceleration.
  static double accelerationBoost(double secondsSinceLastNotch, double acceleration);
  // A notch's delta added to what is still to play on one axis; a reversal starts afresh.
  static double accumulatedDelta(double accumulated, double delta);

  static constexpr double kPixelsPerLine = 40;
  static constexpr double kAccelerationWindow = 0.08;
  static constexpr double kFallbackInterval = 0.008;
  static constexpr double kExtraEventDelay = 0.004;
  static constexpr double kMoveCancelDistance = 3.5;
  static constexpr int64_t kMinFrames = 3;
  // Far beyond any duration the settings offer (120 × 2.8); keeps a profile
  // carrying 1e300 or NaN from producing an endless or undefined burst.
  static constexpr int64_t kMaxFrames = 100000;

 private:
  Effective effectiveSettings(const std::optional<QString>& bundleID) const;

  void startDisplayLink();
  void stopDisplayLink();
  void updateDisplayLink(QPointF location);
  void followDisplay(uint32_t id);
  void startFallbackTimer();
  void stopFallbackTimer();
  // After a burst ended on the frame thread: a notch may have started another
  // one while the link was being stopped, so it gets its frames back.
  void resumeIfRestarted();
  void postSmoothScrollEvent(double deltaY, double deltaX, int phase, QPointF location);
  void postEndedEvent(QPointF location);
  void postScrollEvent(int32_t pixelsY, int32_t pixelsX, int64_t fixedY, int64_t fixedX, int phase,
                       QPointF location);

  SettingsStore& settings_;
  EventPoster& poster_;
  DisplaysSnapshot displays_;
  const Clock& clock_;

  mutable std::mutex mutex_;
  // Guarded by mutex_.
  bool isAnimating_ = false;
  bool isGestureActive_ = false;
  int64_t currentFrame_ = 0;
  int64_t totalFrames_ = 0;
  double accumulatedDeltaY_ = 0;
  double accumulatedDeltaX_ = 0;
  double subpixelRemainderY_ = 0;
  double subpixelRemainderX_ = 0;
  QPointF lastScrollLocation_;
  WorkQueue::TaskId fallbackTimer_ = 0;
  uint64_t burst_ = 0;  // counts the bursts begun, so a late follow-up event knows its own
  std::mutex postMutex_;

  // Under the strand.
  double lastScrollTime_ = 0;
  uint32_t currentDisplayID_ = 0;

  MainScheduler& main_;
  QObject context_;  // main-thread work queued by the smoother dies with it

  std::unique_ptr<WorkQueue> timerQueue_;
  std::unique_ptr<DisplayLink> displayLink_;  // fixed from construction on
};

}  // namespace corvane
