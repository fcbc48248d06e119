/*
 * Builds the scroll settings pane on a simulated platform and checks that its controls, the stored
 * settings and the curve graph stay in step. Clicks and slider moves go through the widgets, which
 * are found by object names equal to the setting keys, and a write observer lists the keys that
 * reach the defaults. Other tests go the opposite way: they store odd values first and check that
 * showing them writes nothing, or open the pane in the real settings window and check its layout.
 */
#include "ui/panes/scroll/ScrollSettingsView.h"

#include "ui/ElasticToggle.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsSlider.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollCurveGraph.h"
#include "ui/panes/scroll/ScrollTestPad.h"

#include <QApplication>
#include <QScrollBar>
#include <QSlider>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

class ScrollSettingsViewTest : public test::SettingsFixture {
 protected:
  // The pane is shown here because the clicks and scrolling in the tests need a laid-out widget.
  // Settings that a test wants in place from the start must be stored before this call.
  std::unique_ptr<ScrollSettingsView> makePane() {
    auto pane = std::make_unique<ScrollSettingsView>(store, platform.mainScheduler(), platform.clock());
    pane->resize(760, 800);
    pane->show();
    return pane;
  }
  // A missing key gives NaN, which fails any comparison, so a control that wrote nothing can't
  // pass. A value stored as another type makes std::get throw.
  double storedDouble(const char* key) const {
    return std::get<double>(defaults.object(QString::fromLatin1(key)).value_or(std::nan("")));
  }
  bool storedBool(const char* key) const {
    return std::get<bool>(defaults.object(QString::fromLatin1(key)).value_or(false));
  }
  QStringList written;
  // The setting's current value, stored or default.
  bool currentBool(const char* key) const {
    // Walks the setting keys by name, since a setting that was never written has no entry in the
    // defaults but does have a value in the store. An unknown name gives false.
    for (SettingKey k = SettingKey(0); k != SettingKey::count; k = SettingKey(int(k) + 1))
      if (settingName(k) == QLatin1String(key)) return store.value(k).toBool();
    return false;
  }
  // Clears the list as well, so each call starts a new recording and earlier writes don't count.
  void recordWrites() {
    written.clear();
    defaults.setWriteObserver([this](const QString& key) { written << key; });
  }
};

TEST_F(ScrollSettingsViewTest, EachControlWritesExactlyItsSetting) {
  auto pane = makePane();
  // A position counts steps from the lower end. scrollBrakePoint at 5 is 0.10 + 5 × 0.05 = 0.35,
  // scrollDuration at 15 is 2 + 15 = 17, and modScrollSpeedGain at 1 is 1.0 + 0.5 = 1.5.
  struct Slider {
    const char* key;
    int position;
    double value;
    const char* shown;
    const char* lower;
    const char* upper;
  } sliders[] = {
      {"scrollDuration", 15, 17, "17", "2", "120"},
      {"scrollBrakePoint", 5, 0.35, "0.35", "0.10", "1.00"},
      {"scrollSpeed", 14, 1.5, "1.5", "0.1", "16.0"},
      {"scrollAcceleration", 12, 12, "12", "0", "60"},
      {"scrollMoreSmooth", 3, 3, "3", "0", "5"},
      {"horizontalScrollSpeed", 9, 10, "10", "1", "60"},
      {"modScrollSpeedGain", 1, 1.5, "1.5×", "1.0×", "10.0×"},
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
    // Comparing the whole list catches a second write to the same key as well as a write to
    // another one.
    EXPECT_EQ(written, QStringList{QString::fromLatin1(s.key)});
    EXPECT_NEAR(storedDouble(s.key), s.value, 1e-9);
    EXPECT_EQ(slider->valueText(), QString::fromUtf8(s.shown));
  }

  const char* toggles[] = {"smoothScrollEnabled", "verticalInvert", "scrollToRaise", "stopScrollOnMouseMove",
                           "horizontalInvert"};
  for (const char* key : toggles) {
    SCOPED_TRACE(key);
    auto* toggle = pane->findChild<ElasticToggle*>(QString::fromLatin1(key));
    ASSERT_NE(toggle, nullptr);
    // The starting state is read rather than assumed, so the check holds for settings that are on
    // by default and for those that are off.
    const bool before = currentBool(key);
    recordWrites();
    test::click(toggle);
    EXPECT_EQ(written, QStringList{QString::fromLatin1(key)});
    EXPECT_EQ(storedBool(key), !before);
    EXPECT_EQ(toggle->isOn(), !before);
  }

  // Three separate settings: the Shift row's check box, the modifier inverts and the horizontal invert.
  const char* checkboxes[] = {"shiftToHScroll", "ctrlToZoom", "cmdToFastScroll", "hScrollDirInvert",
                              "zoomDirInvert"};
  for (const char* key : checkboxes) {
    SCOPED_TRACE(key);
    auto* checkbox = pane->findChild<SettingsCheckbox*>(QString::fromLatin1(key));
    ASSERT_NE(checkbox, nullptr);
    const bool before = currentBool(key);
    recordWrites();
    test::click(checkbox);
    EXPECT_EQ(written, QStringList{QString::fromLatin1(key)});
    EXPECT_EQ(checkbox->isOn(), !before);
  }
}

