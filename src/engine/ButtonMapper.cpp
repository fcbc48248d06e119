#include "engine/ButtonMapper.h"

#include "engine/ActionExecutor.h"
#include "engine/DeviceManager.h"
#include "engine/EngineConsole.h"
#include "engine/EngineServices.h"
#include "engine/EngineStrand.h"
#include "engine/FrontmostApplication.h"
#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/EventPoster.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// A day: far beyond any threshold the settings offer, and a whole number of
// milliseconds any timer takes.
constexpr double kMaximumHoldSeconds = 86400;

bool isRealAction(const ButtonAction& action) {
  return action.kind() == ButtonAction::Kind::keyboardShortcut ||
         action.kind() == ButtonAction::Kind::systemAction;
}

bool isUsable(const std::optional<ButtonMapping>& mapping) {
  return mapping && mapping->isEnabled;
}

ButtonTrigger dragTrigger(double dx, double dy) {
  if (std::abs(dx) > std::abs(dy)) return dx < 0 ? ButtonTrigger::dragLeft : ButtonTrigger::dragRight;
  return dy < 0 ? ButtonTrigger::dragUp : ButtonTrigger::dragDown;  // ties count as vertical
}

}  // namespace

ButtonMapper::ButtonMapper(SettingsStore& settings, Platform& platform, ActionExecutor& executor,
                           EngineServices& services, QObject* parent)
    : QObject(parent),
      settings_(settings),
      executor_(executor),
      services_(services),
      clock_(platform.clock()),
      main_(platform.mainScheduler()),
      poster_(platform.eventPoster()),
      workspace_(platform.workspace()),
      holdTimers_(platform.makeTimerSource(QStringLiteral("com.corvane.holdtimers"))) {
  appCache_.reserve(16);
  settings_.observe(SettingKey::deviceOverrides, this, [this] { refreshKeypadSources(); });
  refreshKeypadSources();
}

ButtonMapper::~ButtonMapper() {
  EngineStrand::run([this] { resetAllButtonStates(); });
  holdTimers_.shutdown();  // before the members its tasks use go
}

ButtonMapper& ButtonMapper::shared() {
  static ButtonMapper instance(SettingsStore::shared(), Platform::current(), ActionExecutor::shared(),
                               EngineServices::shared());
  // A key names the device it came from; the device manager knows which connected device that is.
  static const bool wired = [] {
    DeviceManager& devices = DeviceManager::shared();
    instance.setKeySources([&devices] { return devices.keySources(); });
    QObject::connect(&devices, &DeviceManager::connectedDevicesChanged, &instance,
                     [] { instance.refreshKeypadSources(); });
    return true;
  }();
  Q_UNUSED(wired);
  return instance;
}

double ButtonMapper::holdTime() const {
  const double threshold = settings_.buttonHoldThreshold();
  if (!(threshold >= kMinimumHoldSeconds)) return kMinimumHoldSeconds;  // NaN too
  return std::min(threshold, kMaximumHoldSeconds);
}

// --- presses ---

ButtonMapper::Press* ButtonMapper::findPress(int64_t button) {
  for (Press& press : presses_)
    if (press.button == button) return &press;
  return nullptr;
}

const ButtonMapper::Press* ButtonMapper::findPress(int64_t button) const {
  return const_cast<ButtonMapper*>(this)->findPress(button);
}

void ButtonMapper::cancelHoldTimer(Press& press) {
  if (press.holdTimer) holdTimers_.cancel(press.holdTimer);
  press.holdTimer = 0;
}

void ButtonMapper::removePress(Press& press) {
  cancelHoldTimer(press);
  press = Press{};
  --heldCount_;
}

void ButtonMapper::purgeStaleHeldButtons() {
  if (heldCount_ == 0) return;
  const double now = clock_.now();
  for (Press& press : presses_) {
    if (press.button < 0 || !(now - press.downTime > kStalePressSeconds)) continue;
    engineConsoleLine(QStringLiteral("[Corvane Safety] Releasing stale held button %1 after safety timeout.")
                          .arg(press.button));
    PurgedPress& slot = purged_[static_cast<size_t>(&press - presses_.data())];
    slot = PurgedPress{press.button, press.downPassed};
    removePress(press);
  }
}

std::optional<ButtonMapper::PurgedPress> ButtonMapper::takePurged(int64_t button) {
  for (PurgedPress& slot : purged_) {
    if (slot.button != button) continue;
    const PurgedPress found = slot;
    slot = PurgedPress{};
    return found;
  }
  return std::nullopt;
}

