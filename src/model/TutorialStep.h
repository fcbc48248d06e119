#pragma once

#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"
#include "model/SmartSubTab.h"
#include "model/ThemeColor.h"
#include "model/TutorialHighlight.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

// The six pages of the quick-start tutorial; the raw value is the page index.
enum class TutorialStep {
  welcome,
  smoothScroll,
  buttonRemapping,
  gestures,
  radialAndSnapping,
  smartFeatures
};

inline constexpr std::array<TutorialStep, 6> kAllTutorialSteps = {
    TutorialStep::welcome,  TutorialStep::smoothScroll,      TutorialStep::buttonRemapping,
    TutorialStep::gestures, TutorialStep::radialAndSnapping, TutorialStep::smartFeatures};

inline int rawValue(TutorialStep step) {
  return static_cast<int>(step);
}
// Pages 0 to 5; anything else is absent.
std::optional<TutorialStep> tutorialStepFromRawValue(int raw);

QString badge(TutorialStep step);
QString title(TutorialStep step);
QString subtitle(TutorialStep step);
QString icon(TutorialStep step);
ThemeColor accentColor(TutorialStep step);
// Where the page's button leads.
SettingsTab relatedTab(TutorialStep step);
std::optional<SmartSubTab> relatedSmartSubTab(TutorialStep step);
std::optional<SettingsSubsection> relatedSettingsSubsection(TutorialStep step);
QString tabButtonLabel(TutorialStep step);
// Exactly three lines per page.
std::vector<TutorialHighlight> highlights(TutorialStep step);

}  // namespace corvane
