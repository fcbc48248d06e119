/*
 * Exercises the transitions of the exceptions pane: opening, closing and switching the inspector,
 * row highlights, tab changes and the reset. The tests build the pane with animations off, turn
 * them on, trigger an action and check that the state has changed at once while the look still
 * lags behind. They then find the spring through the object that owns it, pause it and move it by
 * hand, so the halfway checks do not depend on real time. At the end the effects and temporary
 * widgets must be gone and the final layout in place.
 */
#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/ScaleFadeEffect.h"
#include "ui/SpringAnimation.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPointer>

#include <functional>

namespace corvane::test {
namespace {

// The one spring animation `owner` itself runs.
SpringAnimation* springRunBy(QObject* owner) {
  // Springs of nested widgets are left out. Several springs give null just as none does, so a test
  // cannot drive an arbitrary one of them.
  const QList<SpringAnimation*> springs = owner->findChildren<SpringAnimation*>(Qt::FindDirectChildrenOnly);
  return springs.size() == 1 ? springs.front() : nullptr;
}

// Holds the animation still and moves it to `ms` (its end: it stops and finishes there).
void holdSpringAt(SpringAnimation* spring, int ms) {
  // Paused first, so that the running clock cannot move it on between two checks. setCurrentTime
  // still updates the value of a paused animation.
  spring->pause();
  spring->setCurrentTime(ms);
}

// Every step of the spring's course, so a value past the end (the spring overshoots) would show.
void runSpringThrough(SpringAnimation* spring) {
  spring->pause();
  // The loop stops short of the end and the last call lands exactly on it: a course of 252 ms is
  // visited at 0, 5, up to 250, then 252. Reaching the end finishes the animation, and what
  // listens to that may delete it, so the spring is not touched afterwards.
  for (int t = 0; t < spring->duration(); t += 5) spring->setCurrentTime(t);
  spring->setCurrentTime(spring->duration());
}

class ExceptionAnimationsTest : public ExceptionsFixture {
 protected:
  // The switch is static and outlives the fixture. Turning it off here also covers a test that
  // left early through a failed ASSERT, and it happens before the pane member is destroyed.
  ~ExceptionAnimationsTest() override { SmoothTheme::setAnimationsEnabled(false); }

  // Two exceptions stored, the second one carrying an override, and the pane on screen.
  void openPane() {
    AppException overridden = appException("org.example.Two", "Two");
    overridden.scrollSpeed = 2.5;
    overridden.buttonMappings = std::map<QString, ButtonAction>{};
    // Kept because the tests address exceptions by index and need their ids: list[0] is "One"
    // without overrides, list[1] is "Two" with them.
    list = storeExceptions({appException("org.example.One", "One"), overridden});
    pane = makePane({720, 1100});
  }
  // The inspector on `index`, opened without animation.
  ExceptionInspector* openInspectorOn(size_t index) {
    // Selecting the exception that is already selected closes its inspector, so this must be
    // called for one that is not selected yet, and while animations are off.
    pane->select(list[index].id);
    settleExceptions();
    return pane->inspector();
  }

