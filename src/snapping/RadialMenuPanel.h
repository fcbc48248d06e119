#pragma once

#include "snapping/RadialMenuPresenter.h"
#include "snapping/RadialOverlayPanel.h"

namespace corvane {

class RadialMenuManager;
class RadialMenuOverlayView;
class SettingsStore;

// The radial menu's panel: hosts the menu's view and turns pointer moves, left- and
// other-button releases and Escape into calls of the menu's manager. Registers itself
// as the manager's presenter while it lives.
class RadialMenuPanel : public RadialOverlayPanel, public RadialMenuPresenter {
  Q_OBJECT

 public:
  static constexpr double kFadeSeconds = 0.12;

  static RadialMenuPanel& shared();
  RadialMenuPanel(Platform& platform, RadialMenuManager& manager, SettingsStore& settings);
  ~RadialMenuPanel() override;

  void showMenu(QPointF center) override { show(center); }
  void hideMenu() override { hide(); }
  uint64_t holdPresses() override { return beginPressHold(); }
  void releasePresses(uint64_t hold) override { endPressHold(hold); }
  bool isMenuPanelVisible() const override { return isPanelVisible(); }

  RadialMenuOverlayView& menuView();

 protected:
  RadialInputDecision localDecision(const InputEvent& event) const override;
  RadialInputDecision globalDecision(const InputEvent& event) const override;
  void apply(const RadialInputDecision& decision, QPointF pointer) override;

 private:
  RadialMenuManager& manager_;
};

}  // namespace corvane
