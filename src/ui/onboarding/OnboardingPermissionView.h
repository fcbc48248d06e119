#pragma once

#include <QWidget>

class QVariantAnimation;

namespace corvane {

class FilledButton;
class OnboardingController;
class RoundedPanel;
class ThemedLabel;
class WindowAccessNotice;

// The first-run screen that stands in the settings window while the engine has no input access:
// why it is needed, how to grant it on this system, a live status, and the way on (or around).
// It shows its controller's state and forwards the buttons; the controller outlives it.
class OnboardingPermissionView : public QWidget {
  Q_OBJECT
 public:
  explicit OnboardingPermissionView(OnboardingController& controller, QWidget* parent = nullptr);

  OnboardingController& controller() const { return controller_; }
  QString statusTitle() const;
  QString statusSubtitle() const;
  QString pillText() const;  // empty while no pill is shown
  // Target of the status dot's pulse: 1 pulsed out, 0 in.
  qreal pulse() const { return pulse_; }

  FilledButton* grantButton() const { return grant_; }
  // Step 1's first line as shown (with its emphasis marks removed).
  QString stepOneText() const;
  FilledButton* getStartedButton() const { return getStarted_; }
  FilledButton* repairSheetButton() const { return repairSheet_; }
  FilledButton* repairLink() const { return repair_; }
  FilledButton* continueButton() const { return continue_; }
  // Offers to set up what the desktop lacks for other applications' windows; hidden when nothing is.
  RoundedPanel* windowAccessCard() const { return windowAccess_; }
  WindowAccessNotice* windowAccessNotice() const { return windowNotice_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();
  void startPulse();
  void setPulse(qreal value);

  OnboardingController& controller_;
  qreal pulse_ = 0;
  QVariantAnimation* pulseAnimation_ = nullptr;

  QWidget* statusSymbol_ = nullptr;
  QWidget* pill_ = nullptr;
  RoundedPanel* statusCard_ = nullptr;
  ThemedLabel* statusTitle_ = nullptr;
  ThemedLabel* statusSubtitle_ = nullptr;
  ThemedLabel* stepOneLine_ = nullptr;
  ThemedLabel* stepOneDetail_ = nullptr;
  FilledButton* grant_ = nullptr;
  RoundedPanel* grantedPanel_ = nullptr;
  FilledButton* getStarted_ = nullptr;
  FilledButton* repairSheet_ = nullptr;
  FilledButton* repair_ = nullptr;
  QWidget* continueDot_ = nullptr;
  FilledButton* continue_ = nullptr;
  RoundedPanel* windowAccess_ = nullptr;
  WindowAccessNotice* windowNotice_ = nullptr;
};

}  // namespace corvane
