/*
 * Tests the settings themselves: what a new store loads from the defaults, what an assignment
 * writes, whom it notifies, and which handlers it sets off. A store reads the defaults when it is
 * built and then answers from its own values, so tests of loading fill the defaults first or call
 * recreate(). Each assignment writes, but observers hear of it only if the value differs. Handlers
 * run on each assignment, sometimes assign another setting inside the first, and leave activation
 * policies in the platform's queue until runDue().
 */
#include "SettingsStoreFixture.h"

#include "model/DiagnosticLogger.h"

#include <cmath>

using namespace corvane;
using corvane::test::SettingsStoreTest;

namespace {

// expected is a QVariant so that one table can hold Booleans, doubles and text. Whole numbers are
// written as 16.0 to make the variant hold a double.
struct Default {
  SettingKey key;
  QVariant expected;
};

// Written out from the settings catalogue, independently of the store's table.
const Default kScalarDefaults[] = {
    {SettingKey::isEnabled, true},
    {SettingKey::smoothScrollEnabled, true},
    {SettingKey::buttonMappingEnabled, true},
    {SettingKey::cursorControlEnabled, false},
    {SettingKey::scrollDuration, 16.0},
    {SettingKey::scrollBrakePoint, 1.0},
    {SettingKey::scrollSpeed, 1.0},
    {SettingKey::scrollAcceleration, 40.0},
    {SettingKey::scrollMoreSmooth, 0.0},
    {SettingKey::verticalInvert, false},
    {SettingKey::horizontalInvert, false},
    {SettingKey::scrollToRaise, true},
    {SettingKey::horizontalScrollSpeed, 5.0},
    {SettingKey::stopScrollOnMouseMove, true},
    {SettingKey::shiftToHScroll, true},
    {SettingKey::ctrlToZoom, true},
    {SettingKey::cmdToFastScroll, false},
    {SettingKey::hScrollDirInvert, false},
    {SettingKey::zoomDirInvert, false},
    {SettingKey::modScrollSpeedGain, 1.0},
    {SettingKey::cursorSpeed, 1.0},
    {SettingKey::cursorAcceleration, 1.0},
    {SettingKey::disableAcceleration, false},
    {SettingKey::buttonHoldThreshold, 0.3},
    {SettingKey::leftClickThrough, true},
    {SettingKey::rightClickThrough, true},
    {SettingKey::panClickThrough, true},
    {SettingKey::panMomentum, true},
    {SettingKey::panDirInvert, false},
    {SettingKey::fnInversion, false},
    {SettingKey::functionKeysEnabled, true},
    {SettingKey::deviceIsolationEnabled, true},
    {SettingKey::bypassTrackpads, true},
    {SettingKey::bypassMagicMouse, false},
    {SettingKey::dropShelfEnabled, true},
    {SettingKey::dropShelfShakeToSummon, true},
    {SettingKey::dropShelfHotCorner, false},
    {SettingKey::dropShelfPosition, QStringLiteral("followCursor")},
    {SettingKey::semanticScrubEnabled, true},
    {SettingKey::scrubMenuBarVolume, true},
    {SettingKey::scrubMenuBarBrightnessShift, true},
    {SettingKey::scrubTabBars, true},
    {SettingKey::scrubVideoTimeline, true},
    {SettingKey::videoScrubModifier, QStringLiteral("option")},
    {SettingKey::scrubDockApps, true},
    {SettingKey::scrubThrottleInterval, 0.08},
    {SettingKey::radialMenuEnabled, true},
    {SettingKey::radialMenuRadius, 120.0},
    {SettingKey::radialMenuLiquidGlass, false},
    {SettingKey::radialMenuShowLabels, true},
    {SettingKey::windowSnappingEnabled, true},
    {SettingKey::windowSnapOuterMargin, 8.0},
    {SettingKey::windowSnapInnerGap, 8.0},
    {SettingKey::windowSnapAnimate, true},
    {SettingKey::windowSnapAnimationDuration, 0.18},
    {SettingKey::windowSnapEdgeDragEnabled, true},
    {SettingKey::windowRadialDialRadius, 120.0},
    {SettingKey::windowRadialDialLiquidGlass, true},
    {SettingKey::gesturesEnabled, true},
    {SettingKey::gestureTrailColor, QStringLiteral("azure")},
    {SettingKey::gestureStrokeWidth, 4.5},
    {SettingKey::gestureShowHUD, true},
    {SettingKey::launchAtLogin, false},
    {SettingKey::showInDock, false},
    {SettingKey::showInMenuBar, true},
    {SettingKey::automaticallyCheckForUpdates, true},
    {SettingKey::enableAnalytics, true},
    {SettingKey::hasCompletedQuickTutorial, false},
};

}  // namespace

