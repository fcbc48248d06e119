#include "engine/GestureManager.h"

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "engine/EngineStrand.h"
#include "model/ButtonAction.h"
#include "model/CustomGesture.h"
#include "model/GestureRule.h"
#include "model/SettingsStore.h"
#include "platform/EventPoster.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"

#include <QPointer>

#include <cmath>

namespace corvane {

namespace {

double pointDistance(QPointF a, QPointF b) {
  return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace

template <typename Fn>
void GestureManager::onMain(Fn&& fn) {
  // Run in place, the function is never wrapped: nothing is allocated on the main thread's path.
  if (EngineStrand::onMainThread())
    fn();
  else
    main_.post(std::function<void()>(std::forward<Fn>(fn)), this);
}

GestureManager::GestureManager(SettingsStore& settings, GestureRecognizer& recognizer,
                               ActionExecutor& actionExecutor, Platform& platform, EngineServices& services,
                               QObject* parent)
    : QObject(parent),
      settings_(settings),
      recognizer_(recognizer),
      actionExecutor_(actionExecutor),
      poster_(platform.eventPoster()),
      clock_(platform.clock()),
      main_(platform.mainScheduler()),
      services_(services) {
  points_.reserve(kReservedPoints);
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
  state_ = GestureSessionState::pending(location, clock_.now(), buttonNumber);
}

const InputEvent* GestureManager::handleTriggerDragged(int buttonNumber, QPointF location,
                                                       const InputEvent& event) {
  if (state_.isDrawing() && state_.buttonNumber == buttonNumber) {
    if (!points_.empty() && pointDistance(points_.back(), location) >= kPointSpacing) {
      points_.push_back(location);
      strokeChanged();
    }
    return nullptr;
  }
  if (state_.isPending() && state_.buttonNumber == buttonNumber) {
    const QPointF start = state_.startPoint;
    if (pointDistance(start, location) >= kStartDistance) {
      strokeGeneration_.fetch_add(1, std::memory_order_acq_rel);
      state_ = GestureSessionState::drawing(buttonNumber);
      points_.clear();
      points_.push_back(start);
      points_.push_back(location);
      drawing_ = true;
      strokeChanged();
      showTrail(start);
    }
    return nullptr;
  }
  return &event;
}

const InputEvent* GestureManager::handleTriggerUp(int buttonNumber, QPointF location,
                                                  const InputEvent& event) {
  if (state_.isDrawing() && state_.buttonNumber == buttonNumber) {
    state_ = GestureSessionState::idle();
    points_.push_back(location);
    finishGesture();
    return nullptr;
  }
  if (state_.isPending() && state_.buttonNumber == buttonNumber) {
    const QPointF start = state_.startPoint;
    state_ = GestureSessionState::idle();
    replayNativeClick(buttonNumber, start);
    return nullptr;
  }
  return &event;
}

std::optional<ButtonAction> GestureManager::boundAction(const GestureRecognitionResult& result) const {
  // Read now, so an edit applies to the next stroke; the published lists, as any thread may ask.
  if (result.isCustom) {
    const auto gestures = settings_.customGestures.published();
    for (const CustomGesture& gesture : *gestures)
      if (gesture.id == result.identifier && gesture.isEnabled) return gesture.action;
    return std::nullopt;
  }
  if (!result.shapeID) return std::nullopt;
  const auto rules = settings_.gestureRules.published();
  for (const GestureRule& rule : *rules)
    if (rule.shapeID == *result.shapeID && rule.isEnabled) return rule.action;
  return std::nullopt;
}

void GestureManager::finishGesture() {
  // The live guess never decides: the final answer needs the higher threshold.
  if (std::optional<GestureRecognitionResult> result = recognizer_.recognize(points_, kFinalThreshold)) {
    if (std::optional<ButtonAction> action = boundAction(*result)) actionExecutor_.executeAction(*action);
  }
  drawing_ = false;
  strokeChanged();
  hideTrailThenClear();
}

void GestureManager::abandonSession() {
  const bool wasDrawing = state_.isDrawing();
  state_ = GestureSessionState::idle();
  if (!wasDrawing) return;
  drawing_ = false;
  strokeChanged();
  hideTrailThenClear();
}

void GestureManager::handleTapReenabled() {
  if (!state_.isIdle()) abandonSession();
}

void GestureManager::reset() {
  strokeGeneration_.fetch_add(1, std::memory_order_acq_rel);
  state_ = GestureSessionState::idle();
  drawing_ = false;
  points_.clear();
  strokeChanged();
  onMain([this] {
    if (GestureTrailService* trail = services_.gestureTrail) trail->hide();
  });
}

void GestureManager::showTrail(QPointF at) {
  onMain([this, at, generation = strokeGeneration()] {
    // A reset on this thread since the stroke began has already taken its trail down.
    if (strokeGeneration() != generation) return;
    if (GestureTrailService* trail = services_.gestureTrail) trail->show(at);
  });
}

void GestureManager::hideTrailThenClear() {
  onMain([this, generation = strokeGeneration()] {
    QPointer<GestureManager> self(this);
    auto clear = [self, generation] {
      // A stroke begun while this one faded keeps its points.
      if (!self || self->strokeGeneration() != generation || self->mirrorGeneration_ != generation) return;
      if (!self->currentPoints_.empty()) {
        self->currentPoints_.clear();
        emit self->currentPointsChanged();
      }
      self->setCandidate(std::nullopt, std::nullopt);
    };
    if (GestureTrailService* trail = services_.gestureTrail)
      trail->hide(std::move(clear));
    else
      clear();
  });
}

void GestureManager::strokeChanged() {
  if (EngineStrand::onMainThread()) {
    // The caller decides under the strand already.
    publishToMirror(copyToMirror());
    return;
  }
  // One hand-off at a time: it brings whatever changed until it runs.
  if (!syncPending_.exchange(true, std::memory_order_acq_rel)) main_.post([this] { syncMirror(); }, this);
}

void GestureManager::syncMirror() {
  // Cleared before the stroke is read, so a change after the read queues another hand-off.
  syncPending_.store(false, std::memory_order_release);
  MirrorChange change;
  EngineStrand::run([&] { change = copyToMirror(); });
  // Observers run without the strand, which the input thread may be waiting for.
  publishToMirror(change);
}

GestureManager::MirrorChange GestureManager::copyToMirror() {
  MirrorChange change;
  const uint64_t generation = strokeGeneration_.load(std::memory_order_acquire);
  if (generation != mirrorGeneration_) {
    change.newStroke = true;
    mirrorGeneration_ = generation;
    mirrorTaken_ = 0;
    change.pointsChanged = !currentPoints_.empty();
    currentPoints_.clear();
  }
  change.before = currentPoints_.size();
  if (points_.size() == mirrorTaken_ + 1) {
    currentPoints_.push_back(points_.back());  // a drag on this thread: one point at a time
    mirrorTaken_ = points_.size();
    change.pointsChanged = true;
  } else if (points_.size() > mirrorTaken_) {
    currentPoints_.insert(currentPoints_.end(), points_.begin() + ptrdiff_t(mirrorTaken_), points_.end());
    mirrorTaken_ = points_.size();
    change.pointsChanged = true;
  }
  change.drawing = drawing_;
  return change;
}

void GestureManager::publishToMirror(const MirrorChange& change) {
  if (change.pointsChanged) emit currentPointsChanged();
  if (change.newStroke) setCandidate(std::nullopt, std::nullopt);
  setMirrorDrawing(change.drawing);
  // The live guess at 8, 12, 16 … points, or at the first count past one when points came in a batch.
  const size_t count = currentPoints_.size();
  if (change.drawing && count >= size_t(kLiveFirstCount) && count / kLiveEvery > change.before / kLiveEvery)
    evaluateLiveCandidate();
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
  // Back to back at the press point, where the click would have been; the poster takes any thread.
  poster_.post(click(right ? EventType::rightMouseDown : EventType::otherMouseDown), EventTapLocation::hid);
  poster_.post(click(right ? EventType::rightMouseUp : EventType::otherMouseUp), EventTapLocation::hid);
}

void GestureManager::setMirrorDrawing(bool drawing) {
  if (isDrawing_ == drawing) return;
  isDrawing_ = drawing;
  emit isDrawingChanged();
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
