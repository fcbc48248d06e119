#include "snapping/RadialMenuManager.h"

#include "engine/ActionExecutor.h"
#include "engine/EngineStrand.h"
#include "model/SettingsStore.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "snapping/RadialMenuPresenter.h"
#include "snapping/RadialMenuSlices.h"
#include "snapping/RadialOverlayInput.h"
#include "snapping/WindowSnapManager.h"

#include <QPointer>

#include <cmath>

namespace corvane {

RadialMenuManager& RadialMenuManager::shared() {
  static RadialMenuManager* instance =
      new RadialMenuManager(SettingsStore::shared(), WindowSnapManager::shared(), ActionExecutor::shared(),
                            Platform::current().mainScheduler());
  return *instance;
}

RadialMenuManager::RadialMenuManager(SettingsStore& settings, WindowSnapManager& snapManager,
                                     ActionExecutor& executor, MainScheduler& mainScheduler, QObject* parent)
    : QObject(parent),
      settings_(settings),
      snapManager_(snapManager),
      executor_(executor),
      mainScheduler_(mainScheduler),
      cursor_(mainScheduler, this, [this](QPointF location) { moveCursor(location); }) {
  // A slice list edited while the menu is open takes effect at the next pointer move.
  connect(&settings_, &SettingsStore::settingChanged, this, [this] {
    if (isVisible_) readItems();
  });
}

bool RadialMenuManager::isPanelVisible() const {
  return presenter_ && presenter_->isMenuPanelVisible();
}

void RadialMenuManager::show(QPointF at) {
  const bool announced = open_.showStarts();
  if (isVisible_ || !settings_.radialMenuEnabled()) {
    open_.showEnded(announced, isVisible_);
    return;
  }
  // The action later reaches the application that was frontmost before the menu appeared.
  snapManager_.recordActiveApplication();
  readItems();
  if (at != centerPoint_) {
    centerPoint_ = at;
    emit centerPointChanged();
  }
  setHighlightedIndex(std::nullopt);
  setIsVisible(true);
  open_.showEnded(announced, true);
  if (presenter_) presenter_->showMenu(at);
}

void RadialMenuManager::updateCursorPosition(QPointF location) {
  // The release that closes the menu chose its slice: a position that arrives after it (a late
  // event of the window system's, which stood still while the mouse's motion was held) changes nothing.
  if (!open_.isOpen()) return;
  if (EngineStrand::onMainThread())
    moveCursor(location);
  else
    cursor_.post(location);
}

void RadialMenuManager::dismiss(bool executeHighlighted) {
  // A click right after the menu belongs to the window below it.
  const uint64_t hold = presenter_ ? presenter_->holdPresses() : 0;
  open_.willDismiss();
  // Behind a queued show and the positions before it, so the highlight is that of the last one.
  if (EngineStrand::onMainThread() && !open_.showPending()) {
    cursor_.flush();
    close(executeHighlighted);
    if (presenter_) presenter_->releasePresses(hold);
    return;
  }
  mainScheduler_.post(
      [this, executeHighlighted, hold] {
        cursor_.flush();
        close(executeHighlighted);
        if (presenter_) presenter_->releasePresses(hold);
      },
      this);
}

void RadialMenuManager::moveCursor(QPointF location) {
  if (!isVisible_) return;
  const double dx = location.x() - centerPoint_.x();
  const double dy = location.y() - centerPoint_.y();
  if (std::hypot(dx, dy) <= kDeadZoneRadius) {
    setHighlightedIndex(std::nullopt);
    return;
  }
  // Without slices the highlight keeps its value.
  if (const std::optional<int> index = radialMenuSliceIndex(dx, dy, int(items_.size()), kDeadZoneRadius))
    setHighlightedIndex(index);
}

bool RadialMenuManager::answerKey(const InputEvent& keyDown) {
  // Escape, as the panel answers it when it reaches it.
  const RadialInputDecision decision = RadialOverlayInput::menuLocal(keyDown);
  if (decision.command == RadialInputCommand::cancel) dismiss(false);
  return decision.swallow;
}

void RadialMenuManager::close(bool executeHighlighted) {
  if (!isVisible_) return;
  const std::optional<int> index = executeHighlighted ? highlightedIndex_ : std::nullopt;
  setIsVisible(false);
  setHighlightedIndex(std::nullopt);
  if (presenter_) presenter_->hideMenu();
  if (!index) return;

  // Against the list as it is now: an index the list no longer has runs nothing.
  const std::vector<RadialMenuItem> items = settings_.activeRadialMenuItems();
  if (*index < 0 || *index >= int(items.size())) return;
  // After the event handler that closed the menu has returned.
  QPointer<ActionExecutor> executor(&executor_);
  mainScheduler_.post(
      [executor, action = items[size_t(*index)].action] {
        if (executor) executor->executeAction(action);
      },
      this);
}

void RadialMenuManager::readItems() {
  std::vector<RadialMenuItem> items = settings_.activeRadialMenuItems();
  if (items == items_) return;
  items_ = std::move(items);
  emit itemsChanged();
}

void RadialMenuManager::setIsVisible(bool visible) {
  if (visible == isVisible_) return;
  isVisible_ = visible;
  emit isVisibleChanged();
}

void RadialMenuManager::setHighlightedIndex(std::optional<int> index) {
  if (index == highlightedIndex_) return;
  highlightedIndex_ = index;
  emit highlightedIndexChanged();
}

}  // namespace corvane
