#pragma once

#include "engine/DragHandlingResult.h"
#include "engine/EngineTimers.h"
#include "model/ButtonEvent.h"
#include "model/ButtonMapping.h"
#include "model/EventModifiers.h"
#include "model/ExceptionLookup.h"
#include "platform/InputEvent.h"
#include "platform/MainScheduler.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class ActionExecutor;
class Clock;
class EventPoster;
class Platform;
class SettingsStore;
class Workspace;
struct AppException;
struct EngineServices;

// Turns presses of the extra mouse buttons (numbers 2 and up) into actions: a
// click, a hold, a drag (any way or one of four) or a wheel turn while held, each
// with modifier keys, looked up in the frontmost application's exception first
// and then in the global list. A hold of button 4 opens the radial menu, and
// while the menu or the window dial is open the held button steers it.
//
// A press whose down reached the application always gets its release there too,
// and a swallowed down is never followed by a lone release: the click is replayed
// as a tagged down and up instead. Called by the thread that decides events (the
// main or the input thread) under the engine's strand; its hold timers fire under
// the strand on a timer thread of their own, so a busy main thread delays no hold.
// What it asks of the overlays goes to the main thread. Per-event calls allocate
// nothing of their own (actions are handed to the executor).
class ButtonMapper : public QObject {
  Q_OBJECT
 public:
  ButtonMapper(SettingsStore& settings, Platform& platform, ActionExecutor& executor,
               EngineServices& services, QObject* parent = nullptr);
  ~ButtonMapper() override;

  static ButtonMapper& shared();

  // Other-button down and up: the event to pass on, or nothing to swallow it.
  std::optional<InputEvent> handleButtonDown(int64_t buttonNumber, EventModifiers modifiers,
                                             const InputEvent& event);
  std::optional<InputEvent> handleButtonUp(int64_t buttonNumber, EventModifiers modifiers,
                                           const InputEvent& event);
  // An other-button drag, or a pointer move while a button is held. Calling it
  // twice for the same event changes nothing the second time.
  DragHandlingResult handleDragEvent(const InputEvent& event);
  // A wheel event while a button is held: fires a scroll chord or steps the
  // window dial. Always nothing: the dispatcher goes on with the wheel event.
  std::optional<InputEvent> handleScrollEvent(const InputEvent& event);

  // The mapping that applies to an event: the frontmost application's (with a
  // fresh id, enabled, no click-through), else the first global one of that
  // slot, enabled or not. Nothing for buttons 0 and 1.
  std::optional<ButtonMapping> findMapping(const ButtonEvent& event) const;
  // findMapping() without the fresh id (an application's mapping has a null one): for the event
  // path, which needs only the action and must not draw on the system's random source per key.
  std::optional<ButtonMapping> lookupMapping(const ButtonEvent& event) const;

  // Forgets presses held for more than kStalePressSeconds.
  void purgeStaleHeldButtons();
  // Cancels every hold timer and forgets every press.
  void resetAllButtonStates();
  // Some button is held (the dispatcher's test before drag and wheel routes).
  bool hasHeldButtons() const { return heldCount_ > 0; }
  bool isHeld(int64_t buttonNumber) const { return findPress(buttonNumber) != nullptr; }

  // --- MMO side keypad ---
  // Some device override has its keypad translation on.
  bool isMMOKeypadActive() const;
  // The button number a number-row or keypad key stands for, if any.
  static std::optional<int64_t> mmoButtonNumber(uint16_t keyCode);
  // The connected pointing devices' key sources (the N an event names as its source) with the
  // override key of the device each belongs to. Wired by the device manager.
  using KeySources = std::function<std::vector<std::pair<uint64_t, QString>>()>;
  // Main thread; reads the sources at once.
  void setKeySources(KeySources sources);
  // Reads the device overrides and the connected devices again, into the table the key route
  // reads under the strand on any thread. Main thread, on a change of either.
  void refreshKeypadSources();
  // Whether a key event is translated: it came from a connected device whose
  // override enables the keypad; when the event or the sources cannot name its
  // source, whether any override enables it. Under the strand, on any thread.
  bool isMMOKeypadSource(const InputEvent& keyEvent) const;
  // The keypad step of the key route: true when the key stands for a button
  // whose click mapping (no modifiers) is enabled; that action then runs and
  // the key is to be swallowed. Any other key is left for the function keys.
  bool handleMMOKey(const InputEvent& keyEvent);

  // The hold time: buttonHoldThreshold, at least kMinimumHoldSeconds.
  double holdTime() const;

  static constexpr double kMinimumHoldSeconds = 0.15;
  static constexpr double kStalePressSeconds = 6.0;
  static constexpr double kDragDistance = 10.0;
  // Button numbers the platform reports fit in 0…31.
  static constexpr int kMaxPresses = 32;

 private:
  struct Press {
    int64_t button = -1;
    double downTime = 0;
    QPointF downPosition;
    EventModifiers modifiers;  // at the down, for the hold
    uint64_t downFlags = 0;
    bool dragFired = false;
    bool scrolled = false;
    bool holdFired = false;
    bool downPassed = false;
    EngineTimers::TimerId holdTimer = 0;
  };
  // One readable key of the frontmost application's button table.
  struct AppMapping {
    ButtonEvent event;
    bool isExactId = false;  // the key is the event's own id, not an older form
    const ButtonAction* action = nullptr;
  };

  Press* findPress(int64_t button);
  const Press* findPress(int64_t button) const;
  void removePress(Press& press);
  void cancelHoldTimer(Press& press);
  void handleHold(int64_t button);
  bool swallowsDown(int64_t button, EventModifiers modifiers) const;
  const std::vector<AppMapping>* frontmostAppMappings() const;
  void execute(const ButtonAction& action);
  void replayClick(const Press& press, const InputEvent& up);
  // Open as the engine decided (a queued show counts).
  bool radialMenuVisible() const;
  bool windowDialVisible() const;

  SettingsStore& settings_;
  ActionExecutor& executor_;
  EngineServices& services_;
  const Clock& clock_;
  MainScheduler& main_;
  EventPoster& poster_;
  const Workspace& workspace_;
  KeySources keySources_;
  // What refreshKeypadSources() read; under the strand.
  bool keypadAny_ = false;
  bool keypadSourcesKnown_ = false;
  std::vector<uint64_t> keypadSources_;
  EngineTimers holdTimers_;

  std::array<Press, kMaxPresses> presses_{};
  int heldCount_ = 0;
  // Presses dropped as stale, so that their late release still ends an open menu or dial and a
  // release whose down was swallowed is swallowed too.
  struct PurgedPress {
    int64_t button = -1;
    bool downPassed = false;
  };
  std::array<PurgedPress, kMaxPresses> purged_{};
  std::optional<PurgedPress> takePurged(int64_t button);

  // The parsed button table of the frontmost application's exception, rebuilt
  // only when the exception or the list holding it changes.
  mutable ExceptionLookup appException_;
  mutable std::shared_ptr<const std::vector<AppException>> appCacheList_;
  mutable const AppException* appCacheException_ = nullptr;
  mutable std::vector<AppMapping> appCache_;
};

}  // namespace corvane
