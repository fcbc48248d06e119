#include "engine/ActionExecutor.h"
#include "platform/sim/SimPlatform.h"
#include "support/RecordingEngineServices.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

TEST(ActionExecutorThreadedTest, ActionsFromAnotherThreadRunOnTheMainThread) {
  SimPlatform platform;
  testing::RecordingEngineServices fakes;
  ActionExecutor executor(platform, EngineServices::shared(), LinuxDesktop::generic);
  std::thread caller([&] {
    for (int i = 0; i < 20; ++i)
      executor.executeAction(ButtonAction::systemAction(SystemAction::undo));
  });
  caller.join();
  EXPECT_EQ(platform.simEventPoster().count(), 0u);
  platform.advance(0.1);
  EXPECT_EQ(platform.simEventPoster().count(), 40u);
}

// The input thread deciding a mapped button: its recorded shortcut goes out at once, and its
// release without the main thread; behind a waiting action it keeps its turn on the main thread.
TEST(ActionExecutorThreadedTest, ARecordedShortcutFromAnotherThreadIsPostedThereAtOnceUnlessActionsWait) {
  SimPlatform platform;
  testing::RecordingEngineServices fakes;
  ActionExecutor executor(platform, EngineServices::shared(), LinuxDesktop::generic);
  const ButtonAction shortcut = ButtonAction::keyboardShortcut(KeyShortcut{40, 0, QStringLiteral("K")});
  std::thread([&] { executor.executeAction(shortcut); }).join();
  ASSERT_EQ(platform.simEventPoster().count(), 1u);
  EXPECT_EQ(platform.simEventPoster().posted()[0].event.type(), EventType::keyDown);
  platform.advance(0.1);  // the release's queue; nothing waits on the main thread
  ASSERT_EQ(platform.simEventPoster().count(), 2u);
  EXPECT_EQ(platform.simEventPoster().posted()[1].event.type(), EventType::keyUp);

  std::thread([&] {
    executor.executeAction(ButtonAction::systemAction(SystemAction::undo));
    executor.executeAction(shortcut);
  }).join();
  EXPECT_EQ(platform.simEventPoster().count(), 2u);
  platform.advance(0.1);
  EXPECT_EQ(platform.simEventPoster().count(), 6u);
}

}  // namespace
}  // namespace corvane
