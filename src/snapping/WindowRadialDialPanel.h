#pragma once

#include "snapping/RadialOverlayPanel.h"
#include "snapping/WindowRadialDialPresenter.h"

namespace corvane {

class SettingsStore;
class WindowRadialDialManager;
class WindowRadialDialView;

// The window dial's panel: hosts the dial's view and turns pointer moves, button
// presses and releases, wheel turns and keys into calls of the dial's manager.
// Escape cancels, Return and Space perform, Tab cycles the centre action, a
// right-button press cancels, any release performs and the wheel cycles the fraction.
// Registers itself as the manager's presenter while it lives.
class WindowRadialDialPanel : public RadialOverlayPanel, public WindowRadialDialPresenter {
  Q_OBJECT

 public:
  static constexpr double kFadeSeconds = 0.1;

  static WindowRadialDialPanel& shared();
  WindowRadialDialPanel(Platform& platform, WindowRadialDialManager& manager, SettingsStore& settings);
  ~WindowRadialDialPanel() override;

  void showDial(QPointF center) override { show(center); }
  void hideDial() override { hide(); }
  uint64_t holdPresses() override { return beginPressHold(); }
  void releasePresses(uint64_t hold) override { endPressHold(hold); }
  bool isDialPanelVisible() const override { return isPanelVisible(); }
  void performAlignmentHaptic() override;

  WindowRadialDialView& dialView();

 protected:
  RadialInputDecision localDecision(const InputEvent& event) const override;
  RadialInputDecision globalDecision(const InputEvent& event) const override;
  void apply(const RadialInputDecision& decision, QPointF pointer) override;

 private:
  WindowRadialDialManager& manager_;
};

}  // namespace corvane
