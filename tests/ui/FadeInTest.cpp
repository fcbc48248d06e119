/*
 * Checks that a fade-in shows its spring's value as the widget's opacity and removes its effect
 * the first time the value reaches 1. The fades are started directly, or by opening the tutorial
 * overlay, changing the pane or turning a tutorial page. expectFadeRunsItsCourse then pauses the
 * spring and steps it by hand, so the result does not depend on real time. Animations must be on
 * before a fade starts, because with them off there is neither a spring nor an effect to examine.
 */
#include "ui/FadeIn.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsView.h"
#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"
#include "ui/onboarding/QuickTutorialView.h"
#include "ui/onboarding/TutorialVisuals.h"

#include <QCoreApplication>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <algorithm>

namespace corvane {
namespace {

// The one spring `widget` itself runs: its fade.
SpringAnimation* fadeSpringOf(QWidget* widget) {
  // Only direct children count, so springs belonging to child widgets are not mistaken for the
  // fade. With none, or more than one, the result is null and the caller's assertion fails instead
  // of testing an arbitrary spring.
  const QList<SpringAnimation*> springs = widget->findChildren<SpringAnimation*>(Qt::FindDirectChildrenOnly);
  return springs.size() == 1 ? springs.front() : nullptr;
}

// Steps the fade of `widget` through the spring's whole course, the overshoot past 1 included:
// the effect shows the spring's value exactly until the value first reaches 1, then it is gone,
// and the later values (past 1 and back) touch nothing.
void expectFadeRunsItsCourse(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  SpringAnimation* spring = fadeSpringOf(widget);
  ASSERT_NE(spring, nullptr);
  // The QPointer turns null when the effect is deleted, which lets the loop observe the removal
  // without holding a dangling pointer.
  QPointer<QGraphicsOpacityEffect> effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
  ASSERT_FALSE(effect.isNull());
  EXPECT_EQ(effect->opacity(), 0.0);
  // Paused, the spring moves only by setCurrentTime, even if events are processed in between.
  spring->pause();
  bool reached = false;
  double highest = 0;
  for (int t = 0; t <= spring->duration(); t += 5) {
    spring->setCurrentTime(t);
    const double value = spring->currentValue().toDouble();
    highest = std::max(highest, value);
    // Once set, `reached` stays set. With values 0.97, 1.02 and 0.99, the first step expects an
    // effect, and both later ones expect none although 0.99 is below 1 again.
    reached = reached || value >= 1.0;
    if (reached) {
      EXPECT_TRUE(effect.isNull()) << "at " << t << " ms";
      EXPECT_EQ(widget->graphicsEffect(), nullptr) << "at " << t << " ms";
    } else {
      ASSERT_FALSE(effect.isNull()) << "at " << t << " ms";
      EXPECT_DOUBLE_EQ(effect->opacity(), std::clamp(value, 0.0, 1.0)) << "at " << t << " ms";
    }
  }
  // The loop can stop short of the end when the duration is not a multiple of 5: at 1003 ms its
  // last step would be 1000.
  spring->setCurrentTime(spring->duration());
  EXPECT_GT(highest, 1.0) << "the course must include the overshoot";
  EXPECT_EQ(widget->graphicsEffect(), nullptr);
}

// Animations on for the test, the previous choice back afterwards.
class AnimationsOn {
 public:
  // The old choice is read before the body changes it. The setting is static, so without the
  // destructor it would carry over into later tests.
  AnimationsOn() : was_(SmoothTheme::animationsEnabled()) { SmoothTheme::setAnimationsEnabled(true); }
  ~AnimationsOn() { SmoothTheme::setAnimationsEnabled(was_); }

