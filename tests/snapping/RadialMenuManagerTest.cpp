#include "snapping/RadialMenuManager.h"

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "model/AppException.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/RadialMenuPresenter.h"
#include "snapping/WindowSnapManager.h"
#include "support/RunningApplications.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

using namespace corvane;

namespace {

struct RecordingMenuPresenter : RadialMenuPresenter {
  void showMenu(QPointF center) override { shows.push_back(center); }
  void hideMenu() override { ++hides; }
  bool isMenuPanelVisible() const override { return panelVisible; }
  std::vector<QPointF> shows;
  int hides = 0;
  bool panelVisible = false;
};

// A slice whose action types one key, so a run action shows up among the posted events.
RadialMenuItem keySlice(uint16_t keyCode) {
  RadialMenuItem item;
  item.id = QUuid::createUuid();
  item.label = QStringLiteral("Key %1").arg(keyCode);
  item.systemImage = QStringLiteral("star");
  item.action = ButtonAction::keyboardShortcut(KeyShortcut{keyCode, 0, QStringLiteral("k")});
  return item;
}

std::vector<RadialMenuItem> keySlices(int count, uint16_t firstCode = 0) {
  std::vector<RadialMenuItem> items;
  for (int i = 0; i < count; ++i) items.push_back(keySlice(uint16_t(firstCode + i)));
  return items;
}

// A point `distance` from the centre, `degrees` clockwise from twelve o'clock (y down).
QPointF at(QPointF center, double degrees, double distance = 60) {
  const double a = degrees * std::numbers::pi / 180;
  return center + QPointF(std::sin(a) * distance, -std::cos(a) * distance);
}

class RadialMenuManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.desktop().addApplication(testapps::runningApplication(100, "org.example.editor"));
    platform.desktop().setFrontmostPid(100);
    settings.radialMenuItems.set(keySlices(8));
    menu.setPresenter(&presenter);
  }
  // The key codes typed since the last call.
  std::vector<int64_t> typedKeys() {
    platform.advance(1);
    std::vector<int64_t> keys;
    for (const PostedEvent& posted : platform.simEventPoster().posted())
      if (posted.event.type() == EventType::keyDown)
        keys.push_back(posted.event.integerField(EventField::keyboardEventKeycode));
    platform.simEventPoster().clear();
    return keys;
  }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock(), &platform.workspace()};
  WindowSnapManager snapManager{platform, settings};
  EngineServices services;
  ActionExecutor executor{platform, services};
  RadialMenuManager menu{settings, snapManager, executor, platform.mainScheduler()};
  RecordingMenuPresenter presenter;
  const QPointF center{500, 400};
};

}  // namespace

TEST_F(RadialMenuManagerTest, SliceUnderThePointerStartsAtTwelveAndRunsClockwise) {
  const struct {
    int count;
    double degrees;
    std::optional<int> index;
  } rows[] = {
      {8, 0, 0},    {8, 90, 2},   {8, 180, 4},   {8, 270, 6}, {8, 10, 0},  {8, 50, 1},
      {8, 44.9, 0}, {8, 45.1, 1}, {8, 359.9, 7}, {3, 10, 0},  {3, 119, 0}, {3, 121, 1},
      {3, 239, 1},  {3, 241, 2},  {3, 350, 2},   {1, 200, 0}, {12, 31, 1}, {12, 345, 11},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.count << " slices at " << row.degrees << "°");
    settings.radialMenuItems.set(keySlices(row.count));
    menu.show(center);
    menu.updateCursorPosition(at(center, row.degrees));
    EXPECT_EQ(menu.highlightedIndex(), row.index);
    menu.dismiss(false);
  }
}

TEST_F(RadialMenuManagerTest, DeadZoneIncludesItsEdge) {
  menu.show(center);
  menu.updateCursorPosition(center + QPointF(0, -20));
  EXPECT_EQ(menu.highlightedIndex(), std::nullopt);
  menu.updateCursorPosition(center + QPointF(0, -20.01));
  EXPECT_EQ(menu.highlightedIndex(), 0);
  // Back into the dead zone clears the highlight; a release there runs nothing.
  menu.updateCursorPosition(center + QPointF(3, 4));
  EXPECT_EQ(menu.highlightedIndex(), std::nullopt);
  menu.dismiss(true);
  EXPECT_TRUE(typedKeys().empty());
}

TEST_F(RadialMenuManagerTest, ReleaseRunsTheHighlightedSliceAfterTheHandlerReturns) {
  menu.show(center);
  EXPECT_EQ(presenter.shows, std::vector<QPointF>{center});
  menu.updateCursorPosition(at(center, 100));  // slice 2 of 8
  menu.dismiss(true);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(menu.highlightedIndex(), std::nullopt);
  EXPECT_EQ(menu.centerPoint(), center);
  EXPECT_EQ(presenter.hides, 1);
  EXPECT_EQ(platform.simEventPoster().count(), 0u);  // queued, not run inside the handler
  EXPECT_EQ(typedKeys(), std::vector<int64_t>{2});
}

TEST_F(RadialMenuManagerTest, CancelAndClosedMenuRunNothing) {
  menu.show(center);
  menu.updateCursorPosition(at(center, 100));
  menu.dismiss(false);  // Escape
  EXPECT_TRUE(typedKeys().empty());
  // Closed: moves and dismissals are ignored.
  menu.updateCursorPosition(at(center, 100));
  EXPECT_EQ(menu.highlightedIndex(), std::nullopt);
  menu.dismiss(true);
  EXPECT_EQ(presenter.hides, 1);
  EXPECT_TRUE(typedKeys().empty());
}

