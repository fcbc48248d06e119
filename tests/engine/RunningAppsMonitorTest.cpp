/*
 * Tests the list of running applications and the frontmost one, as kept by a monitor on a
 * simulated workspace. Applications are added to the desktop, and launches, quits and activations
 * sent through the workspace make the monitor update itself. The list is filtered and sorted,
 * while the frontmost application skips the filter. Signals are tied to a change of identifier, so
 * a new name is stored silently.
 */
#include "engine/RunningAppsMonitor.h"

#include "platform/sim/SimPlatform.h"

#include "engine/support/SignalCounter.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Policy = AppActivationPolicy;

// Only the pid and name are required. The empty defaults for identifier, executable and bundle let
// a test leave out exactly the fields whose fallback it wants to see.
RunningApplication app(int32_t pid, QString name, Policy policy = Policy::regular, QString id = {},
                       QString executable = {}, QString bundle = {}) {
  RunningApplication a;
  a.pid = pid;
  a.localizedName = std::move(name);
  a.activationPolicy = policy;
  a.bundleIdentifier = std::move(id);
  a.executablePath = std::move(executable);
  a.bundlePath = std::move(bundle);
  return a;
}

class RunningAppsMonitorTest : public ::testing::Test {
 public:
  QStringList names(const RunningAppsMonitor& m) {
    QStringList out;
    for (const auto& a : m.runningApps()) out.append(a.name);
    return out;
  }
  // Must come before the two references below, which are bound to parts of it when the fixture is
  // built.
  SimPlatform sim;
  SimDesktop& desktop = sim.desktop();
  SimWorkspace& workspace = sim.simWorkspace();
};

TEST_F(RunningAppsMonitorTest, FilterKeepsRegularAppsAndGameLikeBackgroundOnes) {
  struct Case {
    const char* name;
    Policy policy;
    bool listed;
  };
  const Case cases[] = {
      {"Game Booster", Policy::accessory, true}, {"Updater", Policy::accessory, false},
      {"java", Policy::prohibited, true},        {"JAVA", Policy::accessory, true},
      {"javaw", Policy::accessory, false},       {"Minecraft Launcher", Policy::prohibited, true},
      {"Plain Updater", Policy::regular, true},  {"", Policy::regular, false},
  };
  // For accessory and prohibited applications the name decides. The java rows show a match on the
  // whole name in either case, since javaw is left out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An application needs both to appear: isListed judges policy and name, and appInfo must be
    // able to build an entry. The regular application with an empty name is the row where being
    // regular is not enough.
    EXPECT_EQ(RunningAppsMonitor::isListed(app(1, c.name, c.policy)) &&
                  RunningAppsMonitor::appInfo(app(1, c.name, c.policy), workspace).has_value(),
              c.listed);
  }
}

TEST_F(RunningAppsMonitorTest, IdentifierAndLocationFallBackInOrder) {
  auto full = RunningAppsMonitor::appInfo(app(1, "Editor", Policy::regular, "org.example.Editor",
                                              "/usr/bin/editor", "/usr/share/applications/e.desktop"),
                                          workspace);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->id, "org.example.Editor");
  EXPECT_EQ(full->bundleIdentifier, full->id);
  EXPECT_EQ(full->bundleURL, QUrl::fromLocalFile("/usr/share/applications/e.desktop"));

  // Without a bundle identifier the file name of the executable becomes the id, so
  // /opt/tool/bin/tool-x gives tool-x, and the executable's path also stands in for the bundle
  // location.
  auto noBundle =
      RunningAppsMonitor::appInfo(app(2, "Tool", Policy::regular, "", "/opt/tool/bin/tool-x"), workspace);
  ASSERT_TRUE(noBundle);
  EXPECT_EQ(noBundle->id, "tool-x");
  EXPECT_EQ(noBundle->bundleIdentifier, "tool-x");
  EXPECT_EQ(noBundle->bundleURL, QUrl::fromLocalFile("/opt/tool/bin/tool-x"));

  // With no paths either, the display name is the last resort for the id, and there is no
  // location.
  auto bare = RunningAppsMonitor::appInfo(app(3, "Bare App"), workspace);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->id, "Bare App");
  EXPECT_FALSE(bare->bundleURL);

  // An identifier does not make up for a missing name.
  EXPECT_FALSE(RunningAppsMonitor::appInfo(app(4, "", Policy::regular, "org.example.NoName"), workspace));

  // Equality is by id alone.
  auto renamed = *full;
  renamed.name = "Other";
  EXPECT_EQ(renamed, *full);
  // Equal values must hash alike, or hashed containers would treat a renamed application as a new
  // one.
  EXPECT_EQ(qHash(renamed), qHash(*full));
}