  std::vector<AppException> list;
  std::unique_ptr<ExceptionsView> pane;
};

TEST_F(ExceptionAnimationsTest, SelectingGrowsTheInspectorFromItsTopEdgeAndEndsExactlyInPlace) {
  openPane();
  // The same inspector placed without animation: where and how the animated one must end.
  ExceptionInspector* still = openInspectorOn(1);
  ASSERT_NE(still, nullptr);
  // Geometry and picture are copied, because the widget behind `still` must not be used once
  // closeInspector has run.
  const QRect finalGeometry = still->geometry();
  const QImage finalLook = still->grab().toImage();
  pane->closeInspector();
  settleExceptions();

  SmoothTheme::setAnimationsEnabled(true);
  pane->select(list[1].id);
  // The selection changes at once; only the look follows.
  EXPECT_EQ(pane->selectedExceptionId(), list[1].id);
  ExceptionInspector* inspector = pane->inspector();
  ASSERT_NE(inspector, nullptr);
  EXPECT_FALSE(pane->showsHint());
  auto* effect = qobject_cast<ScaleFadeEffect*>(inspector->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  // Read before the spring has been moved, so these are the starting values: fully transparent and
  // at 98 percent of the size.
  EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
  EXPECT_DOUBLE_EQ(effect->scale(), 0.98);

  SpringAnimation* spring = springRunBy(inspector);
  ASSERT_NE(spring, nullptr);
  EXPECT_DOUBLE_EQ(spring->spring().response, 0.25);
  EXPECT_DOUBLE_EQ(spring->spring().dampingFraction, 0.8);
  // A fifth of the course lies early enough to be strictly between both ends; a course of 500 ms
  // would be held at 100 ms. Later on the overshoot could carry the values past 1.
  holdSpringAt(spring, spring->duration() / 5);
  EXPECT_GT(effect->opacity(), 0.0);
  EXPECT_LT(effect->opacity(), 1.0);
  EXPECT_GT(effect->scale(), 0.98);
  EXPECT_LT(effect->scale(), 1.0);
  // Drawn through the effect halfway.
  EXPECT_FALSE(pane->widget()->grab(inspector->geometry()).isNull());

  // Becomes null when the effect is deleted, so the check below covers its destruction as well as
  // its removal from the inspector.
  QPointer<ScaleFadeEffect> watched = effect;
  runSpringThrough(spring);
  settleExceptions();
  EXPECT_EQ(inspector->graphicsEffect(), nullptr);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(inspector->geometry(), finalGeometry);
  // Compares the pixels, so even a slight leftover of scale or opacity would fail.
  EXPECT_EQ(inspector->grab().toImage(), finalLook);
}

// Each way a row action closes the inspector.
struct ClosingAction {
  const char* name;
  // Receives the pane, the open inspector and the id of the selected exception; an action uses
  // just the one it needs.
  std::function<void(ExceptionsView&, ExceptionInspector&, const QUuid&)> run;
  // Decides the expected store size, 1 or 2, and whether the tip must return to its old place.
  bool deletes;
};

TEST_F(ExceptionAnimationsTest, ClosingFadesTheInspectorOutWhereItWasAndThenItIsGone) {
  const std::vector<ClosingAction> actions = {
      {"delete its row", [](ExceptionsView& p, ExceptionInspector&, const QUuid& id) { p.deleteException(id); },
       true},
      {"its close button", [](ExceptionsView&, ExceptionInspector& i, const QUuid&) { i.closeButton()->click(); },
       false},
      {"its row again", [](ExceptionsView& p, ExceptionInspector&, const QUuid& id) { p.select(id); }, false},
  };
  for (const ClosingAction& action : actions) {
    SCOPED_TRACE(action.name);
    // The round before left animations on, and this round's starting layout has to be built
    // without them.
    SmoothTheme::setAnimationsEnabled(false);
    openPane();
    QWidget* tip = pane->findChild<QWidget*>("exceptionsTip");
    // The tip is measured twice, without the inspector here and with it open below. A close
    // without deletion has to end at the first position, and the glide has to start from the
    // second.
    const int tipWithoutInspector = tip->y();
    ExceptionInspector* opened = openInspectorOn(1);
    ASSERT_NE(opened, nullptr);
    const QRect where = opened->geometry();
    // Follows the widget itself, because pane->inspector() is null as soon as the closing starts
    // while the widget lives on until its fade ends.
    QPointer<ExceptionInspector> leaving = opened;
    const int tipTop = tip->y();

    SmoothTheme::setAnimationsEnabled(true);
    action.run(*pane, *opened, list[1].id);
    // State first: nothing selected, the hint in the inspector's place, the list as it now is.
    EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
    EXPECT_EQ(pane->inspector(), nullptr);
    EXPECT_TRUE(pane->showsHint());
    EXPECT_EQ(store.exceptions().size(), action.deletes ? 1u : 2u);
    settleExceptions();

    // The old inspector stays where it was, inert, while it fades.
    ASSERT_FALSE(leaving.isNull());
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_EQ(leaving->geometry(), where);
    EXPECT_TRUE(leaving->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* effect = qobject_cast<ScaleFadeEffect*>(leaving->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    SpringAnimation* spring = springRunBy(leaving);
    ASSERT_NE(spring, nullptr);
    EXPECT_DOUBLE_EQ(spring->spring().response, 0.25);
    // Stays held here while the gap below runs to its end, so the two springs are shown to be
    // independent. It is finished only further down.
    holdSpringAt(spring, spring->duration() / 5);
    EXPECT_GT(effect->opacity(), 0.0);
    EXPECT_LT(effect->opacity(), 1.0);

    // The tip under it starts where it was and glides up.
    EXPECT_NEAR(tip->y(), tipTop, 1);
    QPointer<QWidget> gap = pane->findChild<QWidget*>("exceptionsClosingGap");
    ASSERT_FALSE(gap.isNull());
    // The gap has a spring of its own, and the tip reaches its final place once that has ended and
    // the gap widget is gone.
    SpringAnimation* gapSpring = springRunBy(gap);
    ASSERT_NE(gapSpring, nullptr);
    runSpringThrough(gapSpring);
    settleExceptions();
    EXPECT_TRUE(gap.isNull());
    EXPECT_LT(tip->y(), tipTop);
    // Closing without deleting ends in exactly the layout the pane had before the inspector opened.
    if (!action.deletes) {
      // After a deletion the list has one row instead of two, so the earlier position does not
      // apply.
      EXPECT_EQ(tip->y(), tipWithoutInspector);
    }
    // The hint comes in with it.
    QWidget* hint = pane->findChild<QWidget*>("exceptionsHint");
    auto* hintFade = qobject_cast<QGraphicsOpacityEffect*>(hint->graphicsEffect());
    ASSERT_NE(hintFade, nullptr);
    // This spring is a child of the opacity effect, not of the hint, so it goes away together with
    // the effect.
    SpringAnimation* hintSpring = springRunBy(hintFade);
    ASSERT_NE(hintSpring, nullptr);

    runSpringThrough(spring);
    runSpringThrough(hintSpring);
    settleExceptions();
    EXPECT_TRUE(leaving.isNull());
    EXPECT_EQ(pane->inspector(), nullptr);
    EXPECT_EQ(hint->graphicsEffect(), nullptr);
    // Destroyed before the next round stores its list, so no old view is left on the fixture's
    // store.
    pane.reset();
  }
}

TEST_F(ExceptionAnimationsTest, SwitchingToAnotherApplicationReplacesTheInspectorWithoutATransition) {
  openPane();
  ASSERT_NE(openInspectorOn(0), nullptr);
  SmoothTheme::setAnimationsEnabled(true);
  // Selecting a different row goes straight from one inspector to the other without a closed state
  // in between, so neither the closing fade nor the opening growth may start, even with animations
  // on.
  pane->select(list[1].id);
  ASSERT_NE(pane->inspector(), nullptr);
  EXPECT_EQ(pane->inspector()->appNameText(), "Two");
  EXPECT_EQ(pane->inspector()->graphicsEffect(), nullptr);
  settleExceptions();
  // Only the new one is left: the old one went at once.
  EXPECT_EQ(pane->findChildren<ExceptionInspector*>().size(), 1);
}

TEST_F(ExceptionAnimationsTest, RowHighlightsFollowTheSelectionAlongTheRowSpring) {
  openPane();
  ASSERT_NE(openInspectorOn(0), nullptr);
  ExceptionListView* rows = pane->list();
  EXPECT_DOUBLE_EQ(rows->highlightAt(0), 1.0);
  EXPECT_DOUBLE_EQ(rows->highlightAt(1), 0.0);

  SmoothTheme::setAnimationsEnabled(true);
  pane->select(list[1].id);
  EXPECT_FALSE(rows->isSelectedAt(0));
  EXPECT_TRUE(rows->isSelectedAt(1));
  // Highlights are animated per row and looked up by exception id. The one select call starts
  // both: row 1 towards 1, row 0 towards 0.
  SpringAnimation* lighting = rows->highlightAnimation(list[1].id);
  SpringAnimation* dimming = rows->highlightAnimation(list[0].id);
  ASSERT_NE(lighting, nullptr);
  ASSERT_NE(dimming, nullptr);
  EXPECT_DOUBLE_EQ(lighting->spring().response, 0.25);
  EXPECT_DOUBLE_EQ(lighting->spring().dampingFraction, 0.8);
  holdSpringAt(lighting, lighting->duration() / 5);
  // Kept to compare with the start of the reversed animation, which must pick up here and not jump
  // to 1 first.
  const qreal midway = rows->highlightAt(1);
  EXPECT_GT(midway, 0.0);
  EXPECT_LT(midway, 1.0);
  // Drawn half-way: between the resting and the selected look.
  const QRect second = rows->rowRect(1);
  EXPECT_FALSE(rows->viewport()->grab(second).isNull());

  // Clicked again half-way: it turns back from where it is.
  pane->select(list[1].id);
  EXPECT_FALSE(rows->isSelectedAt(1));
  SpringAnimation* back = rows->highlightAnimation(list[1].id);
  ASSERT_NE(back, nullptr);
  EXPECT_DOUBLE_EQ(back->startValue().toDouble(), midway);
  runSpringThrough(back);
  // The second click did not concern row 0, so its first dimming animation is still the one that
  // has to be brought to the end.
  runSpringThrough(dimming);
  EXPECT_DOUBLE_EQ(rows->highlightAt(0), 0.0);
  EXPECT_DOUBLE_EQ(rows->highlightAt(1), 0.0);
  // A finished animation is no longer handed out, so null here means the row is at rest.
  EXPECT_EQ(rows->highlightAnimation(list[1].id), nullptr);
}

TEST_F(ExceptionAnimationsTest, ATabSwitchCrossFadesTheBodiesAndWritesNothing) {
  openPane();
  ExceptionInspector* inspector = openInspectorOn(1);
  ASSERT_NE(inspector, nullptr);
  QWidget* scrollBody = inspector->currentBody();
  const QRect oldBodyPlace = scrollBody->geometry();
  // Started after the setup, so the writes that stored the two exceptions do not count.
  recordDefaultsWrites();

  SmoothTheme::setAnimationsEnabled(true);
  inspector->tabButton(InspectorTab::cursor)->click();
  EXPECT_EQ(inspector->selectedTab(), InspectorTab::cursor);
  QWidget* cursorBody = inspector->currentBody();
  EXPECT_TRUE(cursorBody->isVisibleTo(inspector));
  EXPECT_FALSE(scrollBody->isVisibleTo(inspector));
  EXPECT_TRUE(writtenKeys.isEmpty()) << writtenKeys.join(", ").toStdString();

  // The old body is hidden at once. What fades out in its place is a separate widget, found by its
  // object name.
  QPointer<QWidget> picture = inspector->findChild<QWidget*>("inspectorFadingBody");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture->geometry(), oldBodyPlace);
  EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
  auto* fadeIn = qobject_cast<QGraphicsOpacityEffect*>(cursorBody->graphicsEffect());
  ASSERT_NE(fadeIn, nullptr);
  EXPECT_DOUBLE_EQ(fadeIn->opacity(), 0.0);
  // This one spring, owned by the picture, also drives the new body's opacity, which is why moving
  // it changes fadeIn below.
  SpringAnimation* spring = springRunBy(picture);
  ASSERT_NE(spring, nullptr);
  EXPECT_DOUBLE_EQ(spring->spring().response, SmoothTheme::snappySpring.response);
  EXPECT_DOUBLE_EQ(spring->spring().dampingFraction, SmoothTheme::snappySpring.dampingFraction);
  holdSpringAt(spring, spring->duration() / 5);
  EXPECT_GT(fadeIn->opacity(), 0.0);
  EXPECT_LT(fadeIn->opacity(), 1.0);

  // A second switch halfway ends the first fade and starts its own.
  inspector->tabButton(InspectorTab::keyboard)->click();
  // Checked without settling first: the click itself has to end the first fade. Both `spring` and
  // `fadeIn` are dead from here on.
  EXPECT_TRUE(picture.isNull());
  EXPECT_EQ(cursorBody->graphicsEffect(), nullptr);
  QWidget* keyboardBody = inspector->currentBody();
  QPointer<QWidget> secondPicture = inspector->findChild<QWidget*>("inspectorFadingBody");
  ASSERT_FALSE(secondPicture.isNull());
  runSpringThrough(springRunBy(secondPicture));
  settleExceptions();
  EXPECT_TRUE(secondPicture.isNull());
  EXPECT_EQ(keyboardBody->graphicsEffect(), nullptr);
  EXPECT_TRUE(writtenKeys.isEmpty()) << writtenKeys.join(", ").toStdString();
}

TEST_F(ExceptionAnimationsTest, ResetToGlobalClearsAtOnceAndCrossFadesTheBody) {
  openPane();
  ExceptionInspector* inspector = openInspectorOn(1);
  ASSERT_NE(inspector, nullptr);
  ASSERT_TRUE(inspector->resetButton()->isVisibleTo(inspector));

  SmoothTheme::setAnimationsEnabled(true);
  inspector->resetButton()->click();
  // Read from the store before any spring is moved, so the clearing cannot be waiting for the
  // fade.
  const AppException cleared = stored(list[1].id);
  EXPECT_FALSE(cleared.hasOverrides());
  EXPECT_EQ(cleared.appName, "Two");
  EXPECT_FALSE(inspector->resetButton()->isVisibleTo(inspector));

  // The tab stays the same here, yet the reset uses the same picture and fade as a tab switch.
  QPointer<QWidget> picture = inspector->findChild<QWidget*>("inspectorFadingBody");
  ASSERT_FALSE(picture.isNull());
  QWidget* body = inspector->currentBody();
  ASSERT_NE(qobject_cast<QGraphicsOpacityEffect*>(body->graphicsEffect()), nullptr);
  runSpringThrough(springRunBy(picture));
  settleExceptions();
  EXPECT_TRUE(picture.isNull());
  EXPECT_EQ(body->graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace corvane::test
