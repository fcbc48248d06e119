/*
 * Feeds synthetic drag events to the shelf manager and checks when a shake brings up the shelf and
 * where. The manager recognises the shake and queues the summon. The queued task then goes through
 * the store to a fake panel, which records its calls as text. Tests therefore call runDue() before
 * they look at the panel.
 */
#include "FakeShelfPanel.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "shelf/DropShelfManager.h"
#include "shelf/DropShelfStore.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corvane;

namespace {

class DropShelfManagerTest : public ::testing::Test {
 protected:
  // Members are built in this order and later ones are made from earlier ones, so the platform
  // stays first and the manager last.
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  FakeShelfPanel panel;
  DropShelfStore store{platform.clock(), platform.mainScheduler(), &panel};
  DropShelfManager manager{settings, store, panel, platform.clock(), platform.mainScheduler()};

  // One drag event per x, 1/64 s apart, at height y.
  void drag(const std::vector<double>& xs, double y = 500) {
    for (double x : xs) {
      platform.simClock().advance(1.0 / 64);
      manager.handleMouseDragged(InputEvent(EventType::leftMouseDragged, QPointF(x, y)));
    }
  }
  // Swings 40 points and turns three times, at 140, 100 and 140. It ends at x = 120, which is
  // where the shelf is expected.
  const std::vector<double> shake{100, 120, 140, 120, 100, 120, 140, 120};
};

}  // namespace

TEST_F(DropShelfManagerTest, ShakeSummonsAtThePointerAfterTheEventHasBeenHandled) {
  drag(shake);
  EXPECT_TRUE(panel.calls.isEmpty());  // queued, not run inside the event
  platform.runDue();
  EXPECT_EQ(panel.calls, QStringList{"show(120,500)"});
  EXPECT_TRUE(store.isVisible());
}

TEST_F(DropShelfManagerTest, FixedPlacementIgnoresThePointer) {
  // An unknown position name behaves like a fixed one: the panel is shown without a point.
  for (const char* position : {"topRight", "somewhereElse"}) {
    SCOPED_TRACE(position);
    panel.calls.clear();
    store.setIsVisible(false);
    settings.dropShelfPosition.set(QString::fromLatin1(position));
    platform.advance(2);  // past the cooldown
    drag(shake);
    platform.runDue();
    EXPECT_EQ(panel.calls, QStringList{"show()"});
    EXPECT_TRUE(store.isVisible());
  }
}

TEST_F(DropShelfManagerTest, EitherSettingOffRecordsNothing) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    BoolSetting& off = which == 0 ? settings.dropShelfEnabled : settings.dropShelfShakeToSummon;
    off.set(false);
    drag({100, 120, 140, 120, 100});
    off.set(true);
    // Had the first five been kept, these three would complete a shake.
    drag({120, 140, 120});
    platform.runDue();
    EXPECT_TRUE(panel.calls.isEmpty());
    drag(shake);
    platform.runDue();
    EXPECT_EQ(panel.calls.size(), 1);
    panel.calls.clear();
    platform.advance(2);
  }
}

TEST_F(DropShelfManagerTest, SecondShakeInsideTheCooldownIsIgnored) {
  drag(shake);
  platform.runDue();
  drag(shake);
  drag(shake);
  platform.runDue();
  EXPECT_EQ(panel.calls.size(), 1);
  // Simulated time has to pass here, or the third attempt would be ignored as well.
  platform.advance(1.2);
  drag(shake);
  platform.runDue();
  EXPECT_EQ(panel.calls.size(), 2);
}

TEST_F(DropShelfManagerTest, TurningTheShelfOffBeforeTheQueuedSummonPreventsIt) {
  drag(shake);
  // The setting is checked again when the queued task runs.
  settings.dropShelfEnabled.set(false);
  platform.runDue();
  EXPECT_TRUE(panel.calls.isEmpty());
  EXPECT_FALSE(store.isVisible());
}

TEST_F(DropShelfManagerTest, TurningTheShelfOffInTheSettingsHidesIt) {
  DropShelfManager::registerSettingsHooks(settings, store);
  store.showShelf(QPointF(1, 2));
  settings.dropShelfEnabled.set(false);
  EXPECT_FALSE(store.isVisible());
  EXPECT_EQ(panel.calls, (QStringList{"show(1,2)", "hide"}));
  // Switching back on does not reopen the shelf.
  settings.dropShelfEnabled.set(true);
  EXPECT_FALSE(store.isVisible());
  EXPECT_EQ(panel.calls.size(), 2);
}
