#include "snapping/WindowRadialDialManager.h"

#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowRadialDialPresenter.h"
#include "snapping/WindowSnapGeometry.h"
#include "snapping/WindowSnapManager.h"
#include "support/RunningApplications.h"
#include "ui/OverlayPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

using namespace corvane;
using T = WindowSnapTarget;

namespace {

struct RecordingPresenter : WindowRadialDialPresenter {
  void showDial(QPointF center) override { shows.push_back(center); }
  void hideDial() override { ++hides; }
  bool isDialPanelVisible() const override { return false; }
  void performAlignmentHaptic() override { ++haptics; }
  std::vector<QPointF> shows;
  int hides = 0;
  int haptics = 0;
};

// One 1920 × 1080 display with a 25-point bar (visible frame (0, 0, 1920, 1055) y-up),
// an editor window, and the dial centred at (500, 500).
class WindowRadialDialManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.desktop().addApplication(testapps::runningApplication(1, "com.corvane.Corvane"));
    platform.desktop().addApplication(testapps::runningApplication(100, "org.example.editor"));
    editor = platform.desktop().addWindow(100, {100, 100, 800, 600}, "Editor");
    platform.desktop().setFrontmostPid(100);
    settings.windowSnapAnimate.set(false);
    dial.setPresenter(&presenter);
  }
  void openAndMove(QPointF point) {
    dial.show({500, 500});
    dial.updateCursorPosition(point);
    platform.runDue();
  }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  WindowSnapManager snapManager{platform, settings};
  SnapPreviewPanel preview{platform};
  WindowRadialDialManager dial{settings, snapManager, preview, platform.mainScheduler()};
  RecordingPresenter presenter;
  uint32_t editor = 0;
};

}  // namespace

TEST(WindowRadialDialMappingTest, CenterActionsAnglesAndSubtitles) {
  EXPECT_EQ(WindowRadialDialManager::nextCenterAction(T::maximize), T::almostMaximize);
  EXPECT_EQ(WindowRadialDialManager::nextCenterAction(T::almostMaximize), T::center);
  EXPECT_EQ(WindowRadialDialManager::nextCenterAction(T::center), T::restore);
  EXPECT_EQ(WindowRadialDialManager::nextCenterAction(T::restore), T::maximize);
  EXPECT_EQ(WindowRadialDialManager::nextCenterAction(T::left), T::maximize);

  EXPECT_EQ(WindowRadialDialManager::angleDegrees(30, 0), 0);
  EXPECT_EQ(WindowRadialDialManager::angleDegrees(0, 30), 90);
  EXPECT_EQ(WindowRadialDialManager::angleDegrees(-30, 0), 180);
  EXPECT_EQ(WindowRadialDialManager::angleDegrees(0, -30), 270);

  EXPECT_EQ(WindowRadialDialManager::previewSubtitle(T::left, SnapFraction::twoThirds),
            QString::fromUtf8("2/3 width/height \u2022 Scroll to cycle"));
  EXPECT_EQ(WindowRadialDialManager::previewSubtitle(T::topLeft, SnapFraction::half),
            QString::fromUtf8("1/2 width/height \u2022 Scroll to cycle"));
  for (T t : {T::maximize, T::almostMaximize, T::center, T::restore})
    EXPECT_EQ(WindowRadialDialManager::previewSubtitle(t, SnapFraction::half), std::nullopt);
}

TEST_F(WindowRadialDialManagerTest, ShowResetsTheStateOnceAndHonoursTheSetting) {
  settings.windowSnappingEnabled.set(false);
  dial.show({500, 500});
  EXPECT_FALSE(dial.isVisible());
  EXPECT_TRUE(presenter.shows.empty());

  settings.windowSnappingEnabled.set(true);
  platform.desktop().setFrontmostPid(100);
  dial.show({500, 500});
  EXPECT_TRUE(dial.isVisible());
  EXPECT_EQ(snapManager.lastActiveAppPID(), 100);
  ASSERT_EQ(presenter.shows.size(), 1u);
  dial.show({900, 900});  // ignored while open
  EXPECT_EQ(dial.centerPoint(), QPointF(500, 500));
  EXPECT_EQ(presenter.shows.size(), 1u);

  dial.updateCursorPosition({600, 500});
  dial.cycleFraction(true);
  dial.cycleCenterAction();
  dial.cycleCenterAction();
  dial.dismiss(false);
  dial.show({10, 10});
  EXPECT_EQ(dial.currentFraction(), SnapFraction::half);
  EXPECT_EQ(dial.centerAction(), T::maximize);
  EXPECT_EQ(dial.highlightedSector(), std::nullopt);
}

