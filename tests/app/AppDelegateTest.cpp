#include "app/AppDelegate.h"
#include "launcher/LaunchModeDispatch.h"
#include "app/StartupServices.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Records every start-up call in order.
class RecordingStartupServices : public StartupServices {
 public:
  explicit RecordingStartupServices(SimPlatform& platform) : platform_(platform) {}
  QStringList calls;
  // The answer given to the delegate's question about automatic checks; a test changes it before
  // launching.
  bool checkUpdates = true;

  MainScheduler& mainScheduler() override { return platform_.mainScheduler(); }
  void createSettingsStore() override { record("createSettingsStore"); }
  void registerSettingsHooks() override { record("registerSettingsHooks"); }
  void createEventTapManager() override { record("createEventTapManager"); }
  void declareMenuBarExtra() override { record("declareMenuBarExtra"); }
  // The mode and folder become part of the entry, as in "runDeveloperMode:demo:/tmp/videos". Any
  // kind other than exportScreenshots is written as demo.
  void runDeveloperMode(const LaunchMode& mode) override {
    record(QStringLiteral("runDeveloperMode:%1:%2")
               .arg(mode.kind == LaunchMode::Kind::exportScreenshots ? "screenshots" : "demo", mode.folder));
  }
  void installCrashHandlers() override { record("installCrashHandlers"); }
  void reportPendingCrash() override { record("reportPendingCrash"); }
  void createSafetyWatchdog() override { record("createSafetyWatchdog"); }
  void checkAccessibilityHealth() override { record("checkAccessibilityHealth"); }
  void startEventTap() override { record("startEventTap"); }
  void precreateOverlayPanels() override { record("precreateOverlayPanels"); }
  void startAnalytics() override { record("startAnalytics"); }
  void showSettingsWindow() override { record("showSettingsWindow"); }
  // A query, not an action, so it leaves no entry and the expected lists need not mention it.
  bool automaticallyCheckForUpdates() override { return checkUpdates; }
  void checkForUpdatesSilently() override { record("checkForUpdatesSilently"); }
  void removeMenuBarExtra() override { record("removeMenuBarExtra"); }
  void closeWindows() override { record("closeWindows"); }

 private:
  void record(const QString& call) {
    calls << QStringLiteral("%1@%2").arg(call).arg(platform_.clock().now());
  }
  SimPlatform& platform_;
};

class AppDelegateTest : public ::testing::Test {
 protected:
  // The order of these members matters: services keeps a reference to platform, and delegate is
  // built from services. Destruction runs the other way round.
  SimPlatform platform;
  RecordingStartupServices services{platform};
  AppDelegate delegate{services};
};

TEST_F(AppDelegateTest, NormalStartUpRunsEveryStepInOrderAndChecksForUpdatesTwoSecondsLater) {
  const double t0 = platform.clock().now();
  const QString at0 = QString::number(t0);
  delegate.initialiseApplication();
  EXPECT_FALSE(delegate.applicationDidFinishLaunching({"corvane"}));
  // Stops just short of the delay to show that nothing comes early; the next 0.2 seconds carry the
  // clock to 2.1, past the moment of the check.
  platform.advance(1.9);
  EXPECT_FALSE(services.calls.join(',').contains("checkForUpdatesSilently"));
  platform.advance(0.2);
  QStringList expected;
  // These twelve steps must all carry the starting time, so none of them may be put off to a later
  // moment.
  for (const char* step :
       {"createSettingsStore", "registerSettingsHooks", "createEventTapManager", "declareMenuBarExtra",
        "installCrashHandlers", "reportPendingCrash", "createSafetyWatchdog", "checkAccessibilityHealth",
        "startEventTap", "precreateOverlayPanels", "startAnalytics", "showSettingsWindow"})
    expected << QString::fromLatin1(step) + "@" + at0;
  // Stamped with the time the check was due, 2.0, and not with the 2.1 at which the advance ends.
  expected << QStringLiteral("checkForUpdatesSilently@%1").arg(t0 + 2.0);
  EXPECT_EQ(services.calls, expected);
  platform.advance(60);
  EXPECT_EQ(services.calls.size(), expected.size()) << "one check only";
}

TEST_F(AppDelegateTest, NoUpdateCheckWhenTheSettingIsOff) {
  services.checkUpdates = false;
  delegate.applicationDidFinishLaunching({"corvane"});
  // Well past the two-second delay, so a check that was wrongly scheduled would have shown up.
  platform.advance(10);
  EXPECT_FALSE(services.calls.join(',').contains("checkForUpdates"));
  EXPECT_TRUE(services.calls.last().startsWith("showSettingsWindow"));
}

TEST_F(AppDelegateTest, ADeveloperModeRunsAloneOnALaterTurn) {
  EXPECT_TRUE(delegate.applicationDidFinishLaunching({"corvane", "--record-demo", "/tmp/videos"}));
  EXPECT_TRUE(services.calls.isEmpty()) << "the mode starts after the launch handler returns";
  platform.advance(10);
  // An assertion that stops the test, because calls[0] below needs an entry. A count of one also
  // proves that no normal start-up step ran beside the mode.
  ASSERT_EQ(services.calls.size(), 1);
  EXPECT_TRUE(services.calls[0].startsWith("runDeveloperMode:demo:/tmp/videos@"));
}

TEST_F(AppDelegateTest, QuittingRemovesTheTrayIconBeforeTheWindows) {
  delegate.initialiseApplication();
  delegate.applicationDidFinishLaunching({"corvane"});
  // Drops the start-up entries so that only shutdown is compared. The clock has not moved, so the
  // delayed update check cannot slip into the list.
  services.calls.clear();
  delegate.applicationWillTerminate();
  const QString at = QString::number(platform.clock().now());
  EXPECT_EQ(services.calls, (QStringList{"removeMenuBarExtra@" + at, "closeWindows@" + at}));
}

// The table fixes the rules of selection: screenshots win over the demo whatever their order, the
// first of two equal flags counts, case matters, and a flag with nothing after it is ignored. The
// last row shows that a flag is found even in first place, where the program name usually stands.
TEST(LaunchModeDispatchTest, ArgumentTable) {
  using Kind = LaunchMode::Kind;
  struct Case {
    QStringList arguments;
    std::optional<LaunchMode> mode;
  } cases[] = {
      {{"corvane"}, std::nullopt},
      {{"corvane", "--export-screenshots", "out"}, LaunchMode{Kind::exportScreenshots, "out"}},
      {{"corvane", "--record-demo", "videos"}, LaunchMode{Kind::recordDemo, "videos"}},
      {{"corvane", "--record-demo", "a", "--export-screenshots", "b"},
       LaunchMode{Kind::exportScreenshots, "b"}},
      {{"corvane", "--record-demo"}, std::nullopt},
      {{"corvane", "--record-demo", "a", "--export-screenshots"}, LaunchMode{Kind::recordDemo, "a"}},
      {{"corvane", "--Export-Screenshots", "out"}, std::nullopt},
      {{"corvane", "--export-screenshots", "out", "--export-screenshots", "other"},
       LaunchMode{Kind::exportScreenshots, "out"}},
      {{"--export-screenshots", "dir with spaces/ü"},
       LaunchMode{Kind::exportScreenshots, "dir with spaces/ü"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LaunchModeDispatch::select(c.arguments), c.mode) << c.arguments.join(' ').toStdString();
}

}  // namespace
}  // namespace corvane
