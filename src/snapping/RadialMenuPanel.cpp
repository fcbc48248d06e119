/*
 * Connects the menu's manager with the overlay panel in both directions. The manager shows and
 * hides the panel as its presenter, while input events pass through the decision tables and come
 * back to the manager through apply().
 */
#include "snapping/RadialMenuPanel.h"

#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/RadialMenuOverlayView.h"

namespace corvane {

RadialMenuPanel& RadialMenuPanel::shared() {
  static RadialMenuPanel* instance =
      new RadialMenuPanel(Platform::current(), RadialMenuManager::shared(), SettingsStore::shared());
  return *instance;
}

RadialMenuPanel::RadialMenuPanel(Platform& platform, RadialMenuManager& manager, SettingsStore& settings)
    : RadialOverlayPanel(platform, new RadialMenuOverlayView(manager, settings), kFadeSeconds,
                         RadialOverlayInput::kMenuGlobalMask, QStringLiteral("RadialMenuPanel")),
      manager_(manager) {
  manager_.setPresenter(this);
}

RadialMenuPanel::~RadialMenuPanel() {
  // The manager holds a plain pointer and tests it for null before each call, so it must not
  // outlive the panel.
  manager_.setPresenter(nullptr);
}

RadialMenuOverlayView& RadialMenuPanel::menuView() {
  // The cast holds because the constructor hands the base class a RadialMenuOverlayView.
  return static_cast<RadialMenuOverlayView&>(view());
}

RadialInputDecision RadialMenuPanel::localDecision(const InputEvent& event) const {
  return RadialOverlayInput::menuLocal(event);
}

RadialInputDecision RadialMenuPanel::globalDecision(const InputEvent& event) const {
  return RadialOverlayInput::menuGlobal(event);
}

void RadialMenuPanel::apply(const RadialInputDecision& decision, QPointF pointer) {
  switch (decision.command) {
    case RadialInputCommand::cancel:
      return manager_.dismiss(false);
    case RadialInputCommand::perform:
      return manager_.dismiss(true);
    case RadialInputCommand::updatePointer:
      return manager_.updateCursorPosition(pointer);
    // The remaining commands, such as those for the dial, do not come out of the menu's tables.
    default:
      return;
  }
}

}  // namespace corvane