TEST_F(WindowRadialDialManagerTest, SectorsDeadZoneAndHaptics) {
  dial.show({500, 500});
  const struct {
    QPointF point;
    std::optional<T> sector;
    int haptics;
  } rows[] = {
      {{521.9, 500}, std::nullopt, 0},  // 21.9 from the centre
      {{522, 500}, T::right, 1},        // exactly 22
      {{540, 505}, T::right, 1},        // same sector: no haptic
      {{500, 470}, T::top, 2},          // straight above
      {{500, 530}, T::bottom, 3},       // straight below
      {{530, 530}, T::bottomRight, 4},  // 45° down-right
      {{505, 505}, std::nullopt, 4},    // back into the dead zone: no haptic
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.point.x() << "," << row.point.y());
    dial.updateCursorPosition(row.point);
    EXPECT_EQ(dial.highlightedSector(), row.sector);
    EXPECT_EQ(presenter.haptics, row.haptics);
  }
  EXPECT_EQ(dial.cursorOffset(), QPointF(5, 5));
  EXPECT_NEAR(dial.cursorDistance(), std::hypot(5, 5), 1e-12);
  EXPECT_NEAR(dial.cursorAngleDeg(), 45, 1e-12);
}

TEST_F(WindowRadialDialManagerTest, PreviewFollowsSectorFractionAndCentreAction) {
  const QRectF v(0, 0, 1920, 1055);  // y-up visible frame
  const QRectF screen(0, 0, 1920, 1080);
  openAndMove({600, 500});  // right
  EXPECT_EQ(preview.previewModel().title(), "Right Half");
  EXPECT_EQ(preview.previewModel().subtitle(), QString::fromUtf8("1/2 width/height \u2022 Scroll to cycle"));

  dial.cycleFraction(true);
  platform.runDue();
  EXPECT_EQ(dial.currentFraction(), SnapFraction::twoThirds);
  // Two thirds of (aw − g/2), flush with the right inner margin.
  const QRectF twoThirds = WindowSnapGeometry::calculateFrame(T::right, SnapFraction::twoThirds, v, 8, 8);
  EXPECT_NEAR(twoThirds.width(), (1904 - 4) * 2.0 / 3, 1e-9);
  EXPECT_EQ(preview.previewModel().targetRect(), WindowSnapGeometry::cocoaToSwiftUI(twoThirds, screen));
  dial.cycleFraction(true);
  dial.cycleFraction(true);
  EXPECT_EQ(dial.currentFraction(), SnapFraction::half);  // three steps forward: back to the start
  dial.cycleFraction(false);
  EXPECT_EQ(dial.currentFraction(), SnapFraction::oneThird);

  // Back in the centre: the centre action, without a subtitle; scrolling is ignored.
  dial.updateCursorPosition({500, 500});
  platform.runDue();
  EXPECT_EQ(preview.previewModel().title(), "Maximize");
  EXPECT_EQ(preview.previewModel().subtitle(), std::nullopt);
  dial.cycleFraction(true);
  EXPECT_EQ(dial.currentFraction(), SnapFraction::oneThird);

  dial.cycleCenterAction();
  dial.cycleCenterAction();
  platform.runDue();
  EXPECT_EQ(dial.centerAction(), T::center);
  EXPECT_EQ(preview.previewModel().title(), "Center Window");
  // The editor's 800 × 600 window, centred in the available rectangle.
  const QRectF centred =
      WindowSnapGeometry::calculateFrame(T::center, SnapFraction::half, v, 8, 8, QRectF(100, 380, 800, 600));
  EXPECT_EQ(preview.previewModel().targetRect(), WindowSnapGeometry::cocoaToSwiftUI(centred, screen));
}

TEST_F(WindowRadialDialManagerTest, NoWindowKeepsThePreviewHidden) {
  platform.simWorkspace().terminate(100);
  platform.desktop().setFrontmostPid(1);
  openAndMove({600, 500});
  EXPECT_EQ(dial.highlightedSector(), T::right);
  EXPECT_EQ(presenter.haptics, 1);
  EXPECT_FALSE(preview.panel().isVisible());
}

TEST_F(WindowRadialDialManagerTest, DismissSnapsAfterTheHandlerReturns) {
  const QRectF original(100, 100, 800, 600);
  // Released on a sector: that sector at the current fraction, queued.
  openAndMove({500, 470});  // top
  dial.cycleFraction(false);
  dial.dismiss(true);
  EXPECT_FALSE(dial.isVisible());
  EXPECT_EQ(presenter.hides, 1);
  EXPECT_TRUE(platform.simAccessibility().writes().empty());
  platform.advance(1);
  const QRectF topThird = WindowSnapGeometry::cocoaToAX(
      WindowSnapGeometry::calculateFrame(T::top, SnapFraction::oneThird, {0, 0, 1920, 1055}, 8, 8), 1080);
  EXPECT_EQ(platform.desktop().window(editor)->info.bounds, topThird);
  EXPECT_FALSE(preview.panel().isVisible());

  // Released in the centre: the centre action.
  openAndMove({505, 500});
  dial.dismiss(true);
  platform.advance(1);
  EXPECT_EQ(platform.desktop().window(editor)->info.bounds, QRectF(8, 33, 1904, 1039));

  // Not executing: nothing moves even with a sector highlighted; a second dismiss is harmless.
  platform.desktop().setWindowFrame(editor, original);
  platform.simAccessibility().clearCalls();
  openAndMove({600, 500});
  dial.dismiss(false);
  dial.dismiss(true);
  platform.advance(1);
  EXPECT_TRUE(platform.simAccessibility().writes().empty());
  EXPECT_EQ(platform.desktop().window(editor)->info.bounds, original);
}

