#include "engine/ActionExecutor.h"
#include "platform/sim/SimPlatform.h"
#include "support/RecordingEngineServices.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

struct Executor {
  SimPlatform platform;
  testing::RecordingEngineServices fakes;
  ActionExecutor executor{platform, EngineServices::shared(), LinuxDesktop::generic};

  // Asks for the actions on a thread of its own, as the input thread or a hold timer does.
  void fromAnotherThread(std::initializer_list<ButtonAction> actions) {
    std::thread([&] {
      for (const ButtonAction& action : actions) executor.executeAction(action);
    }).join();
  }
  size_t posted() { return platform.simEventPoster().count(); }
  int mainTasks() { return platform.simMainScheduler().pendingTasks(); }
};

ButtonAction system(SystemAction action) {
  return ButtonAction::systemAction(action);
}

// Asked for off the main thread, what only posts input goes out there at once, and the release
// that ends it comes from the timers: the main thread is never asked.
TEST(ActionExecutorThreadedTest, InputOnlyActionsGoOutOnTheAskingThreadAndTheirReleasesWithoutTheMainThread) {
  struct Case {
    const char* name;
    ButtonAction action;
    size_t atOnce;
    size_t inAll;
  };
  const Case cases[] = {
      {"recorded shortcut", ButtonAction::keyboardShortcut(KeyShortcut{40, 0, QStringLiteral("K")}), 1, 2},
      {"key chord", system(SystemAction::undo), 1, 2},
      {"middle click", system(SystemAction::middleClick), 1, 2},
      {"back button", system(SystemAction::swipeBack), 1, 2},
      {"media key", system(SystemAction::volumeUp), 2, 2},
      {"double click", system(SystemAction::doubleClick), 2, 2},
      {"scroll", system(SystemAction::scrollUp), 1, 1},
      {"space switch", system(SystemAction::spaceLeft), 1, 2},
  };
  for (const Case& c : cases) {
    Executor e;
    EXPECT_TRUE(e.executor.postsInputOnly(c.action)) << c.name;
    e.fromAnotherThread({c.action});
    EXPECT_EQ(e.posted(), c.atOnce) << c.name;
    EXPECT_EQ(e.mainTasks(), 0) << c.name;
    e.platform.advance(0.1);
    EXPECT_EQ(e.posted(), c.inAll) << c.name;
  }
}

// What needs the GUI, the window system or the shell waits for the main thread, whoever asks.
TEST(ActionExecutorThreadedTest, ActionsThatNeedTheGuiRunOnTheMainThread) {
  struct Case {
    const char* name;
    ButtonAction action;
    std::string call;  // what the main thread does
  };
  const Case cases[] = {
      {"radial menu", system(SystemAction::showRadialMenu), "radialMenu.show"},
      {"shelf", system(SystemAction::toggleDropShelf), "dropShelf.show"},
      {"snap", system(SystemAction::snapLeft), "windowSnap.snap:left:half"},
      {"throw", system(SystemAction::snapNextDisplay), "windowSnap.throw:next"},
  };
  for (const Case& c : cases) {
    Executor e;
    EXPECT_FALSE(e.executor.postsInputOnly(c.action)) << c.name;
    e.fromAnotherThread({c.action});
    EXPECT_EQ(e.posted(), 0u) << c.name;
    EXPECT_TRUE(e.fakes.log.calls.empty()) << c.name;
    EXPECT_EQ(e.mainTasks(), 1) << c.name;
    e.platform.advance(0.1);
    ASSERT_EQ(e.fakes.log.calls.size(), 1u) << c.name;
    EXPECT_EQ(e.fakes.log.calls[0].rfind(c.call, 0), 0u) << c.name << ": " << e.fakes.log.calls[0];
  }
  // Where the desktop's shell takes the request over the session bus, it is the main thread's; where
  // the desktop has none, the action is a key chord.
  SimPlatform platform;
  ActionExecutor kde(platform, EngineServices::shared(), LinuxDesktop::kde);
  ActionExecutor generic(platform, EngineServices::shared(), LinuxDesktop::generic);
  EXPECT_FALSE(kde.postsInputOnly(system(SystemAction::showDesktop)));
  EXPECT_TRUE(generic.postsInputOnly(system(SystemAction::showDesktop)));
}

// Behind an action that waits for the main thread, the ones that could go out at once wait their
// turn too: the user's actions happen in the order of their buttons. Once the queue is empty, the
// next goes out at once again.
TEST(ActionExecutorThreadedTest, ActionsKeepTheirOrderAcrossTheThreads) {
  Executor e;
  auto& poster = e.platform.simEventPoster();
  e.fromAnotherThread({system(SystemAction::toggleDropShelf), system(SystemAction::middleClick),
                       ButtonAction::keyboardShortcut(KeyShortcut{40, 0, QStringLiteral("K")})});
  EXPECT_EQ(e.posted(), 0u);
  e.platform.runDue();
  ASSERT_EQ(e.fakes.log.calls.size(), 1u);
  ASSERT_EQ(e.posted(), 2u);
  EXPECT_EQ(poster.posted()[0].event.type(), EventType::otherMouseDown);
  EXPECT_EQ(poster.posted()[1].event.type(), EventType::keyDown);
  e.platform.advance(0.1);
  EXPECT_EQ(e.posted(), 4u);

  e.fromAnotherThread({system(SystemAction::undo)});
  EXPECT_EQ(e.posted(), 5u);
  EXPECT_EQ(e.mainTasks(), 0);
}

// Many actions from another thread, more than the queue holds: each goes out exactly once.
TEST(ActionExecutorThreadedTest, ABurstFromAnotherThreadLosesNothing) {
  Executor e;
  std::thread caller([&] {
    for (int i = 0; i < 100; ++i)
      e.executor.executeAction(system(i % 10 == 0 ? SystemAction::toggleDropShelf : SystemAction::undo));
  });
  caller.join();
  e.platform.advance(0.1);
  EXPECT_EQ(e.fakes.log.count("dropShelf.show:(0,0)") + e.fakes.log.count("dropShelf.hideShelf"), 10);
  EXPECT_EQ(e.posted(), 180u);
}

}  // namespace
}  // namespace corvane
