/*
 * Turns wheel events into key presses or system actions chosen by the region under the pointer.
 * handleScrollEvent tries a window region first, then the dock, then the menu bar, and reduces the
 * two wheel axes to one signed step. Tabs and video collect steps in an accumulator and send keys
 * through postKeystroke, while the menu bar and dock run one action per accepted event. Each
 * region keeps its own last-action time, so throttling one does not delay another.
 */
#include "engine/SemanticScrubManager.h"

#include "engine/ActionExecutor.h"
#include "model/ButtonAction.h"
#include "model/SettingsStore.h"
#include "platform/EventPoster.h"
#include "platform/InputEvent.h"
#include "platform/Platform.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr uint16_t kLeftBracket = 33;
constexpr uint16_t kRightBracket = 30;
constexpr uint16_t kLeftArrow = 123;
constexpr uint16_t kRightArrow = 124;
constexpr uint16_t kJKey = 38;
constexpr uint16_t kLKey = 37;
constexpr uint64_t kPreviousNextTabFlags = EventFlags::command | EventFlags::shift;

InputEvent keyEvent(bool down, uint16_t keyCode, uint64_t flags) {
  InputEvent event(down ? EventType::keyDown : EventType::keyUp, {}, flags);
  event.setIntegerField(EventField::keyboardEventKeycode, keyCode);
  event.setIntegerField(EventField::eventSourceUserData, kSyntheticEventTag);
  event.setIntegerField(EventField::eventSourceStateID, 0);  // combined session state
  return event;
}

}  // namespace

SemanticScrubManager::SemanticScrubManager(Platform& platform, SettingsStore& settings,
                                           ActionRunner runAction)
    : detector_(platform.windowList(), platform.workspace(), platform.accessibility(), platform.displays()),
      settings_(settings),
      runAction_(std::move(runAction)),
      poster_(platform.eventPoster()),
      main_(platform.mainScheduler()),
      clock_(platform.clock()) {
  // A text setting is the main thread's: the wheel route, on the input thread, reads its flag.
  videoModifier_.store(videoModifierFlag(), std::memory_order_relaxed);
  settings_.observe(SettingKey::videoScrubModifier, &context_,
                    [this] { videoModifier_.store(videoModifierFlag(), std::memory_order_relaxed); });
}

SemanticScrubManager::~SemanticScrubManager() = default;

SemanticScrubManager& SemanticScrubManager::shared() {
  // The runner looks up the executor when an action runs, so building the manager does not build
  // the executor.
  static SemanticScrubManager manager(
      Platform::current(), SettingsStore::shared(),
      [](const ButtonAction& action) { ActionExecutor::shared().executeAction(action); });
  return manager;
}

// Unrecognised text falls through to option; only "none" gives 0, which switches the modifier
// check off.
uint64_t SemanticScrubManager::videoModifierFlag() const {
  const QString modifier = settings_.videoScrubModifier();
  if (modifier == QLatin1String("none")) return 0;
  if (modifier == QLatin1String("shift")) return EventFlags::shift;
  if (modifier == QLatin1String("command")) return EventFlags::command;
  if (modifier == QLatin1String("control")) return EventFlags::control;
  return EventFlags::option;
}

