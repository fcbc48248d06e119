#pragma once

#include "engine/GestureRecognizer.h"
#include "engine/GestureSessionState.h"
#include "platform/InputEvent.h"
#include "engine/GestureTrailSource.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvane {

class ActionExecutor;
class ButtonAction;
class Clock;
class EventPoster;
class MainScheduler;
class Platform;
class SettingsStore;
struct EngineServices;

// Turns a stroke drawn with the gesture trigger button held into an action.
// The press is held back; a release without enough movement replays the click
// (tagged, so our own tap lets it through); a movement of 10 points or more
// starts a stroke, shown by the gesture trail; the release recognises the
// stroke and hands its action to the executor.
//
// handleEvent(), reset() and handleTapReenabled() run on whichever thread decides
// the event (the input thread or the main thread), under the engine strand; what
// they need of the GUI (the trail's show and hide) is queued to the main thread.
// The observable side (isDrawing(), currentPoints(), the live candidate and their
// signals) is a main-thread mirror of the stroke: on the main thread it follows at
// once, from another thread through one coalesced hand-off at a time that brings
// the points added since. The live guess runs there too, for the trail's HUD only.
class GestureManager : public QObject, public GestureTrailSource {
  Q_OBJECT
 public:
  static constexpr double kStartDistance = 10;  // from the press point, to start drawing
  static constexpr double kPointSpacing = 3;    // closer points are dropped
  static constexpr double kLiveThreshold = 0.68;
  static constexpr double kFinalThreshold = 0.7;
  static constexpr int kLiveMinimumPoints = 6;
  static constexpr int kLiveFirstCount = 8;  // the live guess runs at 8, 12, 16 … points
  static constexpr int kLiveEvery = 4;
  // Room for a long stroke, so that drawing never allocates.
  static constexpr size_t kReservedPoints = 4096;

  GestureManager(SettingsStore& settings, GestureRecognizer& recognizer, ActionExecutor& actionExecutor,
                 Platform& platform, EngineServices& services, QObject* parent = nullptr);
  ~GestureManager() override;
  GestureManager(const GestureManager&) = delete;
  GestureManager& operator=(const GestureManager&) = delete;

  static GestureManager& shared();

  // For a tapped event of `type`: `&event` to let it pass, nullptr to swallow it.
  // Never another event. Any thread, under the strand. Allocates nothing while a stroke is drawn,
  // but off the main thread for a hand-off queued when the main thread has taken the last one.
  const InputEvent* handleEvent(EventType type, const InputEvent& event);

  // Idle at once: points and candidate cleared, the trail hidden. For a torn-down tap.
  void reset();
  // The tap was enabled again after the system disabled it: a release may have
  // been lost meanwhile, so an open session ends (idle, the trail hidden, no action).
  void handleTapReenabled();

  // The session as the deciding thread left it; read under the strand.
  const GestureSessionState& state() const { return state_; }
  // Strokes begun so far (a reset counts as one); any thread.
  uint64_t strokeGeneration() const { return strokeGeneration_.load(std::memory_order_acquire); }

  // --- the main thread's mirror ---
  // A stroke is being drawn, or its trail is still fading.
  bool isDrawing() const override { return isDrawing_; }
  // The stroke in global display coordinates (origin top left).
  const std::vector<QPointF>& currentPoints() const override { return currentPoints_; }
  const std::optional<GestureRecognitionResult>& recognizedCandidate() const override {
    return recognizedCandidate_;
  }
  const std::optional<QString>& candidateActionName() const override { return candidateActionName_; }
  // Brings the mirror up to the stroke now; main thread. Runs by itself after every change.
  void syncMirror();

 signals:
  void isDrawingChanged();
  void currentPointsChanged();
  void recognizedCandidateChanged();
  void candidateActionNameChanged();

 private:
  const InputEvent* handleTriggerDragged(int buttonNumber, QPointF location, const InputEvent& event);
  const InputEvent* handleTriggerUp(int buttonNumber, QPointF location, const InputEvent& event);
  void startPending(QPointF location, int buttonNumber);
  void finishGesture();
  // Ends the open session without recognising anything.
  void abandonSession();
  void replayNativeClick(int buttonNumber, QPointF at);
  // The action bound to a recognised stroke: the first enabled recorded gesture
  // or rule for it, in list order.
  std::optional<ButtonAction> boundAction(const GestureRecognitionResult& result) const;
  // Hides the trail; once it has faded, the mirror's stroke and candidate are
  // cleared unless another stroke has begun since.
  void hideTrailThenClear();
  void showTrail(QPointF at);
  // Runs `fn` now on the main thread, else queues it there.
  template <typename Fn>
  void onMain(Fn&& fn);
  // The stroke changed: the mirror follows now or through the pending hand-off.
  void strokeChanged();
  struct MirrorChange {
    bool newStroke = false;
    bool pointsChanged = false;
    bool drawing = false;
    size_t before = 0;  // the mirror's points before those appended
  };
  // Under the strand: the mirror takes the stroke's new points and state.
  MirrorChange copyToMirror();
  // Tells the mirror's observers and runs the live guess.
  void publishToMirror(const MirrorChange& change);

  void evaluateLiveCandidate();
  void setMirrorDrawing(bool drawing);
  void setCandidate(const std::optional<GestureRecognitionResult>& candidate,
                    const std::optional<QString>& actionName);

  SettingsStore& settings_;
  GestureRecognizer& recognizer_;
  ActionExecutor& actionExecutor_;
  EventPoster& poster_;
  const Clock& clock_;
  MainScheduler& main_;
  EngineServices& services_;

  // The deciding thread's, under the strand.
  GestureSessionState state_;
  bool drawing_ = false;
  std::vector<QPointF> points_;
  // Counts strokes begun, so a late fade clears only its own.
  std::atomic<uint64_t> strokeGeneration_{0};
  // A hand-off to the mirror is queued and not yet run.
  std::atomic<bool> syncPending_{false};

  // The main thread's mirror.
  bool isDrawing_ = false;
  std::vector<QPointF> currentPoints_;
  std::optional<GestureRecognitionResult> recognizedCandidate_;
  std::optional<QString> candidateActionName_;
  uint64_t mirrorGeneration_ = 0;
  size_t mirrorTaken_ = 0;  // of points_, in mirrorGeneration_ (a faded trail keeps its count)
};

}  // namespace corvane
