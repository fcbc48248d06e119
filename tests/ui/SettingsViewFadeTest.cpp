#include "ui/SettingsFixture.h"
#include "ui/SettingsView.h"
#include "ui/SpringAnimation.h"

#include <QApplication>
#include <QGraphicsEffect>

namespace corvane {
namespace {

// The pane's fade-in is a spring that overshoots 1.0 and comes back: stepping it through its
// whole course after the effect has been removed must not touch the removed effect.
class SettingsViewFadeTest : public test::SettingsFixture {};

TEST_F(SettingsViewFadeTest, PaneFadeSurvivesTheSpringsOvershoot) {
  store.hasCompletedQuickTutorial.set(true);
  controller.show();
  controller.settingsView()->dismissOnboarding();
  SmoothTheme::setAnimationsEnabled(true);
  store.selectedTab.set(SettingsTab::mouse);
  QList<SpringAnimation*> springs = controller.window()->findChildren<SpringAnimation*>();
  SmoothTheme::setAnimationsEnabled(false);
  ASSERT_FALSE(springs.isEmpty());
  for (SpringAnimation* spring : springs) {
    spring->pause();
    for (int t = 0; t <= spring->duration(); t += 5) spring->setCurrentTime(t);
  }
  for (QWidget* widget : controller.window()->findChildren<QWidget*>())
    EXPECT_EQ(qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect()), nullptr);
}

}  // namespace
}  // namespace corvane