TEST_F(RunningAppsMonitorTest, SortIsCaseInsensitiveAndStable) {
  desktop.addApplication(app(10, "gamma", Policy::regular, "g"));
  desktop.addApplication(app(11, "Beta", Policy::regular, "b1"));
  desktop.addApplication(app(12, "alpha", Policy::regular, "a"));
  desktop.addApplication(app(13, "beta", Policy::regular, "b2"));
  desktop.addApplication(app(14, "Beta", Policy::regular, "b1"));  // a second instance stays
  RunningAppsMonitor monitor(workspace);
  // The three spellings of beta tie, so they keep the order in which they were added: pids 11, 13
  // and 14. A case-sensitive sort would instead put both Beta entries before alpha.
  EXPECT_EQ(names(monitor), QStringList({"alpha", "Beta", "beta", "Beta", "gamma"}));
  QStringList ids;
  for (const auto& a : monitor.runningApps()) ids.append(a.id);
  EXPECT_EQ(ids, QStringList({"a", "b1", "b2", "b1", "g"}));
}

TEST_F(RunningAppsMonitorTest, LaunchesAndQuitsNotifyOnlyWhenTheListedIdsChange) {
  desktop.addApplication(app(10, "Editor", Policy::regular, "org.example.Editor"));
  RunningAppsMonitor monitor(workspace);
  testing::SignalCounter apps(&monitor, &RunningAppsMonitor::runningAppsChanged);

  // The accessory application is filtered out, so the listed ids stay the same and no signal is
  // sent.
  workspace.launch(app(20, "Updater", Policy::accessory, "org.example.Updater"));
  EXPECT_EQ(apps.count(), 0);
  EXPECT_EQ(names(monitor), QStringList({"Editor"}));

  workspace.launch(app(21, "Viewer", Policy::regular, "org.example.Viewer"));
  EXPECT_EQ(apps.count(), 1);
  EXPECT_EQ(names(monitor), QStringList({"Editor", "Viewer"}));

  // A new name of the same application is stored without telling anyone.
  desktop.addApplication(app(10, "Editor Pro", Policy::regular, "org.example.Editor"));
  // Quitting an unlisted application still makes the monitor read the workspace again, which is
  // how it picks up the new name. The ids are unchanged, so the count stays at 1.
  workspace.terminate(20);
  EXPECT_EQ(apps.count(), 1);
  EXPECT_EQ(names(monitor), QStringList({"Editor Pro", "Viewer"}));

  workspace.terminate(21);
  EXPECT_EQ(apps.count(), 2);
  EXPECT_EQ(names(monitor), QStringList({"Editor Pro"}));
}

TEST_F(RunningAppsMonitorTest, FrontmostFollowsActivationsWithoutTheFilter) {
  desktop.addApplication(app(10, "Editor", Policy::regular, "org.example.Editor"));
  desktop.addApplication(app(30, "Helper", Policy::accessory, "org.example.Helper"));
  // Set before the monitor is built, so the check below shows that it reads the frontmost
  // application at construction, without waiting for an activation.
  desktop.setFrontmostPid(10);
  RunningAppsMonitor monitor(workspace);
  ASSERT_TRUE(monitor.frontmostApp());
  EXPECT_EQ(monitor.frontmostApp()->id, "org.example.Editor");
  // Attached after construction, so it counts only later changes.
  testing::SignalCounter front(&monitor, &RunningAppsMonitor::frontmostAppChanged);

  workspace.activateByUser(30);
  ASSERT_TRUE(monitor.frontmostApp());
  EXPECT_EQ(monitor.frontmostApp()->id, "org.example.Helper");
  EXPECT_EQ(names(monitor), QStringList({"Editor"})) << "the accessory app is still not listed";
  EXPECT_EQ(front.count(), 1);

  workspace.notifyActivation(std::nullopt);  // no application in the notification
  // Same id as the current frontmost application, so the new name is stored but no signal follows.
  workspace.notifyActivation(app(30, "Helper Renamed", Policy::accessory, "org.example.Helper"));
  workspace.notifyActivation(app(31, "", Policy::regular, "org.example.Nameless"));
  EXPECT_EQ(front.count(), 1);
  // The nameless application that came last gives no entry, so it neither replaced nor cleared the
  // frontmost one.
  EXPECT_EQ(monitor.frontmostApp()->name, "Helper Renamed");
}

}  // namespace
}  // namespace corvane
