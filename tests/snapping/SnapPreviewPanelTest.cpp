/*
 * Drives a snap preview on a simulated platform, where queued work and fades move on only when the
 * test runs what is due or advances the clock. A show or hide request is queued; when it runs, it
 * updates the model the overlay draws from and, if visibility changes, fades the panel. Requests
 * take rectangles in y-up space, while the model holds them y-down and relative to the screen the
 * panel covers. Tests therefore run the queue before they read results, except where they update
 * the model directly.
 */
#include "snapping/SnapPreviewPanel.h"

#include "platform/sim/SimPlatform.h"
#include "snapping/SnapPreviewOverlayView.h"
#include "snapping/WindowSnapGeometry.h"
#include "ui/OverlayPanel.h"

#include <QApplication>
#include <QWindow>

#include <gtest/gtest.h>

using namespace corvane;

namespace {

DisplayInfo display(uint32_t id, QRectF frame) {
  return SimDisplays::make(id, frame, 0, 0);
}

class SnapPreviewPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Primary 1000 × 800 and a second display to its right, in global (y-down) space.
    platform.simDisplays().setDisplays({display(1, {0, 0, 1000, 800}), display(2, {1000, 0, 1000, 800})});
  }
  // Each test builds its panel as a local, so the panel is created after the displays are set and
  // destroyed before the platform it refers to.
  SimPlatform platform;
};

}  // namespace

TEST(SnapPreviewScreenChoiceTest, LargestOverlapElseMainElseFirst) {
  // y-up rectangles against displays given in global space with primary height 800.
  const QList<DisplayInfo> two = {display(1, {0, 0, 1000, 800}), display(2, {1000, 0, 1000, 800})};
  const DisplayInfo main = two[1];
  // An x range of 900 to 1300 puts 100 on the first display and 300 on the second, so 2 wins. From
  // 800 to 1200 each gets 200, and the earlier entry wins even though main is the second. A
  // rectangle starting at 2000 only shares an edge, which is no overlap, so main decides. An empty
  // list gives id 0.
  const struct {
    const char* name;
    QRectF rect;
    QList<DisplayInfo> displays;
    std::optional<DisplayInfo> main;
    uint32_t expected;
  } rows[] = {
      {"mostly on the second", {900, 100, 400, 300}, two, std::nullopt, 2},
      {"mostly on the first", {700, 100, 400, 300}, two, main, 1},
      {"equal halves: the first listed", {800, 100, 400, 300}, two, main, 1},
      {"touching only does not count: main", {2000, 100, 400, 300}, two, main, 2},
      {"nothing overlaps, no main: first", {5000, 100, 400, 300}, two, std::nullopt, 1},
      {"no displays at all", {0, 0, 10, 10}, {}, std::nullopt, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SnapPreviewPanel::chooseScreen(row.rect, row.displays, row.main).id, row.expected);
  }
}

TEST_F(SnapPreviewPanelTest, ShowIsQueuedThenCoversTheScreenAndFadesIn) {
  SnapPreviewPanel preview(platform);
  // y-up (100, 500, 300, 200) on the primary: global top = 800 − 700 = 100.
  preview.show({100, 500, 300, 200}, "Left Half", QStringLiteral("Release mouse to snap"), std::nullopt);
  EXPECT_FALSE(preview.panel().isVisible());  // nothing happens inside the caller's handler
  // Runs what is due without moving the clock, so the panel is up but its opacity is still 0
  // below.
  platform.runDue();
  EXPECT_TRUE(preview.panel().isVisible());
  EXPECT_EQ(preview.panel().geometry(), QRect(0, 0, 1000, 800));
  EXPECT_EQ(preview.previewModel().targetRect(), QRectF(100, 100, 300, 200));
  EXPECT_EQ(preview.previewModel().title(), "Left Half");
  EXPECT_TRUE(preview.previewModel().isPresented());
  EXPECT_EQ(preview.panel().windowOpacity(), 0.0);
  platform.advance(SnapPreviewPanel::kFadeSeconds + 0.02);
  EXPECT_EQ(preview.panel().windowOpacity(), 1.0);

  // A second show while visible changes only the model; the panel moves to the
  // second screen before the rectangle is placed relative to it.
  preview.show({1100, 500, 300, 200}, "Right Half", std::nullopt, platform.displays().display(2));
  platform.runDue();
  EXPECT_EQ(preview.panel().geometry(), QRect(1000, 0, 1000, 800));
  // The numbers match the first show because the rectangle is relative to the second screen: 1100
  // − 1000 = 100.
  EXPECT_EQ(preview.previewModel().targetRect(), QRectF(100, 100, 300, 200));
  EXPECT_EQ(preview.previewModel().subtitle(), std::nullopt);
  EXPECT_EQ(preview.panel().windowOpacity(), 1.0);
}

