#pragma once

#include "engine/GestureRecognizer.h"
#include "engine/GestureSessionState.h"
#include "platform/InputEvent.h"
#include "engine/GestureTrailSource.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

class ActionExecutor;
class ButtonAction;
class Clock;
class EventPoster;
class Platform;
class SettingsStore;
struct EngineServices;

// Turns a stroke drawn with the gesture trigger button held into an action.
// The press is held back; a release without enough movement replays the click
// (tagged, so our own tap lets it through); a movement of 10 points or more
// starts a stroke, shown by the gesture trail; the release recognises the
// stroke and queues its action. Main thread only.
//
// The getters are observable: each has a signal, emitted after a real change
// (appending a point and every state assignment always notify). The trail
// overlay reads the stroke through GestureTrailSource.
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
  // Never another event. Allocates nothing while a stroke is drawn.
  const InputEvent* handleEvent(EventType type, const InputEvent& event);

  // Idle at once: points and candidate cleared, the trail hidden. For a torn-down tap.
  void reset();
  // The tap was enabled again after the system disabled it: a release may have
  // been lost meanwhile, so an open session ends (idle, the trail hidden, no action).
  void handleTapReenabled();

  const GestureSessionState& state() const { return state_; }
  // A stroke is being drawn, or its trail is still fading.
  bool isDrawing() const override { return isDrawing_; }
  // The stroke in global display coordinates (origin top left).
  const std::vector<QPointF>& currentPoints() const override { return currentPoints_; }
  const std::optional<GestureRecognitionResult>& recognizedCandidate() const override {
    return recognizedCandidate_;
  }
  const std::optional<QString>& candidateActionName() const override { return candidateActionName_; }

 signals:
  void stateChanged();
  void isDrawingChanged();
  void currentPointsChanged();
  void recognizedCandidateChanged();
  void candidateActionNameChanged();

 private:
  const InputEvent* handleTriggerDragged(int buttonNumber, QPointF location, const InputEvent& event);
  const InputEvent* handleTriggerUp(int buttonNumber, QPointF location, const InputEvent& event);
  void startPending(QPointF location, int buttonNumber);
  void evaluateLiveCandidate();
  void finishGesture();
  // Ends the open session without recognising anything.
  void abandonSession();
  void replayNativeClick(int buttonNumber, QPointF at);
  // The action bound to a recognised stroke: the first enabled recorded gesture
  // or rule for it, in list order.
  std::optional<ButtonAction> boundAction(const GestureRecognitionResult& result) const;
  // Hides the trail; once it has faded, the stroke and candidate are cleared
  // unless another stroke has begun since.
  void hideTrailThenClear();

  void setState(const GestureSessionState& state);
  void setIsDrawing(bool drawing);
  void setPoints(std::initializer_list<QPointF> points);
  void appendPoint(QPointF point);
  void setCandidate(const std::optional<GestureRecognitionResult>& candidate,
                    const std::optional<QString>& actionName);

  SettingsStore& settings_;
  GestureRecognizer& recognizer_;
  ActionExecutor& actionExecutor_;
  EventPoster& poster_;
  const Clock& clock_;
  EngineServices& services_;

  GestureSessionState state_;
  bool isDrawing_ = false;
  std::vector<QPointF> currentPoints_;
  std::optional<GestureRecognitionResult> recognizedCandidate_;
  std::optional<QString> candidateActionName_;
  uint64_t strokeGeneration_ = 0;  // counts strokes begun, so a late fade clears only its own
};

}  // namespace corvane
