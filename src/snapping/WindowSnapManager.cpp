/*
 * Finds the window of another application, has WindowSnapGeometry compute its new frame and writes
 * that frame through the accessibility service. Frames are read in global y-down space, handled in
 * the y-up space and turned back in applyFrame, which queues the writes on the serial snap queue.
 * The remembered frames and the last active pid have no lock and belong to the calling thread. The
 * running animation is shared with the queue, so its pointer is guarded by `animationLock_`. A new
 * write first cancels the animation before it.
 */
#include "snapping/WindowSnapManager.h"

#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"
#include "snapping/WindowSnapGeometry.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace corvane {

// One running snap animation. Its fields other than the ids are touched on the
// snap queue only.
struct WindowSnapManager::Animation {
  AccessibilityElement element;
  // Start and target are in global y-down space, as setAXFrame expects.
  QRectF start;
  QRectF target;
  int steps = 0;
  int counter = 0;
  // The ids are atomic because applyFrame stores them while the queue may already be running
  // ticks, and both cancelAnimation and the last tick read them.
  std::atomic<WorkQueue::TaskId> firstTick{0};
  std::atomic<WorkQueue::TaskId> repeat{0};
  // Set by cancelAnimation or by the last tick. A tick checks it before writing, so one that is
  // already queued does nothing.
  std::atomic<bool> cancelled{false};
};

namespace {

// Beyond this an animation is no longer a snap; it also keeps the step count finite.
constexpr int kMaximumSteps = 60 * 60;

}  // namespace

WindowSnapManager& WindowSnapManager::shared() {
  // Created on first use and never deleted, so it stays usable while other static objects are
  // destroyed at exit.
  static WindowSnapManager* instance = new WindowSnapManager(Platform::current(), SettingsStore::shared());
  return *instance;
}

WindowSnapManager::WindowSnapManager(Platform& platform, SettingsStore& settings)
    : platform_(platform),
      settings_(settings),
      accessibility_(platform.accessibility()),
      displays_(platform.displays()),
      workspace_(platform.workspace()),
      windowList_(platform.windowList()),
      snapQueue_(platform.makeWorkQueue(kQueueLabel)) {
  // A process that ends takes its remembered frames along, so a later process
  // reusing its pid never restores to a stranger's frame.
  connect(&workspace_, &Workspace::applicationTerminated, this, [this](const RunningApplication& app) {
    std::erase_if(unscaledFrames_, [&](const auto& entry) { return entry.first.pid == app.pid; });
  });
}

WindowSnapManager::~WindowSnapManager() {
  cancelAnimation();
  // A tick under way still takes `animationLock_` and cancels on the queue: it
  // finishes before any member goes.
  snapQueue_->shutdown();
}

bool WindowSnapManager::isOwnApplication(const RunningApplication& app) const {
  if (app.pid == workspace_.currentProcessId()) return true;
  // Without a bundle identifier only the pid can tell, so such an application counts as foreign.
  if (app.bundleIdentifier.isEmpty()) return false;
  return app.bundleIdentifier == kOwnBundleIdentifier || app.bundleIdentifier.startsWith("com.corvane");
}

void WindowSnapManager::recordActiveApplication() {
  const std::optional<RunningApplication> front = workspace_.frontmostApplication();
  // While one of our own windows is in front, the earlier pid is kept; getFocusedWindow falls back
  // on it to reach the application used before.
  if (!front || isOwnApplication(*front)) return;
  lastActiveAppPID_ = front->pid;
}

std::optional<RunningApplication> WindowSnapManager::findTopmostNonCorvApplication() const {
  std::vector<WindowInfo> windows;
  if (!windowList_.copyOnScreenWindows(windows)) return std::nullopt;
  const int32_t own = workspace_.currentProcessId();
  for (const WindowInfo& w : windows) {
    // The first entry to pass every test wins, so the order of the list decides. The negated
    // comparisons also reject NaN, and the cheap tests come before the process lookup.
    if (w.layer != 0 || !w.ownerPid || *w.ownerPid == own || !(w.alpha > 0.1)) continue;
    if (!w.bounds || !(w.bounds->width() > 50) || !(w.bounds->height() > 50)) continue;
    const std::optional<RunningApplication> app = workspace_.runningApplication(*w.ownerPid);
    if (!app || app->isTerminated || app->activationPolicy != AppActivationPolicy::regular) continue;
    if (app->bundleIdentifier.startsWith("com.corvane")) continue;
    return app;
  }
  return std::nullopt;
}

