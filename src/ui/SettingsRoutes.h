#pragma once

#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace corvane {

// What the settings window shows for each of its routes. The panes, the first-run permission
// screen, the tutorial and the repair sheet are built by their own components, which register
// their builders here at start-up; a route nobody registered shows a plain page titled after it.
class SettingsRoutes {
 public:
  using PaneBuilder = std::function<QWidget*(QWidget* parent)>;
  using OnboardingBuilder = std::function<QWidget*(std::function<void()> onDismiss, QWidget* parent)>;
  using Destination =
      std::function<void(SettingsTab, std::optional<SmartSubTab>, std::optional<SettingsSubsection>)>;
  using TutorialBuilder = std::function<QWidget*(std::function<void()> onFinish,
                                                 Destination onNavigateToDestination, QWidget* parent)>;
  // The repair sheet's content; it closes itself by closing its window.
  using SheetBuilder = std::function<QWidget*(QWidget* parent)>;

  static SettingsRoutes& shared();

  void setPane(SettingsTab tab, PaneBuilder builder) { panes_[tab] = std::move(builder); }
  void setOnboarding(OnboardingBuilder builder) { onboarding_ = std::move(builder); }
  void setTutorial(TutorialBuilder builder) { tutorial_ = std::move(builder); }
  void setRepairSheet(SheetBuilder builder) { repairSheet_ = std::move(builder); }

  // Whether a component registered the tab's pane (else makePane gives the plain page).
  bool hasPane(SettingsTab tab) const { return panes_.contains(tab) && panes_.value(tab); }
  QWidget* makePane(SettingsTab tab, QWidget* parent) const;
  QWidget* makeOnboarding(std::function<void()> onDismiss, QWidget* parent) const;
  QWidget* makeTutorial(std::function<void()> onFinish, Destination destination, QWidget* parent) const;
  QWidget* makeRepairSheet(QWidget* parent) const;

  // A quiet page with a symbol and a title, for routes whose views are not registered.
  static QWidget* plainPage(const QString& title, const QString& symbol, QWidget* parent);

 private:
  QHash<SettingsTab, PaneBuilder> panes_;
  OnboardingBuilder onboarding_;
  TutorialBuilder tutorial_;
  SheetBuilder repairSheet_;
};

}  // namespace corvane
