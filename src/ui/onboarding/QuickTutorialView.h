#pragma once

#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"
#include "model/TutorialStep.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace corvane {

class FilledButton;
class TutorialStepVisual;

// The six-page quick-start tour, laid over the settings window as a card: a header with the
// progress dots and Skip, the page (badge, title, pitch, illustration, highlights) and a footer
// with Back, the page's settings button and Continue. Return continues and Escape skips while
// the focus is inside the card. All its effects go through the three actions it is given.
class QuickTutorialView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPageCount = 6;
  static constexpr int kLastIndex = 5;

  using Destination =
      std::function<void(SettingsTab, std::optional<SmartSubTab>, std::optional<SettingsSubsection>)>;

  QuickTutorialView(TutorialStep initialStep, std::function<void()> onFinish,
                    std::function<void(SettingsTab)> onNavigateToTab, Destination onNavigateToDestination,
                    QWidget* parent = nullptr);

  int currentStepIndex() const { return index_; }
  // The shown page: the index clamped to the six pages.
  TutorialStep currentStep() const;
  // "•  STEP n OF 6" for a page index.
  static QString counterText(int index);
  QString shownCounter() const;
  QString shownTitle() const;

  // Back, Continue (on the last page: finish), a dot, Skip, and the page's settings button.
  void goBack();
  void continueOrFinish();
  void jumpTo(int index);
  void skip();
  void navigateToCurrentDestination();

  FilledButton* backButton() const { return back_; }
  FilledButton* continueButton() const { return continue_; }
  FilledButton* skipButton() const { return skip_; }
  FilledButton* tabButton() const { return tabButton_; }
  QWidget* dot(int index) const { return dots_.at(index); }
  TutorialStepVisual* stepVisual() const { return visual_; }

  QSize sizeHint() const override { return {580, 560}; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setIndex(int index);
  void rebuildPage();
  void refreshChrome();

  int index_;
  std::function<void()> onFinish_;
  std::function<void(SettingsTab)> onNavigateToTab_;
  Destination onNavigateToDestination_;

  std::array<QWidget*, kPageCount> dots_{};
  FilledButton* skip_ = nullptr;
  QVBoxLayout* pageHost_ = nullptr;
  QWidget* page_ = nullptr;
  TutorialStepVisual* visual_ = nullptr;
  FilledButton* back_ = nullptr;
  FilledButton* tabButton_ = nullptr;
  FilledButton* continue_ = nullptr;
};

}  // namespace corvane