TEST_F(SettingsStoreTest, NothingStoredGivesEveryDefaultAndWritesNothing) {
  int writes = 0;
  // Installed before the store is built, so a write during construction would be counted as well.
  // It takes the place of the fixture's observer.
  defaults.setWriteObserver([&](const QString&) { ++writes; });
  SettingsStore fresh(defaults, platform);
  for (const Default& d : kScalarDefaults)
    EXPECT_EQ(fresh.value(d.key), d.expected) << settingName(d.key).toStdString();
  EXPECT_EQ(writes, 0);
  // Defaults live in the store alone; reading them does not persist them.
  EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST_F(SettingsStoreTest, LoadAcceptsOnlyValuesTheTypeHoldsExactly) {
  using V = UserDefaults::Value;
  struct Case {
    const char* key;
    V stored;
    QVariant expected;
  };
  // The accepted Boolean rows use a setting with the opposite default, false with isEnabled and
  // true with cursorControlEnabled, so a loaded value cannot be mistaken for the default.
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, and gives way to
  // the default 16.0. Text settings accept a number as its digits, but not a list.
  const Case cases[] = {
      {"isEnabled", V(false), false},
      {"isEnabled", V(qint64(0)), false},
      {"cursorControlEnabled", V(qint64(1)), true},
      {"cursorControlEnabled", V(1.0), true},
      {"isEnabled", V(qint64(2)), true},             // 2 is no Boolean: default
      {"isEnabled", V(QStringLiteral("no")), true},  // text is no Boolean: default
      {"cursorControlEnabled", V(0.5), false},
      {"scrollDuration", V(qint64(3)), 3.0},
      {"scrollDuration", V(2.5), 2.5},
      {"scrollDuration", V(QStringLiteral("3")), 16.0},
      {"scrollDuration", V(qint64(9007199254740993LL)), 16.0},  // not exact as a double
      {"scrollDuration", V(QByteArray("3")), 16.0},
      {"dropShelfPosition", V(QStringLiteral("topRight")), QStringLiteral("topRight")},
      {"dropShelfPosition", V(qint64(7)), QStringLiteral("7")},
      {"dropShelfPosition", V(QStringLiteral("")), QString()},
      {"videoScrubModifier", V(QStringList{"x"}), QStringLiteral("option")},
  };
  for (const Case& c : cases) {
    UserDefaults stored;
    // Stored before the next line builds the store, since a later change would not be seen.
    stored.set(c.key, c.stored);
    SettingsStore loaded(stored, platform);
    // Finds the key by its stored name. The enum's values run from 0 to kSettingCount - 1, and
    // count is the start value that stands for no setting.
    SettingKey key = SettingKey::count;
    for (int i = 0; i < kSettingCount; ++i)
      if (settingName(SettingKey(i)) == QLatin1String(c.key)) key = SettingKey(i);
    EXPECT_EQ(loaded.value(key), c.expected) << c.key;
    EXPECT_EQ(stored.object(c.key), c.stored) << "an ignored value stays stored";
  }
}

TEST_F(SettingsStoreTest, AssigningTheSameValueWritesWithoutNotifying) {
  // true is already the default, yet the assignment writes it, and from then on the defaults hold
  // it explicitly.
  store->scrollToRaise.set(true);
  EXPECT_EQ(takeEvents(), QStringList({"write:scrollToRaise"}));
  EXPECT_EQ(defaults.object("scrollToRaise"), UserDefaults::Value(true));

  store->scrollToRaise.set(false);
  // The write lies between the two notices: "will" observers can still read the old value, "did"
  // observers come after it has been stored.
  EXPECT_EQ(takeEvents(), QStringList({"will:scrollToRaise", "write:scrollToRaise", "did:scrollToRaise"}));
  EXPECT_FALSE(store->scrollToRaise());
}

TEST_F(SettingsStoreTest, DoubleChangeTestFollowsIeeeComparison) {
  store->scrollMoreSmooth.set(-0.0);  // equals the stored 0.0
  EXPECT_EQ(takeEvents(), QStringList({"write:scrollMoreSmooth"}));
  // -0.0 compares equal to 0.0, so only the sign bit shows that the new value replaced the old one
  // in the store and in the defaults.
  EXPECT_TRUE(std::signbit(store->scrollMoreSmooth()));
  EXPECT_TRUE(std::signbit(std::get<double>(*defaults.object("scrollMoreSmooth"))));

  const QStringList changed = {"will:scrollSpeed", "write:scrollSpeed", "did:scrollSpeed"};
  // The first NaN differs from 1.0. The second is the same assignment again and still counts as a
  // change, and so does going from NaN to 2.0. Only 2.0 after 2.0 is quiet.
  store->scrollSpeed.set(NAN);
  EXPECT_EQ(takeEvents(), changed);
  store->scrollSpeed.set(NAN);  // NaN never equals NaN
  EXPECT_EQ(takeEvents(), changed);
  store->scrollSpeed.set(2.0);
  EXPECT_EQ(takeEvents(), changed);
  store->scrollSpeed.set(2.0);
  EXPECT_EQ(takeEvents(), QStringList({"write:scrollSpeed"}));
}

TEST_F(SettingsStoreTest, CanonicallyEquivalentTextIsUnchanged) {
  // The same word in two encodings: one has a single code point for the accented letter, the other
  // a plain e followed by a combining accent.
  const QString composed = QString::fromUtf8("caf\u00e9");
  const QString decomposed = QString::fromUtf8("cafe\u0301");
  store->gestureTrailColor.set(composed);
  takeEvents();
  store->gestureTrailColor.set(decomposed);
  EXPECT_EQ(takeEvents(), QStringList({"write:gestureTrailColor"}));
  // QString compares code units, so this passes only if the new spelling has replaced the old.
  EXPECT_EQ(store->gestureTrailColor(), decomposed);  // stored as given
  EXPECT_EQ(defaults.string("gestureTrailColor"), decomposed);
  store->gestureTrailColor.set(QString::fromUtf8("CAF\u00c9"));
  // Another case is another text: the three entries are "will", "write" and "did".
  EXPECT_EQ(takeEvents().size(), 3);
}

TEST_F(SettingsStoreTest, ValuesAreNeitherValidatedNorClamped) {
  store->scrollDuration.set(-5);
  store->scrollBrakePoint.set(7);
  store->dropShelfPosition.set("");
  // Loads the odd values again from the defaults, which shows that reading does not correct them
  // either.
  recreate();
  EXPECT_EQ(store->scrollDuration(), -5);
  EXPECT_EQ(store->scrollBrakePoint(), 7);
  EXPECT_EQ(store->dropShelfPosition(), "");
}

TEST_F(SettingsStoreTest, LaterChangesToTheDefaultsAreNotSeenAndAreOverwritten) {
  defaults.setDouble("scrollSpeed", 9);
  EXPECT_EQ(store->scrollSpeed(), 1.0);
  // The store still holds 1.0, so this is no change for observers, but the write replaces the 9
  // set behind its back.
  store->scrollSpeed.set(1.0);
  EXPECT_EQ(defaults.object("scrollSpeed"), UserDefaults::Value(1.0));
}

TEST_F(SettingsStoreTest, ObserversAreToldPerSettingOnlyOfRealChanges) {
  int speed = 0, duration = 0, willSpeed = 0;
  QObject observer;
  // Called after the change, so reading the setting inside the callback gives 3.0; the callback
  // below runs before it and still reads 1.0.
  store->observe(SettingKey::scrollSpeed, &observer, [&] {
    EXPECT_EQ(store->scrollSpeed(), 3.0);
    ++speed;
  });
  store->observeWillChange(SettingKey::scrollSpeed, &observer, [&] {
    EXPECT_EQ(store->scrollSpeed(), 1.0);
    ++willSpeed;
  });
  store->observe(SettingKey::scrollDuration, &observer, [&] { ++duration; });
  store->scrollSpeed.set(3.0);
  // The repeated value must not raise either count, so both stay at 1.
  store->scrollSpeed.set(3.0);
  EXPECT_EQ(speed, 1);
  EXPECT_EQ(willSpeed, 1);
  EXPECT_EQ(duration, 0);
}

TEST_F(SettingsStoreTest, ReadTrackerCollectsWhatWasRead) {
  SettingsReadTracker outer;
  {
    // Trackers nest, and a read goes to the innermost one. The outer tracker does not learn of it,
    // not even after this block ends; it collects again once the inner one is gone.
    SettingsReadTracker inner;
    (void)store->scrollSpeed();
    (void)store->dropShelfPosition();
    EXPECT_TRUE(inner.contains(SettingKey::scrollSpeed));
    EXPECT_TRUE(inner.contains(SettingKey::dropShelfPosition));
    EXPECT_FALSE(inner.contains(SettingKey::scrollDuration));
  }
  EXPECT_FALSE(outer.contains(SettingKey::scrollSpeed));
  (void)store->scrollDuration();
  EXPECT_TRUE(outer.contains(SettingKey::scrollDuration));
}

// Change handlers, with nested assignments notifying inside the outer change.

TEST_F(SettingsStoreTest, HidingTheMenuBarItemWithoutDockIconTurnsTheDockIconOn) {
  // Starts from the defaults, menu bar item on and Dock icon off. The handler runs after the write
  // and before the "did" notice, so the whole showInDock change lies inside the showInMenuBar one.
  // An observer of the outer change therefore already sees the Dock icon on.
  store->showInMenuBar.set(false);
  EXPECT_EQ(takeEvents(), QStringList({"will:showInMenuBar", "write:showInMenuBar", "will:showInDock",
                                       "write:showInDock", "did:showInDock", "did:showInMenuBar"}));
  EXPECT_FALSE(store->showInMenuBar());
  EXPECT_TRUE(store->showInDock());
  platform.runDue();
  // Both handlers asked for a policy, and the two requests are not merged.
  EXPECT_EQ(takeEvents(), QStringList({"policy:regular", "policy:regular"}));
}

TEST_F(SettingsStoreTest, HidingTheDockIconWithoutMenuBarItemTurnsTheMenuBarItemOn) {
  // Leaves the Dock icon as the only way in. It is turned on first, so hiding the menu bar item
  // needs no correction.
  store->showInDock.set(true);
  store->showInMenuBar.set(false);
  // Runs the policy requests left by the setup, which would otherwise be counted with the single
  // one expected at the end.
  platform.runDue();
  takeEvents();
  store->showInDock.set(false);
  EXPECT_EQ(takeEvents(), QStringList({"will:showInDock", "write:showInDock", "will:showInMenuBar",
                                       "write:showInMenuBar", "did:showInMenuBar", "did:showInDock"}));
  EXPECT_TRUE(store->showInMenuBar());
  platform.runDue();
  EXPECT_EQ(takeEvents(), QStringList({"policy:accessory"}));
}

TEST_F(SettingsStoreTest, DockIconHandlerRunsOnEveryAssignment) {
  store->showInDock.set(false);
  EXPECT_EQ(takeEvents(), QStringList({"write:showInDock"}));
  platform.runDue();
  // The value did not change and nobody was notified, but the policy is requested again all the
  // same.
  EXPECT_EQ(takeEvents(), QStringList({"policy:accessory"}));

  store->showInMenuBar.set(false);  // the Dock icon is off: it comes back on
  platform.runDue();
  takeEvents();
  // Both settings already have these values, so the log holds only the writes. Clearing the log
  // above is what makes this comparison exact.
  store->showInDock.set(true);
  store->showInMenuBar.set(false);  // with the Dock icon on, nothing else changes
  EXPECT_EQ(takeEvents(), QStringList({"write:showInDock", "write:showInMenuBar"}));
}

TEST_F(SettingsStoreTest, DropShelfAndAnalyticsHandlersRunOnEveryAssignment) {
  store->dropShelfEnabled.set(false);
  store->dropShelfEnabled.set(false);
  store->dropShelfEnabled.set(true);
  store->enableAnalytics.set(true);
  store->enableAnalytics.set(true);
  store->enableAnalytics.set(false);
  // The pattern picks the hook calls and skips the notices and writes. Two assignments of false
  // hide the shelf twice, and true calls no hook. Analytics starts twice, although it was already
  // on by default.
  EXPECT_EQ(
      events.filter(QRegularExpression("^(hide|start|stop)")),
      QStringList({"hideDropShelf", "hideDropShelf", "startAnalytics", "startAnalytics", "stopAnalytics"}));
}

TEST_F(SettingsStoreTest, AssignmentsCarryOverToTheNextLaunch) {
  store->cursorSpeed.set(2.25);
  store->launchAtLogin.set(true);
  store->videoScrubModifier.set("none");
  // The new store shares nothing with the old one but the defaults and the platform, so these
  // values must have been written at assignment.
  recreate();
  EXPECT_EQ(store->cursorSpeed(), 2.25);
  EXPECT_TRUE(store->launchAtLogin());
  EXPECT_EQ(store->videoScrubModifier(), "none");
}