bool SemanticScrubManager::handleScrollEvent(const InputEvent& event) {
  if (!settings_.semanticScrubEnabled()) return false;
  const QPointF location = event.location();
  std::optional<SemanticRegion> region = detector_.inspectWindowRegion(location);
  if (!region) {
    if (detector_.isPointInDock(location))
      region = SemanticRegion::dock();
    else if (detector_.isPointInMenuBar(location))
      region = SemanticRegion::menuBar();
    else {
      // Travel left from an earlier region is dropped, so it cannot count towards a later tab
      // switch or scrub.
      tabAccumulator_ = 0;
      videoAccumulator_ = 0;
      return false;
    }
  }

  const double v = double(event.integerField(EventField::scrollWheelEventDeltaAxis1));
  const double h = double(event.integerField(EventField::scrollWheelEventDeltaAxis2));
  // Past this point d is not zero, so the menu-bar and dock cases need only test its sign.
  if (v == 0 && h == 0) return false;
  double d;
  // The vertical axis wins when both moved: v = 1 with h = -3 gives d = 1, or -1 with
  // verticalInvert. A horizontal step is negated unless horizontalInvert is set.
  if (v != 0)
    d = settings_.verticalInvert() ? -v : v;
  else
    d = settings_.horizontalInvert() ? h : -h;

  const double now = clock_.now();
  const bool shift = event.flags() & EventFlags::shift;
  switch (region->kind) {
    case SemanticRegion::Kind::tabBar:
      if (!settings_.scrubTabBars()) return false;
      // Steps add up while the interval runs, yet one switch clears them all: after a switch at
      // 10.00, steps of +1 at 10.05 and 10.17 make 2 and send one keystroke.
      tabAccumulator_ += d;
      if (now - lastTabSwitchTime_ >= kTabInterval) {
        if (tabAccumulator_ >= 1) {
          postKeystroke(kLeftBracket, kPreviousNextTabFlags, region->pid);
          lastTabSwitchTime_ = now;
          tabAccumulator_ = 0;
        } else if (tabAccumulator_ <= -1) {
          postKeystroke(kRightBracket, kPreviousNextTabFlags, region->pid);
          lastTabSwitchTime_ = now;
          tabAccumulator_ = 0;
        }
      }
      return true;

    case SemanticRegion::Kind::videoPlayer: {
      if (!settings_.scrubVideoTimeline()) return false;
      const uint64_t required = videoModifier_.load(std::memory_order_relaxed);
      if (required && !(event.flags() & required)) return false;
      videoAccumulator_ += d;
      // The setting can only lengthen the wait: 0.02 is raised to 0.08, while 0.2 is kept.
      const double interval = std::max(settings_.scrubThrottleInterval(), kMinimumVideoInterval);
      if (now - lastVideoScrubTime_ < interval) return true;
      const uint64_t flags = EventFlags::numericPad | (shift ? EventFlags::shift : 0);
      // Opposite steps cancel: +1 held back by the throttle and then -1 leave 0, so no key is
      // sent.
      if (videoAccumulator_ >= 1 || videoAccumulator_ <= -1) {
        const bool forward = videoAccumulator_ >= 1;
        lastVideoScrubTime_ = now;
        videoAccumulator_ = 0;
        postKeystroke(forward ? kRightArrow : kLeftArrow, flags, region->pid);
        // Browser players skip ten seconds with L and J.
        if (region->inBrowser && shift) postKeystroke(forward ? kLKey : kJKey, 0, region->pid);
      }
      return true;
    }

    case SemanticRegion::Kind::menuBar:
      if (!settings_.scrubMenuBarVolume()) return false;
      // Throttled events are still swallowed. The size of d is ignored: 1 and 5 both give one
      // step.
      if (now - lastMenuBarScrubTime_ < kMenuBarInterval) return true;
      lastMenuBarScrubTime_ = now;
      if (shift && settings_.scrubMenuBarBrightnessShift())
        runAction_(
            ButtonAction::systemAction(d > 0 ? SystemAction::brightnessUp : SystemAction::brightnessDown));
      else
        runAction_(ButtonAction::systemAction(d > 0 ? SystemAction::volumeUp : SystemAction::volumeDown));
      return true;

    case SemanticRegion::Kind::dock:
      if (!settings_.scrubDockApps()) return false;
      if (now - lastDockScrubTime_ < kDockInterval) return true;
      lastDockScrubTime_ = now;
      runAction_(ButtonAction::systemAction(d > 0 ? SystemAction::switchAppWindows
                                                  : SystemAction::switchAppWindowsReverse));
      return true;
  }
  return false;
}

void SemanticScrubManager::postKeystroke(uint16_t keyCode, uint64_t flags, int32_t pid) {
  EventPoster* poster = &poster_;
  // Holds copies of the pointer and pid, because the release uses it after this function has
  // returned.
  auto post = [poster, pid](const InputEvent& event) {
    if (pid > 0)
      poster->postToProcess(pid, event);
    else
      poster->post(event, EventTapLocation::hid);
  };
  post(keyEvent(true, keyCode, flags));
  // The release repeats the flags of the press, so both halves describe the same key combination.
  main_.postAfter(
      kKeyUpDelay, [post, keyCode, flags] { post(keyEvent(false, keyCode, flags)); }, &context_);
}

}  // namespace corvane
