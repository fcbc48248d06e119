/*
 * Holds the state of a radial window dial from its opening to the snap request that ends it.
 * show() resets the state and presents the dial, pointer positions then select a sector, and each
 * change of sector, fraction or centre action refreshes the preview. Closing copies the choice,
 * clears the state and posts the snap. Calls that may come from other threads pass through
 * inTurn() or the pointer hand-off, so the state itself changes on the main thread and in the
 * order of the calls.
 */
#include "snapping/WindowRadialDialManager.h"

#include "engine/EngineStrand.h"
#include "model/SettingsStore.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "snapping/RadialOverlayInput.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowRadialDialPresenter.h"
#include "snapping/WindowSnapGeometry.h"
#include "snapping/WindowSnapManager.h"

#include <QPointer>

#include <cmath>
#include <numbers>

namespace corvane {

WindowRadialDialManager& WindowRadialDialManager::shared() {
  // The static holds a pointer, so no destructor runs for the instance at program exit.
  static WindowRadialDialManager* instance =
      new WindowRadialDialManager(SettingsStore::shared(), WindowSnapManager::shared(),
                                  SnapPreviewPanel::shared(), Platform::current().mainScheduler());
  return *instance;
}

WindowRadialDialManager::WindowRadialDialManager(SettingsStore& settings, WindowSnapManager& snapManager,
                                                 SnapPreviewPanel& preview, MainScheduler& mainScheduler,
                                                 QObject* parent)
    : QObject(parent),
      settings_(settings),
      snapManager_(snapManager),
      preview_(preview),
      mainScheduler_(mainScheduler),
      cursor_(mainScheduler, this, [this](QPointF point) { moveCursor(point); }) {}

WindowSnapTarget WindowRadialDialManager::nextCenterAction(WindowSnapTarget action) {
  switch (action) {
    case WindowSnapTarget::maximize:
      return WindowSnapTarget::almostMaximize;
    case WindowSnapTarget::almostMaximize:
      return WindowSnapTarget::center;
    case WindowSnapTarget::center:
      return WindowSnapTarget::restore;
    default:
      return WindowSnapTarget::maximize;
  }
}

// atan2 yields negative angles for points above the centre, and these are shifted by a full turn:
// (0, 10) gives 90, while (0, -10) gives -90 and becomes 270. A zero offset gives 0.
double WindowRadialDialManager::angleDegrees(double dx, double dy) {
  const double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  return a < 0 ? a + 360 : a;
}

std::optional<QString> WindowRadialDialManager::previewSubtitle(WindowSnapTarget target,
                                                                SnapFraction fraction) {
  switch (target) {
    case WindowSnapTarget::maximize:
    case WindowSnapTarget::almostMaximize:
    case WindowSnapTarget::center:
    case WindowSnapTarget::restore:
      return std::nullopt;
    default:
      return displayTitle(fraction) + QStringLiteral(" width/height \u2022 Scroll to cycle");
  }
}

bool WindowRadialDialManager::isPanelVisible() const {
  return presenter_ && presenter_->isDialPanelVisible();
}

// Both ways out hand the value from showStarts() back to showEnded(), together with whether the
// dial is now open; a show refused because the dial is already up therefore still reports it as
// open. The choices are reset before visibility is announced, so listeners never see those of the
// previous session.
void WindowRadialDialManager::show(QPointF point) {
  const bool announced = open_.showStarts();
  if (isVisible_ || !settings_.windowSnappingEnabled()) {
    open_.showEnded(announced, isVisible_);
    return;
  }
  // The window acted on is that of the application frontmost before the dial appeared.
  snapManager_.recordActiveApplication();
  setCenterPoint(point);
  setHighlightedSector(std::nullopt);
  setCurrentFraction(SnapFraction::half);
  setCenterAction(WindowSnapTarget::maximize);
  setCursor({0, 0}, 0, 0);
  setIsVisible(true);
  open_.showEnded(announced, true);
  if (presenter_) presenter_->showDial(point);
}

void WindowRadialDialManager::inTurn(std::function<void()> work) {
  // Being on the main thread is not enough to run at once. If a show is still queued, a dismiss
  // run now would find the dial invisible and do nothing, and the show would then open a dial that
  // nobody closes. The flush applies the latest waiting position first, so the work acts on the
  // sector the pointer had reached.
  if (EngineStrand::onMainThread() && !open_.showPending()) {
    cursor_.flush();
    work();
    return;
  }
  mainScheduler_.post(
      [this, work = std::move(work)] {
        cursor_.flush();
        work();
      },
      this);
}

void WindowRadialDialManager::updateCursorPosition(QPointF point) {
  // What closed the dial chose its sector: a later position changes nothing.
  if (!open_.isOpen()) return;
  if (EngineStrand::onMainThread())
    moveCursor(point);
  else
    cursor_.post(point);
}

void WindowRadialDialManager::cycleFraction(bool next) {
  inTurn([this, next] { stepFraction(next); });
}

// The order matters: presses are held and the dial is marked as closing at once on the calling
// thread, while the actual close may wait its turn. The hold is released after close(), even when
// close() finds nothing to do, so held presses are not left waiting.
void WindowRadialDialManager::dismiss(bool execute) {
  // A click right after the dial belongs to the window below it.
  const uint64_t hold = presenter_ ? presenter_->holdPresses() : 0;
  open_.willDismiss();
  inTurn([this, execute, hold] {
    close(execute);
    if (presenter_) presenter_->releasePresses(hold);
  });
}

// The return value comes from the decision alone, so the caller knows at once whether to swallow
// the key even if the command is still queued.
bool WindowRadialDialManager::answerKey(const InputEvent& keyDown) {
  // The keys the panel answers when they reach it, as it would answer them.
  const RadialInputDecision decision = RadialOverlayInput::dialLocal(keyDown);
  switch (decision.command) {
    case RadialInputCommand::cancel:
      dismiss(false);
      break;
    case RadialInputCommand::perform:
      dismiss(true);
      break;
    case RadialInputCommand::cycleCenterAction:
      cycleCenterAction();
      break;
    default:
      break;  // other keys go on to the application
  }
  return decision.swallow;
}

// With the centre at (500, 400) and the pointer at (530, 440), the offset is (30, 40), the
// distance 50 and the angle about 53 degrees. The cursor values follow every move, but the preview
// is recomputed only when the sector changes. Returning to the dead zone clears the sector and
// gives no haptic tick.
void WindowRadialDialManager::moveCursor(QPointF point) {
  if (!isVisible_) return;
  const double dx = point.x() - centerPoint_.x();
  const double dy = point.y() - centerPoint_.y();
  setCursor({dx, dy}, std::hypot(dx, dy), angleDegrees(dx, dy));
  const std::optional<WindowSnapTarget> sector = WindowSnapGeometry::sector(dx, dy, kDeadZoneRadius);
  if (sector == highlightedSector_) return;
  setHighlightedSector(sector);
  if (sector && presenter_) presenter_->performAlignmentHaptic();
  updateSnapPreview();
}

void WindowRadialDialManager::stepFraction(bool next) {
  if (!isVisible_ || !highlightedSector_) return;
  // The parameter hides the function of the same name, hence the qualified call. Without a
  // highlighted sector the fraction stays as it is.
  setCurrentFraction(next ? corvane::next(currentFraction_) : previous(currentFraction_));
  updateSnapPreview();
}

void WindowRadialDialManager::cycleCenterAction() {
  inTurn([this] { stepCenterAction(); });
}

// While a sector is highlighted the preview keeps showing that sector; the new centre action shows
// once the pointer is back in the middle.
void WindowRadialDialManager::stepCenterAction() {
  setCenterAction(nextCenterAction(centerAction_));
  updateSnapPreview();
}

// The target and fraction are copied before the resets below wipe them. A second close returns at
// the visibility test, so two dismissals in a row request one snap at most. The centre action
// stands in only when the dial is to execute and no sector is highlighted.
void WindowRadialDialManager::close(bool execute) {
  if (!isVisible_) return;
  std::optional<WindowSnapTarget> target = highlightedSector_;
  if (!target && execute) target = centerAction_;
  const SnapFraction fraction = currentFraction_;

  setIsVisible(false);
  setHighlightedSector(std::nullopt);
  setCursor({0, 0}, 0, 0);
  preview_.hide();
  if (presenter_) presenter_->hideDial();

  if (execute && target) {
    // After the event handler that dismissed the dial has returned.
    QPointer<WindowSnapManager> snapManager(&snapManager_);
    mainScheduler_.post(
        [snapManager, target = *target, fraction] {
          if (snapManager) snapManager->snapFocusedWindow(target, fraction);
        },
        this);
  }
}

// A highlighted sector takes precedence over the centre action, the same choice close() makes when
// executing. With no focused window there is nothing to measure, so an earlier preview is taken
// down.
void WindowRadialDialManager::updateSnapPreview() {
  const std::optional<WindowSnapManager::FocusedWindow> window = snapManager_.getFocusedWindow();
  if (!window) {
    preview_.hide();
    return;
  }
  const WindowSnapTarget target = highlightedSector_.value_or(centerAction_);
  const double h = snapManager_.primaryHeight();
  const QRectF visible = WindowSnapGeometry::axToCocoa(window->screen.visibleFrame, h);
  const QRectF frame =
      WindowSnapGeometry::calculateFrame(target, currentFraction_, visible, settings_.windowSnapOuterMargin(),
                                         settings_.windowSnapInnerGap(), window->frame, std::nullopt);
  preview_.show(frame, displayName(target), previewSubtitle(target, currentFraction_), window->screen);
}

// Like the setters below, this returns on an equal value and assigns before emitting, so a slot
// that reads the getter sees the new state.
void WindowRadialDialManager::setIsVisible(bool visible) {
  if (visible == isVisible_) return;
  isVisible_ = visible;
  emit isVisibleChanged();
}

void WindowRadialDialManager::setCenterPoint(QPointF point) {
  if (point == centerPoint_) return;
  centerPoint_ = point;
  emit centerPointChanged();
}

void WindowRadialDialManager::setHighlightedSector(std::optional<WindowSnapTarget> sector) {
  if (sector == highlightedSector_) return;
  highlightedSector_ = sector;
  emit highlightedSectorChanged();
}

void WindowRadialDialManager::setCurrentFraction(SnapFraction fraction) {
  if (fraction == currentFraction_) return;
  currentFraction_ = fraction;
  emit currentFractionChanged();
}

void WindowRadialDialManager::setCenterAction(WindowSnapTarget action) {
  if (action == centerAction_) return;
  centerAction_ = action;
  emit centerActionChanged();
}

// The three values share one signal and are all stored before it, so a listener never sees a new
// offset with an old angle.
void WindowRadialDialManager::setCursor(QPointF offset, double distance, double angle) {
  if (offset == cursorOffset_ && distance == cursorDistance_ && angle == cursorAngleDeg_) return;
  cursorOffset_ = offset;
  cursorDistance_ = distance;
  cursorAngleDeg_ = angle;
  emit cursorChanged();
}

}  // namespace corvane
