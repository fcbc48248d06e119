/*
 * Tests the header of the menu-bar window: its title and dot, the status line for engine faults
 * and the banner for updates. The wording rules are first checked as plain functions over tables,
 * without a widget. The fixture tests then change the store, the fake engine and the fake updater,
 * and read the texts from a live header that follows their signals.
 */
#include "ui/MenuBarFixture.h"
#include "ui/MenuBarHeaderView.h"

namespace corvane {
namespace {

using Header = MenuBarHeaderView;
using Phase = UpdateStatus::Phase;

// Desync comes first, then the tripped breaker, then missing permission, and a healthy engine has
// no line. {false, false, true} therefore asks to resume the engine although permission is missing
// as well.
TEST(MenuBarHeaderRulesTest, StatusLineFirstMatchWins) {
  struct Case {
    bool permission, desynced, tripped;
    const char* message;  // nullptr: no line
    const char* symbol;
  } cases[] = {
      {true, false, false, nullptr, nullptr},
      {true, true, true, "Input Access Desynced (Click to Fix)", "xmark.shield.fill"},
      {false, true, false, "Input Access Desynced (Click to Fix)", "xmark.shield.fill"},
      {true, false, true, "Engine Paused (Click to Resume)", "bolt.shield.fill"},
      {false, false, true, "Engine Paused (Click to Resume)", "bolt.shield.fill"},
      {false, false, false, "Permission Needed", "exclamationmark.triangle.fill"},
  };
  for (const Case& c : cases) {
    const auto line = Header::statusLine(c.permission, c.desynced, c.tripped);
    // Has to stop the test on a mismatch: a line where none is expected would otherwise go on to
    // build texts from null pointers.
    ASSERT_EQ(line.has_value(), c.message != nullptr) << c.permission << c.desynced << c.tripped;
    if (!line) continue;
    EXPECT_EQ(line->message, QString::fromUtf8(c.message));
    EXPECT_EQ(line->systemImage, QString::fromUtf8(c.symbol));
  }
}

// The phase decides first: upToDate and error give no label even with a release at hand, and
// downloading gives the general text whatever the release is called. Otherwise the label is the
// release's title, failing that its version, and failing that its tag, which is how tagOnly
// becomes "Corvane v27.1" with the v kept.
TEST(MenuBarHeaderRulesTest, BannerLabelFollowsTheUpdateState) {
  const UpdateStatus::Release titled{QStringLiteral("Spring Release"), QStringLiteral("27.1"),
                                     QStringLiteral("v27.1")};
  const UpdateStatus::Release versioned{std::nullopt, QStringLiteral("27.1"), QStringLiteral("v27.1")};
  const UpdateStatus::Release tagOnly{std::nullopt, std::nullopt, QStringLiteral("v27.1")};
  struct Case {
    Phase phase;
    std::optional<UpdateStatus::Release> release;
    std::optional<QString> label;
  } cases[] = {
      {Phase::upToDate, titled, std::nullopt},
      {Phase::error, titled, std::nullopt},
      {Phase::idle, std::nullopt, std::nullopt},
      {Phase::checking, std::nullopt, std::nullopt},
      {Phase::downloading, titled, QStringLiteral("Update Available")},
      {Phase::updateAvailable, titled, QStringLiteral("Spring Release")},
      {Phase::readyToInstall, versioned, QStringLiteral("Corvane 27.1")},
      {Phase::updateAvailable, tagOnly, QStringLiteral("Corvane v27.1")},
  };
  for (const Case& c : cases) EXPECT_EQ(Header::bannerLabel({c.phase, c.release}), c.label) << int(c.phase);
}

// Builds the header alone, without the menu-bar view around it, and records the settings tabs it
// asks for instead of opening a window.
class MenuBarHeaderViewTest : public test::MenuBarFixture {
 protected:
  // Built on first use, so whatever a test sets earlier is the state the header starts from.
  Header& header() {
    if (!header_)
      header_ = std::make_unique<Header>(store, engine, updates,
                                         [this](std::optional<SettingsTab> tab) { requests.push_back(tab); });
    return *header_;
  }
  std::unique_ptr<Header> header_;
  std::vector<std::optional<SettingsTab>> requests;
};

// The switch is looked at before the engine: off reads Paused even while the tap runs, and on
// reads Active or Stopped by whether it runs. The status line ignores the switch, so missing
// access is reported when off too.
TEST_F(MenuBarHeaderViewTest, TitleAndDotSayActiveOnlyWhileTheEngineRuns) {
  struct Case {
    const char* name;
    bool enabled, running, permission;
    const char* title;
    bool green;
    const char* line;  // nullptr: no status line
  } cases[] = {
      {"on and running", true, true, true, "Corvane Active", true, nullptr},
      {"on, no input access", true, false, false, "Corvane Stopped", false, "Permission Needed"},
      {"on, access but stopped", true, false, true, "Corvane Stopped", false, nullptr},
      {"off", false, false, true, "Corvane Paused", false, nullptr},
      {"off, no input access", false, false, false, "Corvane Paused", false, "Permission Needed"},
      {"off while the tap still runs", false, true, true, "Corvane Paused", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.isEnabled.set(c.enabled);
    // Both fields are written directly and announced by a single signal, so the header never sees
    // a half-changed case.
    engine.running = c.running;
    engine.permission = c.permission;
    emit engine.changed();
    EXPECT_EQ(header().titleText(), QString::fromUtf8(c.title));
    EXPECT_EQ(header().currentDotColor(), c.green ? SmoothTheme::green() : SmoothTheme::red());
    EXPECT_EQ(header().statusMessage(), c.line ? std::optional<QString>(QString::fromUtf8(c.line)) : std::nullopt);
  }
  // The engine starting by itself (access granted later) turns the title without a switch change.
  store.isEnabled.set(true);
  engine.set(engine.permission, true);
  engine.start();
  EXPECT_EQ(header().titleText(), QStringLiteral("Corvane Active"));
}

TEST_F(MenuBarHeaderViewTest, LinesComeAndGoWithTheEngineAndTheUpdater) {
  EXPECT_EQ(header().statusMessage(), std::nullopt);
  EXPECT_EQ(header().bannerText(), std::nullopt);
  engine.set(engine.breakerTripped, true);
  EXPECT_EQ(header().statusMessage(), QStringLiteral("Engine Paused (Click to Resume)"));
  // The breaker is still tripped, so the desync line has to replace the one already shown.
  engine.set(engine.desynced, true);
  EXPECT_EQ(header().statusMessage(), QStringLiteral("Input Access Desynced (Click to Fix)"));
  updates.set(Phase::downloading);
  EXPECT_EQ(header().bannerText(), QStringLiteral("Update Available"));
  updates.set(Phase::upToDate);
  EXPECT_EQ(header().bannerText(), std::nullopt);
}

}  // namespace
}  // namespace corvane
