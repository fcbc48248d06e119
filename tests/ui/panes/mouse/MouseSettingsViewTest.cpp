/*
 * Drives the mouse settings pane on simulated desktop services and checks where a change ends up.
 * Moving a control changes `store`, and the speed bar, curve graph and notice follow it, while
 * `written` collects the keys that were stored. The desktop's own acceleration value takes a
 * separate path: pressing Apply queues the write, and advancing the simulated platform carries it
 * out and reports back. Tests therefore press, check the busy state, advance, and then read the
 * result.
 */
#include "ui/panes/mouse/MouseSettingsView.h"

#include "ui/ElasticToggle.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsSlider.h"
#include "ui/ThemedLabel.h"
#include "ui/ScreenshotSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/panes/mouse/AccelerationCurveGraph.h"
#include "ui/panes/mouse/CursorSpeedBar.h"
#include "ui/panes/mouse/PollingRateGauge.h"
#include "ui/panes/mouse/PollingRateMeter.h"

#include <QApplication>
#include <QScrollBar>
#include <QSlider>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// Keeps two separate records, the setting keys that were stored and the values handed to the
// desktop, so a test can check that one stays empty while the other changes.
class MouseSettingsViewTest : public test::SettingsFixture {
 protected:
  // The pane is shown before it is returned because isVisible() is false for children of a hidden
  // window, and because the gauge measures while shown.
  std::unique_ptr<MouseSettingsView> makePane() {
    auto pane = std::make_unique<MouseSettingsView>(store, cursor, platform.eventTaps(), platform.mainScheduler());
    pane->resize(700, 900);
    pane->show();
    return pane;
  }
  // Call this after a test has arranged its store values, so that the arranging writes are not
  // counted. The list is emptied on each call, which lets one test check several actions
  // separately.
  void recordWrites() {
    written.clear();
    defaults.setWriteObserver([this](const QString& key) { written << key; });
  }
  std::vector<int64_t> systemValues() {
    std::vector<int64_t> values;
    for (const auto& [time, value] : platform.simHidSystem().values()) values.push_back(value);
    return values;
  }
  QStringList written;
};