// Keys the engine reads for the open dial, from the input thread, do what they do when they reach
// its panel: Escape closes it without a snap, Return and Space snap to the highlighted sector, Tab
// steps the centre action and keeps it open; any other key is the application's.
TEST_F(WindowRadialDialManagerTest, KeysAnsweredForTheOpenDialActAsThePanelsOwn) {
  struct Row {
    const char* name;
    uint16_t code;
    bool taken, closes, snaps;
  };
  const Row rows[] = {
      {"Escape", 53, true, true, false}, {"Return", 36, true, true, true}, {"Space", 49, true, true, true},
      {"Tab", 48, true, false, false},   {"A", 0, false, false, false},
  };
  const QRectF original(100, 100, 800, 600);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform.desktop().setWindowFrame(editor, original);
    openAndMove({500, 470});  // top
    const T centre = dial.centerAction();
    InputEvent key(EventType::keyDown, {500, 470}, 0);
    key.setIntegerField(EventField::keyboardEventKeycode, row.code);
    bool taken = false;
    std::thread([&] { taken = dial.answerKey(key); }).join();
    platform.advance(1);
    EXPECT_EQ(taken, row.taken);
    EXPECT_EQ(dial.isVisible(), !row.closes);
    EXPECT_EQ(dial.isOpen(), !row.closes);
    EXPECT_EQ(platform.desktop().window(editor)->info.bounds != original, row.snaps);
    EXPECT_EQ(dial.centerAction(),
              row.code == 48 ? WindowRadialDialManager::nextCenterAction(centre) : centre);
    dial.dismiss(false);
    platform.advance(1);
  }
}

// The input thread drives the dial whose show a mapped click has just queued: its positions,
// a notch and the release run behind the show, in order, the positions coalesced to the last,
// and the window goes to the sector of the last one.
TEST_F(WindowRadialDialManagerTest, TheInputThreadsWorkRunsBehindTheQueuedShowInOrder) {
  dial.willShow();
  platform.mainScheduler().post([this] { dial.show({500, 500}); });
  EXPECT_TRUE(dial.isOpen());
  EXPECT_FALSE(dial.isVisible());
  std::thread([&] {
    for (int i = 0; i < 40; ++i) dial.updateCursorPosition({600.0 + i, 500});  // right
    for (int i = 0; i < 40; ++i) dial.updateCursorPosition({500, 470.0 - i});  // top
    dial.cycleFraction(false);
    dial.dismiss(true);
  }).join();
  EXPECT_FALSE(dial.isOpen()) << "the release closed it for the events after it";
  // The show, one position, the notch and the release.
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 4);
  platform.advance(1);
  EXPECT_FALSE(dial.isVisible());
  EXPECT_EQ(presenter.shows.size(), 1u);
  EXPECT_EQ(presenter.hides, 1);
  const QRectF topThird = WindowSnapGeometry::cocoaToAX(
      WindowSnapGeometry::calculateFrame(T::top, SnapFraction::oneThird, {0, 0, 1920, 1055}, 8, 8), 1080);
  EXPECT_EQ(platform.desktop().window(editor)->info.bounds, topThird);
}

// What is open for the events follows what was decided, whichever show or dismiss runs when.
TEST_F(WindowRadialDialManagerTest, OpenForTheEventsFollowsTheDecisions) {
  // A declined show (snapping off) closes it again.
  settings.windowSnappingEnabled.set(false);
  dial.willShow();
  dial.show({500, 500});
  EXPECT_FALSE(dial.isOpen());
  settings.windowSnappingEnabled.set(true);

  // A show called directly opens it; a dismiss on the main thread (the panel's Escape) closes it.
  dial.show({500, 500});
  EXPECT_TRUE(dial.isOpen());
  dial.dismiss(false);
  EXPECT_FALSE(dial.isOpen());
  EXPECT_FALSE(dial.isVisible());

  // Dismissed and opened again before the main thread ran either: open, and shown at the end.
  dial.show({500, 500});
  std::thread([&] {
    dial.dismiss(false);
    dial.willShow();
  }).join();
  platform.mainScheduler().post([this] { dial.show({700, 700}); });
  EXPECT_TRUE(dial.isOpen());
  platform.advance(1);
  EXPECT_TRUE(dial.isVisible());
  EXPECT_TRUE(dial.isOpen());
  EXPECT_EQ(dial.centerPoint(), QPointF(700, 700));
}