TEST_F(SnapPreviewPanelTest, HideFadesOutAndIgnoresAHiddenPanel) {
  SnapPreviewPanel preview(platform);
  preview.hide();
  platform.advance(1);
  EXPECT_FALSE(preview.panel().isVisible());
  EXPECT_FALSE(preview.previewModel().isPresented());

  preview.show({100, 100, 300, 200}, "Maximize", std::nullopt);
  platform.advance(1);
  preview.hide();
  platform.runDue();
  EXPECT_FALSE(preview.previewModel().isPresented());  // the rectangle goes at once
  EXPECT_TRUE(preview.panel().isVisible());            // the panel fades
  platform.advance(SnapPreviewPanel::kFadeSeconds + 0.02);
  EXPECT_FALSE(preview.panel().isVisible());
}

TEST_F(SnapPreviewPanelTest, AShowDuringAFadingHideWins) {
  SnapPreviewPanel preview(platform);
  preview.show({100, 100, 300, 200}, "Maximize", std::nullopt);
  platform.advance(1);
  preview.hide();
  platform.advance(0.05);
  preview.show({200, 100, 300, 200}, "Bottom Half", std::nullopt);
  // A full second gives leftover work of the interrupted hide time to run; if its completion still
  // hid the panel, the checks below would fail.
  platform.advance(1);
  EXPECT_TRUE(preview.panel().isVisible());
  EXPECT_EQ(preview.panel().windowOpacity(), 1.0);
  EXPECT_TRUE(preview.previewModel().isPresented());
  EXPECT_EQ(preview.previewModel().title(), "Bottom Half");

  // Queue order: a show queued after a hide is performed after it.
  preview.hide();
  // Nothing runs between the two calls, so both wait in the queue together; if the hide ran last,
  // the panel would end up hidden.
  preview.show({100, 100, 300, 200}, "Maximize", std::nullopt);
  platform.advance(1);
  EXPECT_TRUE(preview.panel().isVisible());
  EXPECT_TRUE(preview.previewModel().isPresented());
}

TEST_F(SnapPreviewPanelTest, SmallRectanglesAreNotDrawn) {
  SnapPreviewPanel preview(platform);
  // Both sides must exceed 20: the first two rows fail on one side each, and 21 × 21 just passes.
  const struct {
    QSizeF size;
    bool drawn;
  } rows[] = {{{20, 300}, false}, {{300, 20}, false}, {{21, 21}, true}};
  for (const auto& row : rows) {
    // Updating the model directly skips the queue and also marks it presented, so only the size
    // decides the result.
    preview.previewModel().update(QRectF(QPointF(10, 10), row.size), "Left Half", std::nullopt);
    EXPECT_EQ(preview.overlayView().drawsRectangle(), row.drawn)
        << row.size.width() << "x" << row.size.height();
  }
  preview.previewModel().setIsPresented(false);
  EXPECT_FALSE(preview.overlayView().drawsRectangle());
}

TEST(SnapPreviewModelTest, NotifiesOnlyRealChanges) {
  SnapPreviewModel model;
  int rects = 0, titles = 0, subtitles = 0, presented = 0;
  QObject::connect(&model, &SnapPreviewModel::targetRectChanged, [&] { ++rects; });
  QObject::connect(&model, &SnapPreviewModel::titleChanged, [&] { ++titles; });
  QObject::connect(&model, &SnapPreviewModel::subtitleChanged, [&] { ++subtitles; });
  QObject::connect(&model, &SnapPreviewModel::isPresentedChanged, [&] { ++presented; });
  model.update({0, 0, 50, 50}, "A", QStringLiteral("s"));
  // Identical values emit nothing, so the counters stay at 1 from the first call, which also
  // turned presented on.
  model.update({0, 0, 50, 50}, "A", QStringLiteral("s"));
  EXPECT_EQ(rects, 1);
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(subtitles, 1);
  EXPECT_EQ(presented, 1);
  // Only the width and the subtitle differ; clearing an optional subtitle counts as a change.
  model.update({0, 0, 60, 50}, "A", std::nullopt);
  EXPECT_EQ(rects, 2);
  EXPECT_EQ(subtitles, 2);
}

TEST_F(SnapPreviewPanelTest, ClicksGoThroughToTheWindowBelow) {
  SnapPreviewPanel preview(platform);
  preview.show({100, 100, 600, 500}, "Maximize", std::nullopt);
  platform.advance(1);
  ASSERT_TRUE(preview.panel().isVisible());
  // The native window carries the flag the window system turns into an empty input
  // region (the offscreen platform itself routes no real pointer), it never takes
  // focus, and its content passes mouse events on.
  QWindow* window = preview.panel().windowHandle();
  // Qt returns null here until the native window exists, so the panel is shown first and this
  // assert guards the dereferences below.
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->flags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(preview.overlayView().testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_NE(QGuiApplication::focusWindow(), window);
}
