/*
 * Connects the dial's panel with its manager in both directions. Input events become decisions
 * through RadialOverlayInput, and apply() turns each decision into a manager call; the manager in
 * turn shows, hides and ticks the panel as its presenter. The constructor and destructor set and
 * clear that link, so the manager must outlive the panel.
 */
#include "snapping/WindowRadialDialPanel.h"

#include "model/SettingsStore.h"
#include "platform/HapticFeedback.h"
#include "platform/Platform.h"
#include "snapping/WindowRadialDialManager.h"
#include "snapping/WindowRadialDialView.h"

namespace corvane {

WindowRadialDialPanel& WindowRadialDialPanel::shared() {
  static WindowRadialDialPanel* instance = new WindowRadialDialPanel(
      Platform::current(), WindowRadialDialManager::shared(), SettingsStore::shared());
  return *instance;
}

WindowRadialDialPanel::WindowRadialDialPanel(Platform& platform, WindowRadialDialManager& manager,
                                             SettingsStore& settings)
    : RadialOverlayPanel(platform, new WindowRadialDialView(manager, settings), kFadeSeconds,
                         RadialOverlayInput::kDialGlobalMask, QStringLiteral("WindowRadialDialPanel")),
      manager_(manager) {
  manager_.setPresenter(this);
}

WindowRadialDialPanel::~WindowRadialDialPanel() {
  // Otherwise the manager would keep a dangling pointer and use it at the next show or sector
  // change.
  manager_.setPresenter(nullptr);
}

WindowRadialDialView& WindowRadialDialPanel::dialView() {
  // The unchecked cast relies on the constructor having given the base class a
  // WindowRadialDialView.
  return static_cast<WindowRadialDialView&>(view());
}

void WindowRadialDialPanel::performAlignmentHaptic() {
  platform().hapticFeedback().perform(HapticPattern::alignment);
}

RadialInputDecision WindowRadialDialPanel::localDecision(const InputEvent& event) const {
  return RadialOverlayInput::dialLocal(event);
}

RadialInputDecision WindowRadialDialPanel::globalDecision(const InputEvent& event) const {
  return RadialOverlayInput::dialGlobal(event);
}

// The pointer matters only to updatePointer and decision.next only to cycleFraction; the other
// commands ignore both.
void WindowRadialDialPanel::apply(const RadialInputDecision& decision, QPointF pointer) {
  switch (decision.command) {
    case RadialInputCommand::cancel:
      return manager_.dismiss(false);
    case RadialInputCommand::perform:
      return manager_.dismiss(true);
    case RadialInputCommand::cycleCenterAction:
      return manager_.cycleCenterAction();
    case RadialInputCommand::cycleFraction:
      return manager_.cycleFraction(decision.next);
    case RadialInputCommand::updatePointer:
      return manager_.updateCursorPosition(pointer);
    case RadialInputCommand::none:
      return;
  }
}

}  // namespace corvane
