#include "engine/ActionExecutor.h"

#include "engine/EngineServices.h"
#include "platform/Displays.h"
#include "platform/DockNotifier.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"
#include "platform/ScriptRunner.h"
#include "platform/WorkQueue.h"
#include "platform/Workspace.h"

#include <QFileInfo>
#include <QUrl>

namespace corvane {

namespace {

constexpr uint16_t kControlKey = 59;
constexpr uint16_t kLeftArrow = 123;
constexpr uint16_t kRightArrow = 124;
constexpr uint16_t kDownArrow = 125;
constexpr uint16_t kUpArrow = 126;
constexpr uint64_t kControlNumericPad = EventFlags::control | EventFlags::numericPad;

QString spaceScript(uint16_t keyCode) {
  return QStringLiteral("tell application \"System Events\" to key code %1 using control down").arg(keyCode);
}

WindowSnapTarget snapTarget(SystemAction action) {
  const int offset = int(action) - int(SystemAction::snapLeft);
  return kAllWindowSnapTargets[size_t(offset)];
}

}  // namespace

ActionExecutor::ActionExecutor(Platform& platform, EngineServices& services, QObject* parent)
    : QObject(parent),
      poster_(platform.eventPoster()),
      displays_(platform.displays()),
      workspace_(platform.workspace()),
      main_(platform.mainScheduler()),
      clock_(platform.clock()),
      scripts_(platform.scriptRunner()),
      dock_(platform.dockNotifier()),
      services_(services),
      scriptQueue_(platform.makeWorkQueue(QStringLiteral("com.corvane.actionexecutor.scripts"))),
      dockAvailable_(platform.dockNotifier().isAvailable()),
      scriptsAvailable_(platform.scriptRunner().isAvailable()) {}

ActionExecutor::~ActionExecutor() {
  // Waiting scripts are dropped; a running one finishes before the members go.
  scriptQueue_->shutdown();
}

ActionExecutor& ActionExecutor::shared() {
  static ActionExecutor instance(Platform::current(), EngineServices::shared());
  return instance;
}

void ActionExecutor::executeAction(const ButtonAction& action) {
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

void ActionExecutor::runNextPendingAction() {
  std::optional<ButtonAction> action;
  {
    std::lock_guard lock(pendingMutex_);
    if (pendingCount_ == 0) return;
    action.swap(pending_[pendingHead_]);
    pendingHead_ = (pendingHead_ + 1) % pending_.size();
    --pendingCount_;
  }
  if (action) run(*action);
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
  auto shortcut = [this](uint16_t keyCode, uint64_t modifiers, const char* name) {
    postKeyboardShortcut(KeyShortcut{keyCode, modifiers, QString::fromUtf8(name)});
  };
  namespace F = EventFlags;
  switch (action) {
    case SystemAction::missionControl:
    case SystemAction::threeFingerSwipeUp:
      sendDockNotification(QStringLiteral("com.apple.expose.awake"), &ActionExecutor::missionControlFallback);
      return;
    case SystemAction::appExpose:
    case SystemAction::threeFingerSwipeDown:
      sendDockNotification(QStringLiteral("com.apple.expose.front.awake"),
                           &ActionExecutor::appExposeFallback);
      return;
    case SystemAction::showDesktop:
      sendDockNotification(QStringLiteral("com.apple.showdesktop.awake"),
                           &ActionExecutor::showDesktopFallback);
      return;
    case SystemAction::launchpad:
      sendDockNotification(QStringLiteral("com.apple.launchpad.toggle"), &ActionExecutor::launchpadFallback);
      return;
    case SystemAction::threeFingerSwipeLeft:
    case SystemAction::spaceLeft:
      switchSpace(true);
      return;
    case SystemAction::threeFingerSwipeRight:
    case SystemAction::spaceRight:
      switchSpace(false);
      return;
    case SystemAction::switchAppWindows:
      return shortcut(50, F::command, "`");
    case SystemAction::switchAppWindowsReverse:
      return shortcut(50, F::command | F::shift, "~");
    case SystemAction::appSwitcher:
      return shortcut(48, F::command, "Tab");
    case SystemAction::focusNextWindow:
      return shortcut(118, F::control, "F4");
    case SystemAction::swipeBack:
      return shortcut(33, F::command, "[");
    case SystemAction::swipeForward:
      return shortcut(30, F::command, "]");
    case SystemAction::volumeUp:
      return postMediaKey(0);
    case SystemAction::volumeDown:
      return postMediaKey(1);
    case SystemAction::mute:
      return postMediaKey(7);
    case SystemAction::playPause:
      return postMediaKey(16);
    case SystemAction::nextTrack:
      return postMediaKey(17);
    case SystemAction::previousTrack:
      return postMediaKey(18);
    case SystemAction::brightnessUp:
      return postMediaKey(2);
    case SystemAction::brightnessDown:
      return postMediaKey(3);
    case SystemAction::smartZoom:
      return shortcut(24, F::command | F::option, "+");
    case SystemAction::zoomIn:
      return shortcut(24, F::command, "+");
    case SystemAction::zoomOut:
      return shortcut(27, F::command, "-");
    case SystemAction::doubleClick:
      return postDoubleClick();
    case SystemAction::middleClick:
      return postMiddleClick();
    case SystemAction::scrollUp:
    case SystemAction::scrollDown:
    case SystemAction::horizontalScrollLeft:
    case SystemAction::horizontalScrollRight:
      return postScrollAction(action);
    case SystemAction::copy:
      return shortcut(8, F::command, "C");
    case SystemAction::paste:
      return shortcut(9, F::command, "V");
    case SystemAction::cut:
      return shortcut(7, F::command, "X");
    case SystemAction::undo:
      return shortcut(6, F::command, "Z");
    case SystemAction::redo:
      return shortcut(6, F::command | F::shift, "Z");
    case SystemAction::toggleDropShelf:
      return toggleDropShelf();
    case SystemAction::scrubVideoForward:
      return shortcut(kRightArrow, 0, "→");
    case SystemAction::scrubVideoBackward:
      return shortcut(kLeftArrow, 0, "←");
    case SystemAction::cycleNextTab:
      return shortcut(30, F::command | F::shift, "]");
    case SystemAction::cyclePreviousTab:
      return shortcut(33, F::command | F::shift, "[");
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
  }
}

void ActionExecutor::sendDockNotification(const QString& name, void (ActionExecutor::*fallback)()) {
  if (dockAvailable_) {
    dock_.send(name);
    return;
  }
  (this->*fallback)();
}

void ActionExecutor::missionControlFallback() {
  if (!openLauncher(QStringLiteral("com.apple.exposelauncher"),
                    QStringLiteral("file:///System/Applications/Mission%20Control.app")))
    postControlKeyChord(kUpArrow);
}

void ActionExecutor::appExposeFallback() {
  postControlKeyChord(kDownArrow);
}

void ActionExecutor::showDesktopFallback() {
  postKeyboardShortcut(KeyShortcut{99, EventFlags::command, QStringLiteral("F3")});
}

void ActionExecutor::launchpadFallback() {
  if (!openLauncher(QStringLiteral("com.apple.launchpad.launcher"),
                    QStringLiteral("file:///System/Applications/Launchpad.app")))
    postKeyboardShortcut(KeyShortcut{118, 0, QStringLiteral("F4")});
}

bool ActionExecutor::openLauncher(const QString& bundleIdentifier, const QString& fixedUrl) {
  std::optional<QString> path = workspace_.applicationPath(bundleIdentifier);
  if (!path || path->isEmpty()) {
    // The fixed location counts only where the application is really installed;
    // elsewhere the key chord is the only thing that can still do something.
    const QString fixedPath = QUrl(fixedUrl).toLocalFile();
    if (!fixedPath.isEmpty() && QFileInfo::exists(fixedPath)) path = fixedPath;
  }
  if (!path || path->isEmpty()) return false;
  workspace_.openApplication(*path);
  return true;
}

void ActionExecutor::switchSpace(bool left) {
  const double now = clock_.now();
  if (now - lastSpaceSwitchTime_ < kSpaceSwitchGap) return;
  lastSpaceSwitchTime_ = now;

  const uint16_t key = left ? kLeftArrow : kRightArrow;
  auto postTwice = [this](const InputEvent& event) {
    post(event, EventTapLocation::hid);
    post(event, EventTapLocation::session);
  };
  postTwice(keyEvent(true, kControlKey, EventFlags::control, SourceState::hidSystem));
  later(0.015, [=, this] { postTwice(keyEvent(true, key, kControlNumericPad, SourceState::hidSystem)); });
  later(0.035, [=, this] { postTwice(keyEvent(false, key, kControlNumericPad, SourceState::hidSystem)); });
  later(0.05, [=, this] { postTwice(keyEvent(false, kControlKey, 0, SourceState::hidSystem)); });

  if (!scriptsAvailable_) return;
  // Captures only what outlives the executor: the platform's runner and the text.
  ScriptRunner& runner = scripts_;
  scriptQueue_->async([&runner, key] {
    const QString source = spaceScript(key);
    if (!runner.run(source)) runner.launchInterpreter(source);
  });
}

void ActionExecutor::postKeyboardShortcut(const KeyShortcut& shortcut) {
  uint64_t flags = shortcut.modifiers & EventFlags::modifierMask;
  if (shortcut.keyCode >= kLeftArrow && shortcut.keyCode <= kUpArrow) flags |= EventFlags::numericPad;
  const uint16_t keyCode = shortcut.keyCode;
  post(keyEvent(true, keyCode, flags, SourceState::combinedSession));
  later(kKeyUpDelay, [=, this] { post(keyEvent(false, keyCode, flags, SourceState::combinedSession)); });
}

void ActionExecutor::postControlKeyChord(uint16_t keyCode) {
  const SourceState state = SourceState::combinedSession;
  InputEvent controlDown = keyEvent(true, kControlKey, EventFlags::control, state);
  controlDown.setType(EventType::flagsChanged);
  post(controlDown);
  later(0.015, [=, this] { post(keyEvent(true, keyCode, kControlNumericPad, state)); });
  later(0.035, [=, this] { post(keyEvent(false, keyCode, kControlNumericPad, state)); });
  later(0.05, [=, this] {
    InputEvent controlUp = keyEvent(false, kControlKey, 0, state);
    controlUp.setType(EventType::flagsChanged);
    post(controlUp);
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

void ActionExecutor::postMiddleClick() {
  const QPointF at = poster_.pointerLocation().value_or(QPointF(0, 0));
  auto click = [at](EventType type) {
    InputEvent event(type, at);
    event.setIntegerField(EventField::eventSourceStateID, int64_t(SourceState::combinedSession));
    event.setIntegerField(EventField::mouseEventButtonNumber, 2);
    return event;
  };
  post(click(EventType::otherMouseDown));
  later(kMiddleClickUpDelay, [=, this] { post(click(EventType::otherMouseUp)); });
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
  main_.postAfter(seconds, std::move(fn), this);
}

}  // namespace corvane