double WindowSnapManager::primaryHeight() const {
  return displays_.primaryHeight(WindowSnapGeometry::kFallbackPrimaryScreenHeight);
}

std::optional<WindowSnapManager::FocusedWindow> WindowSnapManager::getFocusedWindow() {
  // Choose the application.
  const std::optional<RunningApplication> front = workspace_.frontmostApplication();
  // Three choices in order: the frontmost application if it is foreign, the last remembered one if
  // it still runs, then the owner of the first suitable window on screen.
  std::optional<RunningApplication> chosen;
  if (front && !isOwnApplication(*front)) {
    chosen = front;
    lastActiveAppPID_ = front->pid;
  } else if (lastActiveAppPID_) {
    const std::optional<RunningApplication> last = workspace_.runningApplication(*lastActiveAppPID_);
    if (last && !last->isTerminated) chosen = last;
  }
  if (!chosen) chosen = findTopmostNonCorvApplication();
  if (!chosen) return std::nullopt;
  const int32_t pid = chosen->pid;

  // The chosen application is not in front, for instance because one of ours is, so it is brought
  // forward.
  if (!front || front->pid != pid) workspace_.activate(pid, true);

  // Read its window.
  std::optional<AccessibilityElement> window = accessibility_.focusedWindow(pid, kMessagingTimeout);
  if (!window) window = accessibility_.mainWindow(pid, kMessagingTimeout);
  if (!window) {
    const auto all = accessibility_.windows(pid, kMessagingTimeout);
    if (all && !all->isEmpty()) window = all->first();
  }
  if (!window || window->isApplication()) return std::nullopt;

  const QPointF position = accessibility_.position(*window, kMessagingTimeout).value_or(QPointF());
  const QSizeF size = accessibility_.size(*window, kMessagingTimeout).value_or(QSizeF());
  const QList<DisplayInfo> all = displays_.displays();
  // The first display's height flips the window and every display alike, so their rectangles can
  // be compared in one space.
  const double h =
      all.isEmpty() ? WindowSnapGeometry::kFallbackPrimaryScreenHeight : all.first().frame.height();
  const QRectF frame = WindowSnapGeometry::axToCocoa(QRectF(position, size), h);

  std::optional<DisplayInfo> screen;
  for (const DisplayInfo& d : all) {
    if (WindowSnapGeometry::containsHalfOpen(WindowSnapGeometry::axToCocoa(d.frame, h), frame.center())) {
      screen = d;
      break;
    }
  }
  // The centre lies on no display, as with a window dragged mostly off an edge: the first display
  // with any overlap is taken, not the one with the largest.
  if (!screen) {
    for (const DisplayInfo& d : all) {
      if (WindowSnapGeometry::intersectionArea(WindowSnapGeometry::axToCocoa(d.frame, h), frame) > 0) {
        screen = d;
        break;
      }
    }
  }
  if (!screen) screen = displays_.mainDisplay();
  return FocusedWindow{*window, pid, frame, screen.value_or(DisplayInfo{})};
}

std::optional<QRectF> WindowSnapManager::unscaledFrame(AccessibilityElement window) const {
  const auto it = unscaledFrames_.find({window.pid, window.window});
  if (it == unscaledFrames_.end()) return std::nullopt;
  return it->second;
}