TEST_F(MouseSettingsViewTest, DefaultsShowNeitherNoticeNorApply) {
  auto pane = makePane();
  EXPECT_FALSE(pane->linearNotice()->isVisible());
  EXPECT_FALSE(pane->applyButton()->isVisible());
  EXPECT_FALSE(pane->applyResult()->isVisible());
  // The default speed 1.0 sits at (1.0 - 0.1) / (10.0 - 0.1) of the bar, about 9 %.
  EXPECT_NEAR(CursorSpeedBar::fraction(pane->speedBar()->speed()), 0.9 / 9.9, 1e-12);
  EXPECT_EQ(pane->curveGraph()->responseLegendText(), QStringLiteral("Smooth Acceleration"));
  EXPECT_TRUE(pane->gauge()->meter().isMeasuring());
  EXPECT_EQ(pane->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(MouseSettingsViewTest, EachControlWritesExactlyItsSetting) {
  auto pane = makePane();
  // Slider positions count tenths above the lower end: position 24 is 0.1 + 24 · 0.1 = 2.5 for the
  // speed, and position 15 is 0.0 + 15 · 0.1 = 1.5 for the acceleration.
  struct Slider {
    const char* key;
    int position;
    double value;
    const char* shown;
    const char* lower;
    const char* upper;
  } sliders[] = {
      {"cursorSpeed", 24, 2.5, "2.5×", "0.1×", "10.0×"},
      {"cursorAcceleration", 15, 1.5, "1.5", "0.0", "3.0"},
  };
  for (const Slider& s : sliders) {
    SCOPED_TRACE(s.key);
    auto* slider = pane->findChild<SettingsSlider*>(QString::fromLatin1(s.key));
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->showsMinMax());
    EXPECT_TRUE(slider->hasHelpButton());
    EXPECT_EQ(slider->lowerText(), QString::fromUtf8(s.lower));
    EXPECT_EQ(slider->upperText(), QString::fromUtf8(s.upper));
    recordWrites();
    slider->slider()->setValue(s.position);
    // Comparing the whole list catches a second key as well as the same key stored twice.
    EXPECT_EQ(written, QStringList{QString::fromLatin1(s.key)});
    EXPECT_EQ(slider->valueText(), QString::fromUtf8(s.shown));
  }
  EXPECT_DOUBLE_EQ(store.cursorSpeed(), 2.5);
  EXPECT_DOUBLE_EQ(store.cursorAcceleration(), 1.5);
  // The speed bar and the graph follow.
  EXPECT_DOUBLE_EQ(pane->speedBar()->speed(), 2.5);
  EXPECT_DOUBLE_EQ(pane->curveGraph()->speed(), 2.5);
  EXPECT_DOUBLE_EQ(pane->curveGraph()->acceleration(), 1.5);

  for (const char* key : {"cursorControlEnabled", "disableAcceleration"}) {
    SCOPED_TRACE(key);
    auto* toggle = pane->findChild<ElasticToggle*>(QString::fromLatin1(key));
    ASSERT_NE(toggle, nullptr);
    recordWrites();
    test::click(toggle);
    EXPECT_EQ(written, QStringList{QString::fromLatin1(key)});
    EXPECT_TRUE(toggle->isOn());
  }
  EXPECT_TRUE(store.cursorControlEnabled());
  EXPECT_TRUE(store.disableAcceleration());
  // Nothing reached the desktop's own setting.
  EXPECT_TRUE(systemValues().empty());
}

TEST_F(MouseSettingsViewTest, LinearModeShowsTheNoticeAndTheStraightCurve) {
  auto pane = makePane();
  test::click(pane->findChild<ElasticToggle*>(QStringLiteral("disableAcceleration")));
  EXPECT_TRUE(pane->linearNotice()->isVisible());
  EXPECT_TRUE(pane->curveGraph()->is1to1Disabled());
  EXPECT_EQ(pane->curveGraph()->responseLegendText(), QStringLiteral("1:1 Linear Mode"));
  // The gain stays editable in 1:1 mode, and any writer hides the notice again.
  EXPECT_TRUE(pane->findChild<SettingsSlider*>(QStringLiteral("cursorAcceleration"))->isEnabled());
  store.disableAcceleration.set(false);
  EXPECT_FALSE(pane->linearNotice()->isVisible());
  EXPECT_TRUE(systemValues().empty());
}

// The queued write outlives the pane: it still reaches the desktop once, but its completion must
// not touch the destroyed pane.
TEST_F(MouseSettingsViewTest, APaneClosedWhileApplyRunsIsNotCalledBack) {
  auto pane = makePane();
  store.cursorControlEnabled.set(true);
  test::click(pane->applyButton());
  // The pane goes between the press and advance(0), while the write is queued but has not yet run.
  pane.reset();
  platform.advance(0);
  EXPECT_EQ(systemValues().size(), 1u);
}

TEST_F(MouseSettingsViewTest, ApplyWritesTheDesktopSettingOncePerPressAndSaysWhat) {
  auto pane = makePane();
  store.cursorControlEnabled.set(true);
  ASSERT_TRUE(pane->applyButton()->isVisible());
  // The gain is sent in units of 1/65536 with the fraction cut off: 2.5 gives 163840, and 0.1
  // gives 6553.6 and so 6553. Linear mode sends -1 whatever the gain, as the last row shows with
  // 2.5.
  struct Press {
    double gain;
    bool linear;
    int64_t value;
    const char* says;
  } presses[] = {
      {1.0, false, 65536, "switched on (adaptive profile)"},
      {2.5, false, 163840, "switched on (adaptive profile)"},
      {0.1, false, 6553, "switched on (adaptive profile)"},
      {0.0, false, 0, "switched on (adaptive profile)"},
      {2.5, true, -1, "switched off (flat profile)"},
  };
  // Grows by one value per press, so each comparison also proves that earlier values were left
  // alone and that the extra click while busy added none.
  std::vector<int64_t> expected;
  for (const Press& press : presses) {
    SCOPED_TRACE(press.value);
    store.cursorAcceleration.set(press.gain);
    store.disableAcceleration.set(press.linear);
    // Started after the two set() calls, so the empty list below means that Apply itself stores no
    // setting.
    recordWrites();
    test::click(pane->applyButton());
    // The desktop is written off the UI thread: nothing yet, the button spins.
    EXPECT_EQ(systemValues().size(), expected.size());
    EXPECT_TRUE(pane->applyButton()->isBusy());
    test::click(pane->applyButton());  // a second press while busy starts nothing
    // Advancing by zero runs the work that is already queued without moving the simulated time.
    platform.advance(0);
    EXPECT_FALSE(pane->applyButton()->isBusy());
    expected.push_back(press.value);
    EXPECT_EQ(systemValues(), expected);
    EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
    EXPECT_TRUE(pane->applyResult()->isVisible());
    EXPECT_TRUE(pane->applyResult()->text().contains(QString::fromLatin1(press.says)))
        << pane->applyResult()->text().toStdString();
  }

  // A desktop that does not let us: nothing written, and the pane says so.
  platform.simHidSystem().setSettable(false);
  test::click(pane->applyButton());
  platform.advance(0);
  EXPECT_EQ(systemValues(), expected);
  EXPECT_TRUE(pane->applyResult()->text().startsWith(QStringLiteral("Nothing was changed")));

  // Turning custom control off takes the button and its message away; the values stay.
  store.cursorControlEnabled.set(false);
  EXPECT_FALSE(pane->applyButton()->isVisible());
  EXPECT_FALSE(pane->applyResult()->isVisible());
  EXPECT_DOUBLE_EQ(store.cursorAcceleration(), 2.5);
  store.cursorControlEnabled.set(true);
  // The button may return with the setting, but the message of an earlier press must not.
  EXPECT_FALSE(pane->applyResult()->isVisible());
}

TEST_F(MouseSettingsViewTest, ShowingUnusualStoredValuesWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  store.cursorSpeed.set(inf);
  store.cursorAcceleration.set(nan);
  store.disableAcceleration.set(true);
  store.cursorControlEnabled.set(true);
  // Recording starts before the pane is built, so a control that clamps infinity or NaN to its
  // range and stores the clamped value would be caught.
  recordWrites();
  auto pane = makePane();
  // Rendering to a pixmap runs the paint code with the unusual values, which creating the pane
  // alone need not do.
  QPixmap drawn = pane->grab();
  EXPECT_FALSE(drawn.isNull());
  platform.advance(2);
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
  EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
  EXPECT_TRUE(systemValues().empty());
  store.cursorSpeed.set(-4);
  store.cursorAcceleration.set(1e300);
  store.disableAcceleration.set(false);
  recordWrites();
  drawn = pane->grab();
  EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
}

TEST_F(MouseSettingsViewTest, TheWindowShowsThePaneForTheMouseTab) {
  store.hasCompletedQuickTutorial.set(true);
  controller.show(SettingsTab::mouse);
  ASSERT_NE(controller.window(), nullptr);
  auto* pane = controller.window()->findChild<MouseSettingsView*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 1);
  QWidget* window = controller.window();
  window->resize(window->minimumSize());
  QApplication::processEvents();
  // At the window's smallest size the content must still fit the viewport's width, or the pane
  // would have to scroll sideways or be cut off.
  EXPECT_LE(pane->widget()->minimumSizeHint().width(), pane->viewport()->width());
  // Leaving the tab removes the gauge's monitor; returning makes exactly one again.
  store.selectedTab.set(SettingsTab::scroll);
  QApplication::processEvents();
  platform.advance(1);
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 0);
  store.selectedTab.set(SettingsTab::mouse);
  QApplication::processEvents();
  platform.advance(1);
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 1);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The whole pane at the window's width, written next to the test program (mouse-pane-*.png).
TEST_F(MouseSettingsViewTest, WholePaneLooksFinished) {
  // Custom control brings up the Apply button and linear mode the notice, so the picture includes
  // both optional parts.
  store.cursorControlEnabled.set(true);
  store.disableAcceleration.set(true);
  store.cursorSpeed.set(2.0);
  for (bool dark : {false, true}) {
    auto pane = makePane();
    if (dark) pane->setPalette(test::darkPalette(pane->palette()));
    test::click(pane->applyButton());
    // Wrapped texts settle at the width: grow by what still scrolls.
    pane->resize(664, pane->widget()->sizeHint().height());
    QApplication::processEvents();
    // The scroll bar's maximum is the height still hidden: with 40 left to scroll, the pane grows
    // by 40 and the maximum falls to 0.
    pane->resize(664, pane->height() + pane->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(pane->verticalScrollBar()->maximum(), 0);
    test::expectNothingClipped(pane.get());
    test::saveScreenshot(pane.get(), dark ? QStringLiteral("mouse-pane-dark.png") : QStringLiteral("mouse-pane.png"));
  }
}

}  // namespace
}  // namespace corvane