// Keys the engine reads for the open menu, from the input thread: Escape closes it and runs
// nothing; any other key, Return included, is the application's and leaves the menu open.
TEST_F(RadialMenuManagerTest, AnEscapeAnsweredForTheMenuClosesItAndOtherKeysPassOn) {
  auto answer = [&](uint16_t code) {
    InputEvent key(EventType::keyDown, center, 0);
    key.setIntegerField(EventField::keyboardEventKeycode, code);
    bool taken = false;
    std::thread([&] { taken = menu.answerKey(key); }).join();
    platform.advance(1);
    return taken;
  };
  menu.show(center);
  menu.updateCursorPosition(at(center, 100));
  EXPECT_FALSE(answer(36));  // Return
  EXPECT_FALSE(answer(0));
  EXPECT_TRUE(menu.isVisible());
  EXPECT_TRUE(answer(53));  // Escape
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(menu.isOpen());
  EXPECT_EQ(presenter.hides, 1);
  EXPECT_TRUE(typedKeys().empty());
}

TEST_F(RadialMenuManagerTest, SecondShowKeepsTheFirstCentreAndDisabledMenuStaysClosed) {
  menu.show(center);
  menu.show({10, 10});
  EXPECT_EQ(menu.centerPoint(), center);
  EXPECT_EQ(presenter.shows.size(), 1u);
  menu.dismiss(false);

  settings.radialMenuEnabled.set(false);
  menu.show({10, 10});
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(presenter.shows.size(), 1u);
}

TEST_F(RadialMenuManagerTest, EmptyListOpensButHighlightsAndRunsNothing) {
  settings.radialMenuItems.set({});
  menu.show(center);
  EXPECT_TRUE(menu.isVisible());
  menu.updateCursorPosition(at(center, 90));
  EXPECT_EQ(menu.highlightedIndex(), std::nullopt);
  menu.dismiss(true);
  EXPECT_TRUE(typedKeys().empty());
}

TEST_F(RadialMenuManagerTest, ListEditedWhileOpenIsMappedAtTheNextMoveAndCheckedAtRelease) {
  menu.show(center);
  menu.updateCursorPosition(at(center, 300));  // slice 6 of 8
  ASSERT_EQ(menu.highlightedIndex(), 6);
  settings.radialMenuItems.set(keySlices(4, 40));
  EXPECT_EQ(menu.items().size(), 4u);
  menu.updateCursorPosition(at(center, 300));  // slice 3 of 4
  EXPECT_EQ(menu.highlightedIndex(), 3);
  // Shrinks again under the highlight: the index is out of range at release.
  menu.updateCursorPosition(at(center, 300));
  settings.radialMenuItems.set(keySlices(2, 40));
  menu.dismiss(true);
  EXPECT_TRUE(typedKeys().empty());
}

TEST_F(RadialMenuManagerTest, FrontmostApplicationsOwnSlicesReplaceTheGlobalOnes) {
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = QStringLiteral("org.example.editor");
  exception.appName = QStringLiteral("Editor");
  exception.radialMenuItems = keySlices(2, 20);
  settings.exceptions.set({exception});

  menu.show(center);
  EXPECT_EQ(menu.items().size(), 2u);
  menu.updateCursorPosition(at(center, 270));  // slice 1 of 2
  EXPECT_EQ(menu.highlightedIndex(), 1);
  menu.dismiss(true);
  EXPECT_EQ(typedKeys(), std::vector<int64_t>{21});
}

TEST_F(RadialMenuManagerTest, PanelVisibilityComesFromThePresenter) {
  EXPECT_FALSE(menu.isPanelVisible());
  presenter.panelVisible = true;
  EXPECT_TRUE(menu.isPanelVisible());
  menu.setPresenter(nullptr);
  EXPECT_FALSE(menu.isPanelVisible());
}

// The input thread decided the release; before the main thread closes the menu, a late event of
// the window system's (its pointer stood still while the mouse's motion was held) reports the
// pointer back at the centre: the slice the release chose still runs.
TEST_F(RadialMenuManagerTest, APositionAfterTheReleaseLeavesTheChosenSlice) {
  menu.show(center);
  std::thread([&] { menu.updateCursorPosition(at(center, 100)); }).join();
  platform.runDue();
  EXPECT_EQ(menu.highlightedIndex(), 2);
  std::thread([&] { menu.dismiss(true); }).join();
  menu.updateCursorPosition(center);
  EXPECT_EQ(typedKeys(), std::vector<int64_t>{2});
}

// The hold's show is queued; the input thread's moves and the release arrive before it ran: they
// are the menu's, run behind it in order, and the slice of the last position is performed.
TEST_F(RadialMenuManagerTest, AReleaseBeforeTheQueuedShowRanPerformsTheLastPositionsSlice) {
  menu.willShow();
  platform.mainScheduler().post([this] { menu.show(center); });
  EXPECT_TRUE(menu.isOpen());
  std::thread([&] {
    for (int i = 0; i < 30; ++i) menu.updateCursorPosition(at(center, 10));  // slice 0
    for (int i = 0; i < 30; ++i) menu.updateCursorPosition(at(center, 100 + i % 5));  // slice 2
    menu.dismiss(true);
  }).join();
  EXPECT_FALSE(menu.isOpen());
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 3);  // the show, one position, the release
  EXPECT_EQ(typedKeys(), std::vector<int64_t>{2});
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(presenter.shows.size(), 1u);
  EXPECT_EQ(presenter.hides, 1);
}