void WindowSnapManager::forgetWindowsThatAreGone(int32_t pid) {
  // Entries of processes that ended without our hearing of it.
  std::erase_if(unscaledFrames_, [&](const auto& entry) {
    const auto app = workspace_.runningApplication(entry.first.pid);
    return !app || app->isTerminated;
  });
  // Closed windows of this application, when its window list can be read.
  const bool hasEntries = std::any_of(unscaledFrames_.begin(), unscaledFrames_.end(),
                                      [&](const auto& entry) { return entry.first.pid == pid; });
  // Saves the accessibility query when there is nothing to drop.
  if (!hasEntries) return;
  const auto windows = accessibility_.windows(pid, kMessagingTimeout);
  // An unreadable list does not show that windows were closed, so the entries stay. A list that is
  // read but empty drops them all.
  if (!windows) return;
  QSet<uint64_t> open;
  for (const AccessibilityElement& w : *windows) open.insert(w.window);
  std::erase_if(unscaledFrames_, [&](const auto& entry) {
    return entry.first.pid == pid && !open.contains(entry.first.window);
  });
}

void WindowSnapManager::snapFocusedWindow(WindowSnapTarget target, SnapFraction fraction) {
  const std::optional<FocusedWindow> focused = getFocusedWindow();
  if (!focused) return;
  forgetWindowsThatAreGone(focused->pid);

  const ElementKey key{focused->element.pid, focused->element.window};
  // Only the first snap stores a frame. A window 800 wide that is snapped left and then right
  // still restores to 800, not to the left half.
  if (target != WindowSnapTarget::restore && !unscaledFrames_.contains(key))
    unscaledFrames_[key] = focused->frame;

  const double margin = settings_.windowSnapOuterMargin();
  const double gap = settings_.windowSnapInnerGap();
  const double h = primaryHeight();
  const QRectF visible = WindowSnapGeometry::axToCocoa(focused->screen.visibleFrame, h);

  QRectF frame;
  if (target == WindowSnapTarget::restore) {
    const auto it = unscaledFrames_.find(key);
    if (it != unscaledFrames_.end()) {
      frame = it->second;
      // Dropping the entry lets the next snap remember the window's frame afresh.
      unscaledFrames_.erase(it);
    } else {
      frame = focused->frame;
    }
  } else {
    const auto it = unscaledFrames_.find(key);
    frame = WindowSnapGeometry::calculateFrame(
        target, fraction, visible, margin, gap, focused->frame,
        it != unscaledFrames_.end() ? std::optional(it->second) : std::nullopt);
  }
  applyFrame(focused->element, focused->frame, frame, h, settings_.windowSnapAnimate(),
             settings_.windowSnapAnimationDuration());
}

// Moves the focused window to a neighbouring display without touching the remembered frames, so a
// later restore still returns to the frame from before the first snap, even on another display.
void WindowSnapManager::throwFocusedWindow(bool next) {
  const std::optional<FocusedWindow> focused = getFocusedWindow();
  if (!focused) return;
  const QList<DisplayInfo> all = displays_.displays();
  const double h =
      all.isEmpty() ? WindowSnapGeometry::kFallbackPrimaryScreenHeight : all.first().frame.height();
  std::vector<SnapScreen> screens;
  screens.reserve(all.size());
  for (const DisplayInfo& d : all) {
    screens.push_back(
        {WindowSnapGeometry::axToCocoa(d.frame, h), WindowSnapGeometry::axToCocoa(d.visibleFrame, h)});
  }
  const auto result = WindowSnapGeometry::calculateAdjacentDisplayFrame(focused->frame, screens, next,
                                                                        settings_.windowSnapOuterMargin());
  if (!result) return;
  applyFrame(focused->element, focused->frame, result->targetFrame, h, settings_.windowSnapAnimate(),
             settings_.windowSnapAnimationDuration());
}

// Works out 60 steps per second, rounded down and held between 6 and kMaximumSteps: 0.25 s gives
// 15, 0.05 s gives 3 and so 6, and 100 s gives 6000 and so 3600. Infinity also ends at 3600.
int WindowSnapManager::animationSteps(double duration) {
  const double steps = std::floor(60.0 * duration);
  if (!(steps > 6)) return 6;  // also NaN
  return steps >= kMaximumSteps ? kMaximumSteps : static_cast<int>(steps);
}

bool WindowSnapManager::isAnimating() const {
  std::lock_guard lock(animationLock_);
  return activeAnimation_ != nullptr;
}