void ButtonMapper::resetAllButtonStates() {
  for (Press& press : presses_)
    if (press.button >= 0) removePress(press);
  purged_.fill(PurgedPress{});
  heldCount_ = 0;
}

// --- mappings ---

const std::vector<ButtonMapper::AppMapping>* ButtonMapper::frontmostAppMappings() const {
  // With no exceptions at all the frontmost application is not asked for.
  std::shared_ptr<const std::vector<AppException>> list = settings_.exceptions.published();
  if (list->empty()) return nullptr;
  const AppException* exception = appException_.find(list, frontmostApplicationKey(workspace_));
  if (!exception || !exception->buttonMappings) return nullptr;
  if (list != appCacheList_ || exception != appCacheException_) {
    // Holding the list keeps `exception` (and the actions it owns) alive.
    appCacheList_ = std::move(list);
    appCacheException_ = exception;
    appCache_.clear();
    for (const auto& [key, action] : *exception->buttonMappings) {
      const std::optional<ButtonEvent> event = ButtonEvent::fromId(key);
      if (event) appCache_.push_back({*event, key == event->id(), &action});
    }
  }
  return &appCache_;
}

std::optional<ButtonMapping> ButtonMapper::lookupMapping(const ButtonEvent& event) const {
  if (event.buttonNumber < 2) return std::nullopt;
  if (const std::vector<AppMapping>* perApp = frontmostAppMappings()) {
    for (const AppMapping& mapping : *perApp)
      if (mapping.isExactId && mapping.event == event)
        return ButtonMapping{QUuid(), event, *mapping.action, true, false};
  }
  const std::shared_ptr<const std::vector<ButtonMapping>> global = settings_.buttonMappings.published();
  for (const ButtonMapping& mapping : *global)
    if (mapping.event == event) return mapping;
  return std::nullopt;
}

std::optional<ButtonMapping> ButtonMapper::findMapping(const ButtonEvent& event) const {
  std::optional<ButtonMapping> mapping = lookupMapping(event);
  if (mapping && mapping->id.isNull()) mapping->id = QUuid::createUuid();
  return mapping;
}

bool ButtonMapper::swallowsDown(int64_t button, EventModifiers modifiers) const {
  // Any trigger of this button with exactly these modifiers counts.
  if (const std::vector<AppMapping>* perApp = frontmostAppMappings()) {
    for (const AppMapping& mapping : *perApp)
      if (mapping.event.buttonNumber == button && mapping.event.modifiers == modifiers &&
          isRealAction(*mapping.action))
        return true;
  }
  const std::shared_ptr<const std::vector<ButtonMapping>> global = settings_.buttonMappings.published();
  for (const ButtonMapping& mapping : *global)
    if (mapping.event.buttonNumber == button && mapping.event.modifiers == modifiers && mapping.isEnabled &&
        !mapping.clickThrough)
      return true;
  return button == 4 && modifiers.isEmpty() && settings_.radialMenuEnabled();
}

void ButtonMapper::execute(const ButtonAction& action) {
  executor_.executeAction(action);
}

bool ButtonMapper::radialMenuVisible() const {
  return services_.radialMenu && services_.radialMenu->isOpen();
}

bool ButtonMapper::windowDialVisible() const {
  return services_.windowDial && services_.windowDial->isOpen();
}

// --- handlers ---

std::optional<InputEvent> ButtonMapper::handleButtonDown(int64_t buttonNumber, EventModifiers modifiers,
                                                         const InputEvent& event) {
  if (buttonNumber < 2) return event;
  takePurged(buttonNumber);  // a new press starts afresh
  Press* press = findPress(buttonNumber);
  if (press) {
    cancelHoldTimer(*press);  // a second down without an up starts the press afresh
  } else {
    press = findPress(-1);
    if (!press) return event;  // more buttons held than any mouse has
    ++heldCount_;
  }
  *press = Press{};
  press->button = buttonNumber;
  press->downTime = clock_.now();
  press->downPosition = event.location();
  press->modifiers = modifiers;
  press->downFlags = event.flags();
  // Captures fit std::function's inline buffer, so arming the timer adds no allocation of ours.
  press->holdTimer = holdTimers_.after(holdTime(), [this, buttonNumber] { handleHold(buttonNumber); });
  press->downPassed = !swallowsDown(buttonNumber, modifiers);
  if (press->downPassed) return event;
  return std::nullopt;
}

