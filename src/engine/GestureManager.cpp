#include "engine/GestureManager.h"

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "model/ButtonAction.h"
#include "model/CustomGesture.h"
#include "model/GestureRule.h"
#include "model/SettingsStore.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"

#include <QPointer>

#include <cmath>

namespace corvane {

namespace {

double pointDistance(QPointF a, QPointF b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

GestureManager::GestureManager(SettingsStore& settings, GestureRecognizer& recognizer,
                               ActionExecutor& actionExecutor, Platform& platform, EngineServices& services,
                               QObject* parent)
    : QObject(parent),
      settings_(settings),
      recognizer_(recognizer),
      actionExecutor_(actionExecutor),
      poster_(platform.eventPoster()),
      clock_(platform.clock()),
      services_(services) {
  currentPoints_.reserve(kReservedPoints);
}

GestureManager::~GestureManager() = default;

GestureManager& GestureManager::shared() {
  static GestureManager manager(SettingsStore::shared(), GestureRecognizer::shared(),
                                ActionExecutor::shared(), Platform::current(), EngineServices::shared());
  return manager;
}

const InputEvent* GestureManager::handleEvent(EventType type, const InputEvent& event) {
  if (!settings_.isEnabled() || !settings_.gesturesEnabled()) return &event;
  if (event.isSynthetic()) return &event;

  const GestureTriggerButton trigger = settings_.gestureTriggerButton();
  const bool rightTrigger = trigger == GestureTriggerButton::rightClick;
  const int triggerNumber = buttonNumber(trigger);
  const QPointF p = event.location();
  const bool triggerButton = event.integerField(EventField::mouseEventButtonNumber) == triggerNumber;

  switch (type) {
    case EventType::rightMouseDown:
      if (!rightTrigger) return &event;
      startPending(p, 1);
      return nullptr;
    case EventType::rightMouseUp:
      return rightTrigger ? handleTriggerUp(1, p, event) : &event;
    case EventType::rightMouseDragged:
      return rightTrigger ? handleTriggerDragged(1, p, event) : &event;
    case EventType::otherMouseDown:
      if (!triggerButton) return &event;
      startPending(p, triggerNumber);
      return nullptr;
    case EventType::otherMouseUp:
      return triggerButton ? handleTriggerUp(triggerNumber, p, event) : &event;
    case EventType::otherMouseDragged:
      return triggerButton ? handleTriggerDragged(triggerNumber, p, event) : &event;
    case EventType::mouseMoved:
      // A plain move means no button is down: the trigger's release was lost
      // (the tap was disabled when it came), so the session is stale.
      if (state_.isDrawing()) {
        abandonSession();
        return &event;
      }
      if (state_.isPending() && pointDistance(state_.startPoint, p) >= kStartDistance) {
        abandonSession();
        return &event;
      }
      return &event;
    default:
      return &event;
  }
}

void GestureManager::startPending(QPointF location, int buttonNumber) {
  // A press while a stroke is still open means its release was lost: take its trail down first.
  if (state_.isDrawing()) abandonSession();
  setState(GestureSessionState::pending(location, clock_.now(), buttonNumber));
}

const InputEvent* GestureManager::handleTriggerDragged(int buttonNumber, QPointF location,
                                                       const InputEvent& event) {
  if (state_.isDrawing() && state_.buttonNumber == buttonNumber) {
    if (!currentPoints_.empty() && pointDistance(currentPoints_.back(), location) >= kPointSpacing) {
      appendPoint(location);
      const int count = int(currentPoints_.size());
      if (count >= kLiveFirstCount && count % kLiveEvery == 0) evaluateLiveCandidate();
    }
    return nullptr;
  }
  if (state_.isPending() && state_.buttonNumber == buttonNumber) {
    const QPointF start = state_.startPoint;
    if (pointDistance(start, location) >= kStartDistance) {
      ++strokeGeneration_;
      setState(GestureSessionState::drawing(buttonNumber));
      setPoints({start, location});
      setCandidate(std::nullopt, std::nullopt);
      setIsDrawing(true);
      if (GestureTrailService* trail = services_.gestureTrail) trail->show(start);
    }
    return nullptr;
  }
  return &event;
}

const InputEvent* GestureManager::handleTriggerUp(int buttonNumber, QPointF location,
                                                  const InputEvent& event) {
  if (state_.isDrawing() && state_.buttonNumber == buttonNumber) {
    setState(GestureSessionState::idle());
    appendPoint(location);
    finishGesture();
    return nullptr;
  }
  if (state_.isPending() && state_.buttonNumber == buttonNumber) {
    const QPointF start = state_.startPoint;
    setState(GestureSessionState::idle());
    replayNativeClick(buttonNumber, start);
    return nullptr;
  }
  return &event;
}

void GestureManager::evaluateLiveCandidate() {
  if (!settings_.gestureShowHUD()) return;
  if (currentPoints_.size() < size_t(kLiveMinimumPoints)) return;
  std::optional<GestureRecognitionResult> result = recognizer_.recognize(currentPoints_, kLiveThreshold);
  if (result) {
    if (std::optional<ButtonAction> action = boundAction(*result)) {
      setCandidate(result, action->displayName());
      return;
    }
  }
  setCandidate(std::nullopt, std::nullopt);
}

std::optional<ButtonAction> GestureManager::boundAction(const GestureRecognitionResult& result) const {
  // Read now, so an edit applies to the next stroke.
  if (result.isCustom) {
    const auto gestures = settings_.customGestures.shared();
    for (const CustomGesture& gesture : *gestures)
      if (gesture.id == result.identifier && gesture.isEnabled) return gesture.action;
    return std::nullopt;
  }
  if (!result.shapeID) return std::nullopt;
  const auto rules = settings_.gestureRules.shared();
  for (const GestureRule& rule : *rules)
    if (rule.shapeID == *result.shapeID && rule.isEnabled) return rule.action;
  return std::nullopt;
}

void GestureManager::finishGesture() {
  // The live guess never decides: the final answer needs the higher threshold.
  if (std::optional<GestureRecognitionResult> result =
          recognizer_.recognize(currentPoints_, kFinalThreshold)) {
    if (std::optional<ButtonAction> action = boundAction(*result)) actionExecutor_.executeAction(*action);
  }
  setIsDrawing(false);
  hideTrailThenClear();
}

void GestureManager::abandonSession() {
  const bool wasDrawing = state_.isDrawing();
  setState(GestureSessionState::idle());
  if (!wasDrawing) return;
  setIsDrawing(false);
  hideTrailThenClear();
}

void GestureManager::handleTapReenabled() {
  if (!state_.isIdle()) abandonSession();
}

void GestureManager::hideTrailThenClear() {
  GestureTrailService* trail = services_.gestureTrail;
  const uint64_t generation = strokeGeneration_;
  QPointer<GestureManager> self(this);
  auto clear = [self, generation] {
    // A stroke begun while this one faded keeps its points.
    if (!self || self->strokeGeneration_ != generation) return;
    self->setPoints({});
    self->setCandidate(std::nullopt, std::nullopt);
  };
  if (trail)
    trail->hide(std::move(clear));
  else
    clear();
}

void GestureManager::reset() {
  ++strokeGeneration_;
  setState(GestureSessionState::idle());
  setIsDrawing(false);
  setPoints({});
  setCandidate(std::nullopt, std::nullopt);
  if (GestureTrailService* trail = services_.gestureTrail) trail->hide();
}

void GestureManager::replayNativeClick(int buttonNumber, QPointF at) {
  const bool right = buttonNumber == 1;
  auto click = [&](EventType type) {
    InputEvent event(type, at);
    event.setIntegerField(EventField::eventSourceStateID, 0);  // combined session state
    event.setIntegerField(EventField::eventSourceUserData, kSyntheticEventTag);
    event.setIntegerField(EventField::mouseEventButtonNumber, buttonNumber);
    event.setIntegerField(EventField::mouseEventClickState, 1);
    return event;
  };
  // Back to back at the press point, where the click would have been.
  poster_.post(click(right ? EventType::rightMouseDown : EventType::otherMouseDown), EventTapLocation::hid);
  poster_.post(click(right ? EventType::rightMouseUp : EventType::otherMouseUp), EventTapLocation::hid);
}

void GestureManager::setState(const GestureSessionState& state) {
  state_ = state;
  emit stateChanged();
}

void GestureManager::setIsDrawing(bool drawing) {
  if (isDrawing_ == drawing) return;
  isDrawing_ = drawing;
  emit isDrawingChanged();
}

void GestureManager::setPoints(std::initializer_list<QPointF> points) {
  // Kept in place, so the reserved room stays.
  if (std::equal(currentPoints_.begin(), currentPoints_.end(), points.begin(), points.end())) return;
  currentPoints_.clear();
  currentPoints_.insert(currentPoints_.end(), points.begin(), points.end());
  emit currentPointsChanged();
}

void GestureManager::appendPoint(QPointF point) {
  currentPoints_.push_back(point);
  emit currentPointsChanged();
}

void GestureManager::setCandidate(const std::optional<GestureRecognitionResult>& candidate,
                                  const std::optional<QString>& actionName) {
  if (recognizedCandidate_ != candidate) {
    recognizedCandidate_ = candidate;
    emit recognizedCandidateChanged();
  }
  if (candidateActionName_ != actionName) {
    candidateActionName_ = actionName;
    emit candidateActionNameChanged();
  }
}

}  // namespace corvane