void WindowSnapManager::cancelAnimation() {
  std::shared_ptr<Animation> running;
  {
    std::lock_guard lock(animationLock_);
    // Only the pointer is taken under the lock. The queue is called after its release, so a last
    // tick waiting for the lock is not held up by the cancelling.
    running = std::move(activeAnimation_);
    activeAnimation_.reset();
  }
  if (!running) return;
  // The flag goes first: it stops a tick that cancelling its id no longer catches. The window
  // stays where the last write left it.
  running->cancelled = true;
  snapQueue_->cancel(running->firstTick);
  snapQueue_->cancel(running->repeat);
}

void WindowSnapManager::setAXFrame(AccessibilityService& accessibility, AccessibilityElement element,
                                   const QRectF& axRect) {
  // Position, size, then position again: an application that clamps the size to its
  // screen can shift the window while resizing.
  accessibility.setPosition(element, axRect.topLeft(), kMessagingTimeout);
  accessibility.setSize(element, axRect.size(), kMessagingTimeout);
  accessibility.setPosition(element, axRect.topLeft(), kMessagingTimeout);
}

void WindowSnapManager::applyFrame(AccessibilityElement element, const QRectF& from, const QRectF& to,
                                   double primaryHeight, bool animated, double duration) {
  cancelAnimation();
  const QRectF target = WindowSnapGeometry::cocoaToAX(to, primaryHeight);
  AccessibilityService* accessibility = &accessibility_;

  // The negated test sends NaN, zero and negative durations here too. The write still goes through
  // the queue, so it lands after a tick that is under way and has the last word.
  if (!animated || !(duration > 0.04)) {
    snapQueue_->async([accessibility, element, target] { setAXFrame(*accessibility, element, target); });
    return;
  }

  auto animation = std::make_shared<Animation>();
  animation->element = element;
  animation->start = WindowSnapGeometry::cocoaToAX(from, primaryHeight);
  animation->target = target;
  animation->steps = animationSteps(duration);
  // A duration of 0.25 s gives 15 steps of about 0.0167 s. An infinite one has no usable quotient
  // and runs its 3600 steps at 60 per second.
  const double interval = std::isfinite(duration) ? duration / animation->steps : 1.0 / 60.0;

  // The ticks hold the animation weakly, so the copies kept by the queue do not keep it alive once
  // `activeAnimation_` lets go of it.
  const std::weak_ptr<Animation> weakAnimation = animation;
  auto tick = [this, accessibility, weakAnimation] {
    const std::shared_ptr<Animation> a = weakAnimation.lock();
    if (!a || a->cancelled) return;
    a->counter += 1;
    const double t = std::min(double(a->counter) / a->steps, 1.0);
    // Fast at first, slow at the end: at step 5 of 15, t is 1/3 and e is 1 - (2/3)^3, about 0.70
    // of the way.
    const double e = 1 - std::pow(1 - t, 3);  // ease-out cubic
    auto lerp = [e](double s, double g) { return s + (g - s) * e; };
    const QRectF& s = a->start;
    const QRectF& g = a->target;
    setAXFrame(*accessibility, a->element,
               QRectF(lerp(s.x(), g.x()), lerp(s.y(), g.y()), lerp(s.width(), g.width()),
                      lerp(s.height(), g.height())));
    if (t < 1) return;
    // The flag ends the animation even if a further repeat is already queued when its id is
    // cancelled.
    a->cancelled = true;
    snapQueue_->cancel(a->repeat);
    {
      std::lock_guard lock(animationLock_);
      // A newer applyFrame may have put its own animation here meanwhile, which must not be
      // cleared.
      if (activeAnimation_ == a) activeAnimation_.reset();
    }
    // Writes the exact target, free of rounding from the interpolation.
    setAXFrame(*accessibility, a->element, a->target);
  };

  {
    // Published before the first tick is queued, so that the last tick finds it to clear and
    // cancelAnimation can reach it.
    std::lock_guard lock(animationLock_);
    activeAnimation_ = animation;
  }
  // First tick at once, then one every interval.
  animation->firstTick = snapQueue_->async(tick);
  animation->repeat = snapQueue_->repeatEvery(interval, tick);
}

}  // namespace corvane