void ButtonMapper::handleHold(int64_t button) {
  Press* press = findPress(button);
  if (!press) return;
  press->holdTimer = 0;
  if (press->dragFired || press->scrolled) return;
  press->holdFired = true;
  const std::optional<ButtonMapping> mapping = lookupMapping({button, ButtonTrigger::hold, press->modifiers});
  if (isUsable(mapping)) {
    if (isRealAction(mapping->action)) execute(mapping->action);
    return;
  }
  if (press->modifiers.isEmpty() && button == 4 && settings_.radialMenuEnabled())
    execute(ButtonAction::systemAction(SystemAction::showRadialMenu));
}

DragHandlingResult ButtonMapper::handleDragEvent(const InputEvent& event) {
  purgeStaleHeldButtons();
  const QPointF location = event.location();
  if (radialMenuVisible()) {
    services_.radialMenu->updateCursorPosition(location);
    return DragHandlingResult::consume();
  }
  if (windowDialVisible()) {
    services_.windowDial->updateCursorPosition(location);
    return DragHandlingResult::consume();
  }
  if (heldCount_ == 0) return DragHandlingResult::notHandled();

  const EventModifiers modifiers = EventModifiers::fromCGEventFlags(event.flags());
  for (Press& press : presses_) {
    if (press.button < 2) continue;
    if (press.dragFired) return DragHandlingResult::consume();
    const double dx = location.x() - press.downPosition.x();
    const double dy = location.y() - press.downPosition.y();
    if (!(std::sqrt(dx * dx + dy * dy) >= kDragDistance)) continue;
    std::optional<ButtonMapping> mapping = lookupMapping({press.button, dragTrigger(dx, dy), modifiers});
    if (!isUsable(mapping)) mapping = lookupMapping({press.button, ButtonTrigger::drag, modifiers});
    if (!isUsable(mapping)) continue;
    cancelHoldTimer(press);
    press.dragFired = true;
    execute(mapping->action);
    return mapping->clickThrough ? DragHandlingResult::passEvent(event) : DragHandlingResult::consume();
  }
  return DragHandlingResult::notHandled();
}

std::optional<InputEvent> ButtonMapper::handleScrollEvent(const InputEvent& event) {
  const int64_t vertical = event.integerField(EventField::scrollWheelEventDeltaAxis1);
  const int64_t horizontal = event.integerField(EventField::scrollWheelEventDeltaAxis2);
  if (windowDialVisible()) {
    services_.windowDial->cycleFraction(vertical < 0);
    return std::nullopt;
  }
  if (heldCount_ == 0) return std::nullopt;
  ButtonTrigger trigger;
  if (vertical != 0)
    trigger = vertical > 0 ? ButtonTrigger::scrollUp : ButtonTrigger::scrollDown;
  else
    trigger = horizontal > 0 ? ButtonTrigger::scrollRight : ButtonTrigger::scrollLeft;
  const EventModifiers modifiers = EventModifiers::fromCGEventFlags(event.flags());
  for (Press& press : presses_) {
    if (press.button < 2) continue;
    cancelHoldTimer(press);
    press.scrolled = true;
    if (vertical == 0 && horizontal == 0) continue;
    const std::optional<ButtonMapping> mapping = lookupMapping({press.button, trigger, modifiers});
    if (isUsable(mapping)) {
      execute(mapping->action);
      break;
    }
  }
  return std::nullopt;
}

std::optional<InputEvent> ButtonMapper::handleButtonUp(int64_t buttonNumber, EventModifiers modifiers,
                                                       const InputEvent& event) {
  if (buttonNumber < 2) return event;
  Press* held = findPress(buttonNumber);
  if (!held) {
    // A release whose press was never seen is not ours to judge. One whose press was dropped as
    // stale still closes what that press opened, and stays swallowed when its down was.
    const std::optional<PurgedPress> purged = takePurged(buttonNumber);
    if (!purged) return event;
    bool dismissed = false;
    if (radialMenuVisible()) {
      services_.radialMenu->dismiss(true);
      dismissed = true;
    } else if (windowDialVisible()) {
      services_.windowDial->dismiss(true);
      dismissed = true;
    }
    if (dismissed || !purged->downPassed) return std::nullopt;
    return event;
  }
  const Press press = *held;
  removePress(*held);

  bool pass;
  if (radialMenuVisible()) {
    services_.radialMenu->dismiss(true);
    pass = false;
  } else if (windowDialVisible()) {
    services_.windowDial->dismiss(true);
    pass = false;
  } else if (press.dragFired || press.scrolled || press.holdFired) {
    pass = false;
  } else if (clock_.now() - press.downTime >= holdTime()) {
    pass = true;
  } else {
    const std::optional<ButtonMapping> mapping =
        lookupMapping({buttonNumber, ButtonTrigger::click, modifiers});
    if (!isUsable(mapping)) {
      pass = true;
    } else {
      execute(mapping->action);
      pass = mapping->clickThrough || mapping->action.kind() == ButtonAction::Kind::passThrough;
    }
  }

  // The application must see whole clicks: a down it saw gets its release, and
  // a release it would see alone comes with its down.
  if (press.downPassed) return event;
  if (pass) replayClick(press, event);
  return std::nullopt;
}

