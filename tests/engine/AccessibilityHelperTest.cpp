/*
 * Checks the helper that answers whether input access is granted, remembers an earlier grant,
 * tests access with a probe tap, and passes resets, settings and relaunches to the system tools.
 * Trust, taps and tools are simulated, and the tests compare running totals of probes and tool
 * calls before and after a step. Polling is driven by sim.advance, so no real time passes.
 */
#include "engine/AccessibilityHelper.h"

#include "engine/support/SafetyFixture.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kind = SystemToolCall::Kind;

class AccessibilityHelperTest : public testing::SafetyFixture {
 public:
  int probes() { return sim.simEventTaps().probeCount(); }
  std::vector<SystemToolCall> toolCalls() { return sim.simSystemTools().calls(); }
};

TEST_F(AccessibilityHelperTest, TrustRecordsTheEarlierGrantForGood) {
  setTrusted(false);
  EXPECT_FALSE(helper.isAccessibilityEnabled());
  EXPECT_FALSE(helper.hasHadPermissionBefore());
  setTrusted(true);
  // This check under trust is what records the grant; the flag then outlasts the loss of trust
  // below.
  EXPECT_TRUE(helper.isAccessibilityEnabled());
  setTrusted(false);
  EXPECT_FALSE(helper.isAccessibilityEnabled());
  EXPECT_TRUE(helper.hasHadPermissionBefore());
  EXPECT_TRUE(defaults.contains(AccessibilityHelper::kHasHadPermissionKey));
}

TEST_F(AccessibilityHelperTest, RepeatedTrustChecksWriteTheFlagOnce) {
  int writes = 0;
  // The comparison adds 1 for a write to this key and 0 for others, so 30 trusted checks must give
  // a total of 1.
  defaults.setWriteObserver([&](const QString& key) { writes += key == AccessibilityHelper::kHasHadPermissionKey; });
  setTrusted(true);
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(helper.isAccessibilityEnabled());
  EXPECT_EQ(writes, 1);
}

TEST_F(AccessibilityHelperTest, ProbeTapDecisions) {
  struct Case {
    const char* name;
    bool trusted, refuses, engineRunning, force;
    bool expected;
    int probesMade;
  };
  // Without trust the answer is false and no probe is made, even when forced. With trust, a
  // running tap saves the probe unless it is forced, and a refused probe overrules the trust.
  const Case cases[] = {
      {"untrusted, no force", false, false, true, false, false, 0},
      {"untrusted, forced", false, false, false, true, false, 0},
      {"running tap is proof", true, false, true, false, true, 0},
      {"forced probe despite running tap", true, false, true, true, true, 1},
      {"stopped engine probes", true, false, false, false, true, 1},
      {"ghost state refuses the probe", true, true, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so trust and tap creation are restored first; otherwise the
    // engine could not be relied on to start. The row's own state follows the start.
    setTrusted(true);
    sim.simEventTaps().setRefusesTaps(false);
    tap.cleanDanglingTap();
    if (c.engineRunning) tap.start();
    setTrusted(c.trusted);
    sim.simEventTaps().setRefusesTaps(c.refuses);
    const int before = probes();
    EXPECT_EQ(helper.canCreateProbeTap(c.force), c.expected);
    EXPECT_EQ(probes() - before, c.probesMade);
  }
}

TEST_F(AccessibilityHelperTest, ADisabledEngineTapIsNoProof) {
  tap.start();
  // The engine has been started but its tap is off, so even an unforced call has to probe.
  tap.tap->setEnabled(false);
  const int before = probes();
  EXPECT_TRUE(helper.canCreateProbeTap(false));
  EXPECT_EQ(probes() - before, 1);
}

TEST_F(AccessibilityHelperTest, ResetRunsTheToolForThisProgramAndTheCanonicalEntry) {
  EXPECT_TRUE(helper.resetTCCEntry());
  // The program's identifier and the canonical one are the same here, so the tool runs once, not
  // twice.
  ASSERT_EQ(toolCalls().size(), 1u);
  EXPECT_EQ(toolCalls()[0].bundleIdentifier, "com.corvane.Corvane");

  // The tool runs but reports failure. The canonical entry is still tried, which takes the total
  // from 1 call to 3.
  sim.simSystemTools().setResetOutcome({true, 1, {}});
  EXPECT_FALSE(helper.resetTCCEntry(QStringLiteral("org.example.Other")));
  ASSERT_EQ(toolCalls().size(), 3u);
  EXPECT_EQ(toolCalls()[1].bundleIdentifier, "org.example.Other");
  EXPECT_EQ(toolCalls()[2].bundleIdentifier, "com.corvane.Corvane");

  // A tool that cannot run: false, and no second attempt.
  sim.simSystemTools().setResetOutcome({false, -1, QStringLiteral("no tool")});
  EXPECT_FALSE(helper.resetTCCEntry(QStringLiteral("org.example.Other")));
  EXPECT_EQ(toolCalls().size(), 4u);
}

TEST_F(AccessibilityHelperTest, AnotherOwnIdentifierResetsBothAndReturnsTheFirstOutcome) {
  AccessibilityHelper other(sim.accessibilityTrust(), sim.eventTaps(), sim.systemTools(), sim.mainScheduler(),
                            defaults, QStringLiteral("org.example.Renamed"), [] {});
  // Without an identifier the helper falls back to the one given to its constructor, then resets
  // the canonical entry as well.
  EXPECT_TRUE(other.resetTCCEntry(std::nullopt));
  ASSERT_EQ(toolCalls().size(), 2u);
  EXPECT_EQ(toolCalls()[0].bundleIdentifier, "org.example.Renamed");
  EXPECT_EQ(toolCalls()[1].bundleIdentifier, "com.corvane.Corvane");
}

TEST_F(AccessibilityHelperTest, PollCallsBackOnceOnTheFirstTrustedCheck) {
  setTrusted(false);
  int called = 0;
  helper.pollForPermission(0.25, [&] { ++called; });
  // Ten seconds at 0.25 s make 40 intervals without trust, and none of them may call back.
  sim.advance(10);
  EXPECT_EQ(called, 0);
  setTrusted(true);
  sim.advance(0.25);
  EXPECT_EQ(called, 1);
  sim.advance(5);
  EXPECT_EQ(called, 1);
}

TEST_F(AccessibilityHelperTest, SettingsRelaunchAndRevealGoThroughTheSystemTools) {
  helper.openAccessibilitySettings();
  helper.revealInFinder();
  helper.relaunchApp();
  std::vector<Kind> kinds;
  for (const SystemToolCall& c : toolCalls()) kinds.push_back(c.kind);
  EXPECT_EQ(kinds,
            (std::vector<Kind>{Kind::openAccessibilitySettings, Kind::revealApplication, Kind::relaunch}));
  // The fixture counts requests to end the program; of the three calls above, only the relaunch
  // makes one.
  EXPECT_EQ(terminations, 1);

  // A relaunch that could not be arranged still ends the program.
  sim.simSystemTools().setSucceeds(false);
  helper.relaunchApp();
  EXPECT_EQ(terminations, 2);
}

}  // namespace
}  // namespace corvane
