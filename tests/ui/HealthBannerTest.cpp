/*
 * Tests a banner that reports the most pressing engine fault and offers a button to deal with it.
 * The precedence rule is tested by itself through kindFor, while the other tests attach a real
 * banner to a fake engine. A change made with engine.set reaches the banner without a refresh
 * call, and a click travels back as names recorded in engine.calls, in calling order.
 */
#include "ui/HealthBanner.h"

#include "ui/FakeEngineStatus.h"
#include "ui/UiTestSupport.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Kind = HealthBanner::Kind;

// A desync outranks a tripped breaker, which outranks missing permission: {false, false, true}
// lacks permission too, yet gives breakerTripped.
TEST(HealthBannerTest, PrecedenceTable) {
  struct Case {
    bool permission, desynced, breaker;
    std::optional<Kind> expected;
  } cases[] = {
      {true, false, false, std::nullopt},          {true, true, false, Kind::desynced},
      {true, true, true, Kind::desynced},          {false, true, true, Kind::desynced},
      {false, false, true, Kind::breakerTripped},  {true, false, true, Kind::breakerTripped},
      {false, false, false, Kind::accessRequired},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HealthBanner::kindFor(c.permission, c.desynced, c.breaker), c.expected)
        << c.permission << c.desynced << c.breaker;
}

TEST(HealthBannerTest, ShowsTheKindsTextsAndFollowsTheEngine) {
  test::FakeEngineStatus engine;
  HealthBanner banner(engine);
  EXPECT_FALSE(banner.kind().has_value());
  EXPECT_TRUE(banner.isHidden());

  engine.set(engine.permission, false);
  EXPECT_EQ(banner.kind(), Kind::accessRequired);
  EXPECT_FALSE(banner.isHidden());
  EXPECT_EQ(banner.title(), QStringLiteral("Input Access Required"));
  EXPECT_EQ(banner.actionButton()->text(), QStringLiteral("Grant Permission"));

  // Permission is still missing at this point, so the new title also shows the live banner
  // applying the precedence. The desync below is likewise added on top of both earlier faults.
  engine.set(engine.breakerTripped, true);
  EXPECT_EQ(banner.title(), QStringLiteral("Core Engine Paused for Input Safety"));
  EXPECT_EQ(banner.actionButton()->text(), QStringLiteral("Resume Engine"));

  engine.set(engine.desynced, true);
  EXPECT_EQ(banner.title(), QStringLiteral("Input Access Desynced"));
  EXPECT_EQ(banner.actionButton()->text(), QStringLiteral("One-Click Fix"));
  EXPECT_EQ(HealthBanner::content(Kind::desynced).icon, QStringLiteral("xmark.shield.fill"));
}

TEST(HealthBannerTest, ButtonsRunTheirActions) {
  test::FakeEngineStatus engine;
  // Plain assignments are enough before the banner exists; later changes go through engine.set so
  // that it hears of them.
  engine.permission = true;
  engine.breakerTripped = true;
  HealthBanner banner(engine);
  test::click(banner.actionButton());
  EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("resetCircuitBreaker"), QStringLiteral("start")}));
  // Resumed: the breaker cleared, the banner goes by itself.
  EXPECT_TRUE(banner.isHidden());

  engine.calls.clear();
  engine.set(engine.permission, false);
  test::click(banner.actionButton());
  EXPECT_EQ(engine.calls, QStringList{QStringLiteral("requestAccessibilityPermission")});

  engine.calls.clear();
  engine.set(engine.desynced, true);
  test::click(banner.actionButton());
  EXPECT_EQ(engine.calls, QStringList{QStringLiteral("performOneClickFix")});

  int details = 0;
  QObject::connect(&banner, &HealthBanner::detailsRequested, [&] { ++details; });
  test::click(banner.detailsButton());
  EXPECT_EQ(details, 1);
}

}  // namespace
}  // namespace corvane