 private:
  bool was_;
};

TEST(FadeInTest, RemovesItsEffectAtTheFirstFullValueAndSurvivesTheOvershoot) {
  AnimationsOn on;
  QWidget widget;
  FadeIn::start(&widget);
  expectFadeRunsItsCourse(&widget);
}

TEST(FadeInTest, LeavesAnEffectSetMeanwhileAndDoesNothingWithAnimationsOff) {
  {
    AnimationsOn on;
    QWidget widget;
    FadeIn::start(&widget);
    SpringAnimation* spring = fadeSpringOf(&widget);
    ASSERT_NE(spring, nullptr);
    auto* blur = new QGraphicsBlurEffect(&widget);
    // Setting another effect makes Qt delete the fade's own one while its spring still has its
    // course to run. The remaining steps must neither use the deleted effect nor remove the blur.
    widget.setGraphicsEffect(blur);
    spring->pause();
    for (int t = 0; t <= spring->duration(); t += 5) spring->setCurrentTime(t);
    EXPECT_EQ(widget.graphicsEffect(), blur);
  }
  const bool was = SmoothTheme::animationsEnabled();
  SmoothTheme::setAnimationsEnabled(false);
  QWidget still;
  FadeIn::start(&still);
  SmoothTheme::setAnimationsEnabled(was);
  EXPECT_EQ(still.graphicsEffect(), nullptr);
  EXPECT_EQ(fadeSpringOf(&still), nullptr);
}

// Counts its own paints.
class PaintCounter : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FadeInTest, TheFadeRepaintsNoChildUntilItEnds) {
  AnimationsOn on;
  QWidget window;
  window.resize(200, 200);
  auto* pane = new QWidget(&window);
  pane->setGeometry(0, 0, 200, 200);
  auto* child = new PaintCounter(pane);
  child->setGeometry(10, 10, 100, 100);
  window.show();
  // Handles the paints queued by show(), and the repaint after it draws at once, so the count
  // taken next is a settled baseline.
  QCoreApplication::processEvents();
  window.repaint();
  const int before = child->paints;
  ASSERT_GE(before, 1) << "the window draws its child";
  FadeIn::start(pane);
  SpringAnimation* spring = fadeSpringOf(pane);
  ASSERT_NE(spring, nullptr);
  spring->pause();
  int frames = 0;
  // The loop ends when the check finds the effect gone. The step that removed it has by then been
  // repainted and counted as a frame too.
  for (int t = 5; t <= spring->duration() && pane->graphicsEffect(); t += 5, ++frames) {
    spring->setCurrentTime(t);
    window.repaint();
  }
  // With more than ten frames, a child painted at every one would clearly break the limit of two
  // below.
  EXPECT_GT(frames, 10);
  // The picture is taken once (and again when the effect first learns the widget's bounds), not
  // at every frame.
  const int duringFade = child->paints - before;
  EXPECT_GE(duringFade, 1);
  EXPECT_LE(duringFade, 2);
  window.repaint();
  EXPECT_EQ(child->paints - before, duringFade + 1) << "painted as itself once the fade is over";
}

class FadeInUseTest : public test::SettingsFixture {
 protected:
  SettingsView& openWindow() {
    // Marks the tutorial as done before the window opens. Callers switch animations on only after
    // this returns, so the opening itself is not part of what they measure.
    store.hasCompletedQuickTutorial.set(true);
    controller.show();
    controller.settingsView()->dismissOnboarding();
    return *controller.settingsView();
  }
};

TEST_F(FadeInUseTest, TutorialOverlayFadesInWithoutTouchingItsRemovedEffect) {
  SettingsView& view = openWindow();
  AnimationsOn on;
  view.setShowTutorialSheet(true);
  expectFadeRunsItsCourse(view.tutorialOverlay());
}

TEST_F(FadeInUseTest, NewPaneFadesIn) {
  SettingsView& view = openWindow();
  AnimationsOn on;
  store.selectedTab.set(SettingsTab::mouse);
  expectFadeRunsItsCourse(view.currentPane());
}

TEST(FadeInTutorialPageTest, EachNewTutorialPageFadesIn) {
  QuickTutorialView tutorial(TutorialStep::welcome, {}, {}, {});
  tutorial.show();
  AnimationsOn on;
  tutorial.continueOrFinish();
  ASSERT_NE(tutorial.stepVisual(), nullptr);
  // The fade sits on the widget that holds the step's visual, not on the visual itself.
  expectFadeRunsItsCourse(tutorial.stepVisual()->parentWidget());
}

}  // namespace
}  // namespace corvane
