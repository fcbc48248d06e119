#include "engine/ActionExecutor.h"

#include "engine/EngineStrand.h"

#include "engine/EngineServices.h"
#include "platform/Displays.h"
#include "platform/DockNotifier.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"
#include "platform/TimerSource.h"

namespace corvane {

namespace {

constexpr uint16_t kLeftArrow = 123;
constexpr uint16_t kUpArrow = 126;

WindowSnapTarget snapTarget(SystemAction action) {
  const int offset = int(action) - int(SystemAction::snapLeft);
  return kAllWindowSnapTargets[size_t(offset)];
}

}  // namespace

ActionExecutor::ActionExecutor(Platform& platform, EngineServices& services, LinuxDesktop desktop,
                               QObject* parent)
    : QObject(parent),
      poster_(platform.eventPoster()),
      displays_(platform.displays()),
      main_(platform.mainScheduler()),
      clock_(platform.clock()),
      dock_(platform.dockNotifier()),
      services_(services),
      desktop_(desktop),
      releases_(platform.makeTimerSource(QStringLiteral("com.corvane.actionreleases"))) {}

ActionExecutor::~ActionExecutor() {
  releases_->shutdown();
}

ActionExecutor& ActionExecutor::shared() {
  static ActionExecutor instance(Platform::current(), EngineServices::shared());
  return instance;
}

void ActionExecutor::executeAction(const ButtonAction& action) {
  // The events until it runs are already the overlay's.
  if (const std::optional<SystemAction> system = action.asSystemAction()) {
    if (*system == SystemAction::showRadialMenu && services_.radialMenu) services_.radialMenu->willShow();
    if (*system == SystemAction::showWindowRadialDial && services_.windowDial) services_.windowDial->willShow();
  }
  if (!EngineStrand::onMainThread() && postsInputOnly(action)) {
    std::unique_lock lock(pendingMutex_);
    // Only while nothing waits or runs, so actions keep their order; performed under the lock, so
    // the main thread starts none before this one is out. Posting is short and never waits for it.
    if (pendingCount_ == 0 && !mainRunning_) {
      run(action);
      return;
    }
  }
  bool queued = false;
  {
    std::lock_guard lock(pendingMutex_);
    if (pendingCount_ < pending_.size()) {
      pending_[(pendingHead_ + pendingCount_) % pending_.size()] = action;
      ++pendingCount_;
      queued = true;
    }
  }
  // One task per queued action; tasks and actions are both first in, first out,
  // so each task runs the oldest waiting action.
  if (queued)
    main_.post([this] { runNextPendingAction(); }, this);
  else
    main_.post([this, action] { run(action); }, this);
}

bool ActionExecutor::postsInputOnly(const ButtonAction& action) const {
  using Kind = DesktopActionStep::Kind;
  switch (action.kind()) {
    case ButtonAction::Kind::keyboardShortcut:
    case ButtonAction::Kind::doNothing:
    case ButtonAction::Kind::passThrough:
      return true;
    case ButtonAction::Kind::systemAction:
      break;
  }
  const SystemAction system = *action.asSystemAction();
  switch (desktopActionStep(system, desktop_).kind) {
    case Kind::keyChord:
    case Kind::mouseButton:
    case Kind::mediaKey:
    case Kind::workspace:
      return true;
    case Kind::shellShortcut:  // the shell's service is reached over the main thread's bus
      return false;
    case Kind::builtIn:
      break;
  }
  switch (system) {
    case SystemAction::doubleClick:
    case SystemAction::middleClick:
    case SystemAction::scrollUp:
    case SystemAction::scrollDown:
    case SystemAction::horizontalScrollLeft:
    case SystemAction::horizontalScrollRight:
      return true;
    default:
      return false;
  }
}

void ActionExecutor::runNextPendingAction() {
  std::optional<ButtonAction> action;
  {
    std::lock_guard lock(pendingMutex_);
    if (pendingCount_ == 0) return;
    action.swap(pending_[pendingHead_]);
    pendingHead_ = (pendingHead_ + 1) % pending_.size();
    --pendingCount_;
    mainRunning_ = true;
  }
  if (action) run(*action);
  std::lock_guard lock(pendingMutex_);
  mainRunning_ = false;
}

void ActionExecutor::run(const ButtonAction& action) {
  switch (action.kind()) {
    case ButtonAction::Kind::keyboardShortcut:
      postKeyboardShortcut(*action.shortcut());
      break;
    case ButtonAction::Kind::systemAction:
      executeSystemAction(*action.asSystemAction());
      break;
    case ButtonAction::Kind::doNothing:
    case ButtonAction::Kind::passThrough:
      break;
  }
}

void ActionExecutor::executeSystemAction(SystemAction action) {
  using Kind = DesktopActionStep::Kind;
  const DesktopActionStep step = desktopActionStep(action, desktop_);
  switch (step.kind) {
    case Kind::keyChord:
      return postKeyboardShortcut(KeyShortcut{step.keyCode, step.modifiers, {}});
    case Kind::mouseButton:
      return postOtherClick(step.button);
    case Kind::mediaKey:
      return postMediaKey(step.mediaKeyType);
    case Kind::shellShortcut:
      return requestShell(step);
    case Kind::workspace:
      return switchSpace(step);
    case Kind::builtIn:
      break;
  }
  switch (action) {
    case SystemAction::doubleClick:
      return postDoubleClick();
    case SystemAction::middleClick:
      return postOtherClick(2);
    case SystemAction::scrollUp:
    case SystemAction::scrollDown:
    case SystemAction::horizontalScrollLeft:
    case SystemAction::horizontalScrollRight:
      return postScrollAction(action);
    case SystemAction::toggleDropShelf:
      return toggleDropShelf();
    case SystemAction::showRadialMenu:
      if (services_.radialMenu) services_.radialMenu->show(overlayPoint());
      return;
    case SystemAction::showWindowRadialDial:
      if (services_.windowDial) services_.windowDial->show(overlayPoint());
      return;
    case SystemAction::snapLeft:
    case SystemAction::snapRight:
    case SystemAction::snapTop:
    case SystemAction::snapBottom:
    case SystemAction::snapTopLeft:
    case SystemAction::snapTopRight:
    case SystemAction::snapBottomLeft:
    case SystemAction::snapBottomRight:
    case SystemAction::snapMaximize:
    case SystemAction::snapAlmostMaximize:
    case SystemAction::snapCenter:
    case SystemAction::snapRestore:
      if (services_.windowSnap)
        services_.windowSnap->snapFocusedWindow(snapTarget(action), SnapFraction::half);
      return;
    case SystemAction::snapNextDisplay:
    case SystemAction::snapPrevDisplay:
      if (services_.windowSnap)
        services_.windowSnap->throwFocusedWindow(action == SystemAction::snapNextDisplay);
      return;
    default:
      return;  // the table performs every other action
  }
}

void ActionExecutor::requestShell(const DesktopActionStep& step) {
  if (step.shellComponent && step.shellShortcut && dock_.isAvailable()) {
    dock_.send(QString::fromLatin1(step.shellComponent), QString::fromLatin1(step.shellShortcut));
    return;
  }
  postKeyboardShortcut(KeyShortcut{step.keyCode, step.modifiers, {}});
}

void ActionExecutor::switchSpace(const DesktopActionStep& step) {
  const double now = clock_.now();
  {
    std::lock_guard lock(spaceSwitchMutex_);
    if (now - lastSpaceSwitchTime_ < kSpaceSwitchGap) return;
    lastSpaceSwitchTime_ = now;
  }
  postKeyboardShortcut(KeyShortcut{step.keyCode, step.modifiers, {}});
}

void ActionExecutor::postKeyboardShortcut(const KeyShortcut& shortcut) {
  uint64_t flags = shortcut.modifiers & EventFlags::modifierMask;
  if (shortcut.keyCode >= kLeftArrow && shortcut.keyCode <= kUpArrow) flags |= EventFlags::numericPad;
  const uint16_t keyCode = shortcut.keyCode;
  post(keyEvent(true, keyCode, flags, SourceState::combinedSession));
  // Key and flags in one word, so the release's captures fit std::function's inline buffer.
  const uint64_t packed = flags | uint64_t(keyCode) << 48;
  later(kKeyUpDelay, [this, packed] {
    post(keyEvent(false, uint16_t(packed >> 48), packed & ((uint64_t(1) << 48) - 1),
                  SourceState::combinedSession));
  });
}

void ActionExecutor::postMediaKey(uint32_t keyType) {
  auto doKey = [&](bool down) {
    const int64_t state = down ? 0xA00 : 0xB00;
    InputEvent event(EventType::systemDefined, QPointF(0, 0), uint64_t(state));
    event.setTimestamp(uint64_t(InputEvent::saturatingInt(clock_.now() * 1e9)));
    event.setIntegerField(EventField::systemDefinedSubtype, 8);
    event.setIntegerField(EventField::systemDefinedData1, (int64_t(keyType) << 16) | state);
    event.setIntegerField(EventField::systemDefinedData2, -1);
    post(event);
  };
  doKey(true);
  doKey(false);
}

void ActionExecutor::postDoubleClick() {
  const QPointF at = poster_.pointerLocation().value_or(QPointF(0, 0));
  for (EventType type : {EventType::leftMouseDown, EventType::leftMouseUp}) {
    InputEvent event(type, at);
    event.setIntegerField(EventField::eventSourceStateID, int64_t(SourceState::combinedSession));
    event.setIntegerField(EventField::mouseEventButtonNumber, 0);
    event.setIntegerField(EventField::mouseEventClickState, 2);
    post(event);
  }
}

void ActionExecutor::postOtherClick(int button) {
  const QPointF at = poster_.pointerLocation().value_or(QPointF(0, 0));
  auto click = [at, button](EventType type) {
    InputEvent event(type, at);
    event.setIntegerField(EventField::eventSourceStateID, int64_t(SourceState::combinedSession));
    event.setIntegerField(EventField::mouseEventButtonNumber, button);
    return event;
  };
  post(click(EventType::otherMouseDown));
  later(kClickUpDelay, [=, this] { post(click(EventType::otherMouseUp)); });
}

void ActionExecutor::postScrollAction(SystemAction action) {
  int64_t vertical = 0, horizontal = 0;
  switch (action) {
    case SystemAction::scrollUp:
      vertical = 10;
      break;
    case SystemAction::scrollDown:
      vertical = -10;
      break;
    case SystemAction::horizontalScrollLeft:
      horizontal = 10;
      break;
    case SystemAction::horizontalScrollRight:
      horizontal = -10;
      break;
    default:
      return;
  }
  InputEvent event(EventType::scrollWheel);
  if (std::optional<QPointF> at = poster_.pointerLocation()) event.setLocation(*at);
  event.setIntegerField(EventField::eventSourceStateID, int64_t(SourceState::combinedSession));
  event.setIntegerField(EventField::scrollWheelEventIsContinuous, 1);
  event.setIntegerField(EventField::scrollWheelEventScrollPhase, 2);
  event.setIntegerField(EventField::scrollWheelEventPointDeltaAxis1, vertical);
  event.setIntegerField(EventField::scrollWheelEventPointDeltaAxis2, horizontal);
  event.setIntegerField(EventField::scrollWheelEventFixedPtDeltaAxis1, vertical * 65536);
  event.setIntegerField(EventField::scrollWheelEventFixedPtDeltaAxis2, horizontal * 65536);
  post(event);
}

void ActionExecutor::toggleDropShelf() {
  DropShelfService* shelf = services_.dropShelf;
  if (!shelf) return;
  const std::optional<QPointF> at = poster_.pointerLocation();
  if (shelf->isVisible()) {
    shelf->hideShelf();
    shelf->hidePanel();
  } else {
    shelf->showShelf(at);
  }
}

QPointF ActionExecutor::overlayPoint() const {
  if (std::optional<QPointF> at = poster_.pointerLocation()) return *at;
  if (std::optional<DisplayInfo> main = displays_.mainDisplay()) return main->frame.center();
  return QPointF(500, 400);
}

InputEvent ActionExecutor::keyEvent(bool down, uint16_t keyCode, uint64_t flags, SourceState state) {
  InputEvent event(down ? EventType::keyDown : EventType::keyUp, QPointF(), flags);
  event.setIntegerField(EventField::keyboardEventKeycode, keyCode);
  event.setIntegerField(EventField::eventSourceStateID, int64_t(state));
  return event;
}

void ActionExecutor::post(const InputEvent& event, EventTapLocation location) {
  poster_.post(event, location);
}

void ActionExecutor::later(double seconds, std::function<void()> fn) {
  releases_->after(seconds, std::move(fn));
}

}  // namespace corvane
