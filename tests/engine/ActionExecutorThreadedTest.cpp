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

}  // namespace
}  // namespace corvane