void ButtonMapper::replayClick(const Press& press, const InputEvent& up) {
  auto make = [&](EventType type, uint64_t flags) {
    InputEvent event(type, press.downPosition, flags);
    event.setIntegerField(EventField::mouseEventButtonNumber, press.button);
    event.setIntegerField(EventField::mouseEventClickState, 1);
    event.setIntegerField(EventField::eventSourceStateID, 0);  // combined session state
    event.setIntegerField(EventField::eventSourceUserData, kSyntheticEventTag);
    return event;
  };
  poster_.post(make(EventType::otherMouseDown, press.downFlags), EventTapLocation::hid);
  poster_.post(make(EventType::otherMouseUp, up.flags()), EventTapLocation::hid);
}

// --- MMO side keypad ---

bool ButtonMapper::isMMOKeypadActive() const {
  return keypadAny_;
}

void ButtonMapper::setKeySources(KeySources sources) {
  keySources_ = std::move(sources);
  refreshKeypadSources();
}

void ButtonMapper::refreshKeypadSources() {
  // Read here on the main thread, so the key route never touches the settings' map or the device
  // list, and allocates nothing.
  const auto overrides = settings_.deviceOverrides();
  const bool any = std::any_of(overrides.cbegin(), overrides.cend(),
                               [](const DeviceOverride& o) { return o.mmoKeypadEnabled; });
  std::vector<uint64_t> sources;
  if (keySources_) {
    for (const auto& [source, device] : keySources_()) {
      const auto it = overrides.constFind(device);
      if (it != overrides.constEnd() && it->mmoKeypadEnabled) sources.push_back(source);
    }
  }
  const bool known = bool(keySources_);
  EngineStrand::run([&] {
    keypadAny_ = any;
    keypadSourcesKnown_ = known;
    keypadSources_.swap(sources);  // the old table goes outside the strand, with `sources`
  });
}

bool ButtonMapper::isMMOKeypadSource(const InputEvent& keyEvent) const {
  const std::optional<uint64_t> source = keyEvent.sourceDeviceId();
  if (!source || !keypadSourcesKnown_) return keypadAny_;
  return std::find(keypadSources_.cbegin(), keypadSources_.cend(), *source) != keypadSources_.cend();
}

std::optional<int64_t> ButtonMapper::mmoButtonNumber(uint16_t keyCode) {
  // The number row, then the keypad, for buttons 5 to 16.
  struct Key {
    uint16_t keyCode;
    int64_t button;
  };
  static constexpr Key kKeys[] = {
      {18, 5},  {19, 6},  {20, 7},  {21, 8},  {23, 9},  {22, 10}, {26, 11}, {28, 12}, {25, 13},
      {29, 14}, {27, 15}, {24, 16}, {83, 5},  {84, 6},  {85, 7},  {86, 8},  {87, 9},  {88, 10},
      {89, 11}, {91, 12}, {92, 13}, {82, 14}, {78, 15}, {69, 16}, {81, 16},
  };
  for (const Key& key : kKeys)
    if (key.keyCode == keyCode) return key.button;
  return std::nullopt;
}

bool ButtonMapper::handleMMOKey(const InputEvent& keyEvent) {
  const std::optional<int64_t> button =
      mmoButtonNumber(static_cast<uint16_t>(keyEvent.integerField(EventField::keyboardEventKeycode)));
  if (!button || !isMMOKeypadSource(keyEvent)) return false;
  const std::optional<ButtonMapping> mapping =
      lookupMapping({*button, ButtonTrigger::click, EventModifiers()});
  if (!isUsable(mapping)) return false;
  execute(mapping->action);  // whatever its kind, the key is taken
  return true;
}

}  // namespace corvane