TEST_F(ScrollSettingsViewTest, TheCurveFollowsTheSlidersAndThePresets) {
  auto pane = makePane();
  ScrollCurveGraph* graph = pane->curveGraph();
  // Building and showing the pane may already have started the stroke, so restarts are counted
  // from here.
  const int restarts = graph->strokeRestarts();
  pane->findChild<SettingsSlider*>(QStringLiteral("scrollDuration"))->slider()->setValue(15);
  EXPECT_EQ(graph->duration(), 17);
  EXPECT_EQ(graph->badgeTexts()[1], QStringLiteral("Coast: 17f"));
  EXPECT_EQ(graph->strokeRestarts(), restarts + 1);
  // The acceleration is held but redraws nothing.
  pane->findChild<SettingsSlider*>(QStringLiteral("scrollAcceleration"))->slider()->setValue(10);
  EXPECT_EQ(graph->acceleration(), 10);
  EXPECT_EQ(graph->strokeRestarts(), restarts + 1);

  // A preset of the studio shows at once on the sliders and in the graph.
  test::click(pane->studio()->presetButton(ScrollFeelPreset::silk));
  EXPECT_EQ(pane->findChild<SettingsSlider*>(QStringLiteral("scrollDuration"))->valueText(),
            QStringLiteral("28"));
  EXPECT_EQ(pane->findChild<SettingsSlider*>(QStringLiteral("scrollBrakePoint"))->valueText(),
            QStringLiteral("0.42"));
  EXPECT_EQ(pane->findChild<SettingsSlider*>(QStringLiteral("scrollMoreSmooth"))->valueText(),
            QStringLiteral("1"));
  EXPECT_EQ(graph->badgeTexts(), (QStringList{"Brake: 42%", "Coast: 28f", "Gain: 1.0x"}));
}

TEST_F(ScrollSettingsViewTest, ShowingUnusualStoredValuesWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // These values lie outside the sliders' ranges or aren't finite. They are stored before
  // recording starts, so a write seen later comes from the pane, for instance from a slider that
  // puts its clamped position back into the store.
  store.scrollDuration.set(500);
  store.scrollBrakePoint.set(nan);
  store.scrollSpeed.set(inf);
  store.scrollAcceleration.set(-7);
  store.scrollMoreSmooth.set(1e300);
  store.horizontalScrollSpeed.set(0.25);
  store.modScrollSpeedGain.set(-inf);
  store.cmdToFastScroll.set(true);
  recordWrites();
  auto pane = makePane();
  // The simulated time lets delayed work run, and scrolling to the end brings the lower controls
  // into view; neither may write.
  platform.advance(3);
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
  platform.advance(1);
  EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
  // The text shows the stored 500 although the slider ends at 120.
  EXPECT_EQ(pane->findChild<SettingsSlider*>(QStringLiteral("scrollDuration"))->valueText(),
            QStringLiteral("500"));
  EXPECT_TRUE(pane->findChild<SettingsCheckbox*>(QStringLiteral("cmdToFastScroll"))->isOn());
  EXPECT_EQ(pane->curveGraph()->badgeTexts()[1], QStringLiteral("Coast: 500f"));
}

TEST_F(ScrollSettingsViewTest, TheWindowShowsThePaneForTheScrollTab) {
  store.hasCompletedQuickTutorial.set(true);
  controller.show(SettingsTab::scroll);
  ASSERT_NE(controller.window(), nullptr);
  auto* pane = controller.window()->findChild<ScrollSettingsView*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->isVisible());
  EXPECT_TRUE(pane->studio()->isVisible());
  EXPECT_EQ(pane->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  // Even in the smallest window the pane is cut at no side: it only scrolls up and down.
  QWidget* window = controller.window();
  // The new size reaches the nested layouts through events, so they are processed before any width
  // is read.
  window->resize(window->minimumSize());
  QApplication::processEvents();
  // The content's minimum width must fit the viewport, or its right side would be cut off.
  EXPECT_LE(pane->widget()->minimumSizeHint().width(), pane->viewport()->width());
  EXPECT_EQ(pane->widget()->width(), pane->viewport()->width());
  // The right edge of each wide part is mapped into the viewport's coordinates, which also catches
  // a part that fits by width but is shifted sideways.
  for (QWidget* part : {static_cast<QWidget*>(pane->curveGraph()), static_cast<QWidget*>(pane->studio())})
    EXPECT_LE(part->mapTo(pane->viewport(), QPoint(part->width(), 0)).x(), pane->viewport()->width());
}

}  // namespace
}  // namespace corvane
