/*
 * Checks how a settings profile leaves the store and comes back: createProfile() takes a snapshot,
 * toJson() and toFileBytes() encode it, fromJson() and fromFileBytes() decode it strictly, and
 * applyProfile() assigns it setting by setting. The store tests share the fixture's event log,
 * where change notices, defaults writes and hook calls stand in the order they happened. A test
 * that judges a single step empties the log with takeEvents() first, and platform.runDue() has to
 * run before activation policies show up in it. Resetting is checked through the same log, and the
 * date format without a store.
 */
#include "SettingsStoreFixture.h"

#include "model/SettingsProfile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

using namespace corvane;
using corvane::test::SettingsStoreTest;

namespace {

// Unwraps the encoding without asking ok(), so it suits only a profile whose numbers are all
// finite.
QJsonObject profileObject(const SettingsProfile& profile) {
  return profile.toJson().value();
}

}  // namespace

TEST_F(SettingsStoreTest, ProfileFileRoundTripsEveryValue) {
  store->scrollSpeed.set(2.5);
  store->verticalInvert.set(true);
  store->videoScrubModifier.set("none");
  // Floors the date in a copy and assigns the list before the snapshot is taken. With a fraction
  // left in createdAt, the decoded profile could not equal the one that was encoded.
  std::vector<CustomGesture> gestures = store->customGestures();
  gestures[0].createdAt = std::floor(gestures[0].createdAt);  // the file keeps whole seconds
  store->customGestures.set(gestures);
  const SettingsProfile profile = store->createProfile();
  EXPECT_EQ(profile.version, 1);
  EXPECT_EQ(profile.appName, "Corvane");
  // The export time comes from the simulated clock, which is why the file text below can be
  // compared with a fixed literal.
  EXPECT_EQ(profile.exportedAt, platform.clock().currentDate());

  const QByteArray bytes = profile.toFileBytes().value();
  // The space after the colon is part of the expected text, so a compact JSON layout would fail
  // here too.
  EXPECT_TRUE(bytes.contains("\"exportedAt\": \"2026-01-01T12:00:00Z\"")) << bytes.toStdString();
  const DecodeResult<SettingsProfile> decoded = SettingsProfile::fromFileBytes(bytes);
  // Stops the test on failure, because the lines below dereference the result.
  ASSERT_TRUE(decoded.ok()) << decoded.errorDescription().toStdString();
  EXPECT_EQ(*decoded, profile);
  EXPECT_EQ(decoded->scrollSpeed, 2.5);
  EXPECT_EQ(decoded->videoScrubModifier, "none");
}

TEST_F(SettingsStoreTest, ProfileDecodingIsStrictAboutKeysAndTypes) {
  // The known good object. Each case changes one key of it, so a failure points at that key alone.
  const QJsonObject good = profileObject(store->createProfile());
  struct Case {
    const char* what;
    const char* key;
    QJsonValue value;  // undefined removes the key
    bool decodes;
  };
  // Header values are checked for type, not content: version 7 and another app's name decode,
  // while version 1.5 fails because it is not whole. Unknown keys are let through, missing ones
  // are not. The offset date, 13:00 at +01:00, is the same instant as 12:00Z and decodes, but a
  // fraction of a second does not. A whole number such as 3 is good enough for a floating-point
  // setting, whereas 1 is not taken as a Boolean.
  const Case cases[] = {
      {"untouched", "appName", QJsonValue("Corvane"), true},
      {"missing key", "scrollSpeed", QJsonValue(QJsonValue::Undefined), false},
      {"missing header", "exportedAt", QJsonValue(QJsonValue::Undefined), false},
      {"extra key", "somethingNew", QJsonValue(1), true},
      {"other version", "version", QJsonValue(7), true},
      {"fractional version", "version", QJsonValue(1.5), false},
      {"other app", "appName", QJsonValue("Elsewhere"), true},
      {"date as number", "exportedAt", QJsonValue(788961600.0), false},
      {"date with fraction", "exportedAt", QJsonValue("2026-01-01T12:00:00.5Z"), false},
      {"date with offset", "exportedAt", QJsonValue("2026-01-01T13:00:00+01:00"), true},
      {"Boolean as number", "isEnabled", QJsonValue(1), false},
      {"number as text", "scrollSpeed", QJsonValue("1"), false},
      {"integer number", "scrollSpeed", QJsonValue(3), true},
      {"null", "dropShelfPosition", QJsonValue(QJsonValue::Null), false},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps one case's edit from leaking into the next.
    QJsonObject object = good;
    if (c.value.isUndefined())
      object.remove(c.key);
    else
      object.insert(c.key, c.value);
    EXPECT_EQ(SettingsProfile::fromJson(object).ok(), c.decodes) << c.what;
  }
  // Two separate failures: the first text is valid JSON with an array at the top instead of an
  // object, the second does not parse at all.
  EXPECT_FALSE(SettingsProfile::fromFileBytes("[]").ok());
  EXPECT_FALSE(SettingsProfile::fromFileBytes("not json").ok());
}

TEST_F(SettingsStoreTest, ProfileWithANumberJsonCannotCarryDoesNotEncode) {
  // The setter takes NaN without complaint, so encoding is the first step that can refuse it. JSON
  // has no number for NaN or infinity.
  store->scrollSpeed.set(NAN);
  EXPECT_FALSE(store->createProfile().toJson().ok());
  store->scrollSpeed.set(INFINITY);
  // Asks for the file bytes this time, to show that the encoding failure is passed on to that
  // caller too.
  EXPECT_FALSE(store->createProfile().toFileBytes().ok());
}

TEST_F(SettingsStoreTest, ApplyingAProfileAssignsThroughTheSetters) {
  SettingsProfile profile = store->createProfile();
  // A foreign version and app name do not stop the profile from being applied.
  profile.version = 7;
  profile.appName = "Other";
  // Asks for neither icon, a state the handlers do not allow. showInDock is assigned first, while
  // the menu bar item is still visible, and stays off. Assigning showInMenuBar then finds no Dock
  // icon and turns it on, so the result is Dock on and menu bar off. The opposite order would end
  // the other way round.
  profile.showInDock = false;
  profile.showInMenuBar = false;
  profile.launchAtLogin = true;
  profile.dropShelfEnabled = false;
  profile.scrollDuration = -3;  // not validated
  store->applyProfile(profile);
  // Policy changes wait in the platform's queue; without this call the log would hold no "policy:"
  // entry to look at.
  platform.runDue();
  EXPECT_TRUE(store->showInDock());  // the menu-bar handler ran after the Dock one
  EXPECT_FALSE(store->showInMenuBar());
  EXPECT_TRUE(store->launchAtLogin());
  EXPECT_EQ(store->scrollDuration(), -3);
  EXPECT_TRUE(events.contains("hideDropShelf"));
  EXPECT_EQ(events.filter("policy:").last(), "policy:regular");
}

TEST_F(SettingsStoreTest, ResetRestoresDefaultsButKeepsWhatTheProfileLeavesOut) {
  store->scrollSpeed.set(3);
  // This setting, the tutorial flag and the analytics switch are not in the profile. The first two
  // get values opposite to their defaults, so a reset that touched them would show.
  store->stopScrollOnMouseMove.set(false);
  store->hasCompletedQuickTutorial.set(true);
  store->enableAnalytics.set(true);
  store->dropShelfPosition.set("topRight");
  // Drops the startAnalytics call caused by the assignment above; the count of 1 below must come
  // from the reset alone.
  takeEvents();
  store->resetToDefaults();
  EXPECT_EQ(store->scrollSpeed(), 1.0);
  EXPECT_EQ(store->dropShelfPosition(), "followCursor");
  EXPECT_FALSE(store->stopScrollOnMouseMove());
  EXPECT_TRUE(store->hasCompletedQuickTutorial());
  EXPECT_TRUE(store->enableAnalytics());
  // Analytics is assigned by the reset although the profile leaves it out: its handler runs once,
  // and its write is the last one in the log.
  EXPECT_EQ(events.filter("startAnalytics").size(), 1);
  EXPECT_EQ(events.filter("write:").last(), "write:enableAnalytics");
}

// Needs no fixture, since both conversions are static and use neither store nor clock.
TEST(SettingsProfileDate, ReadsAndWritesInternetDateTimes) {
  const QDateTime date(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
  EXPECT_EQ(SettingsProfile::dateText(date), "2026-03-01T14:05:09Z");
  EXPECT_EQ(SettingsProfile::parseDate("2026-03-01T14:05:09Z"), date);
  // 16:05:09 at +02:00 is 14:05:09 in UTC. QDateTime compares instants, so the different offset
  // does not matter.
  EXPECT_EQ(SettingsProfile::parseDate("2026-03-01T16:05:09+02:00"), date);
  // Among the refused texts are a space in place of the T, a time without a zone, and month 13.
  for (const char* bad : {"2026-03-01 14:05:09Z", "2026-03-01T14:05:09", "2026-13-01T14:05:09Z", ""})
    EXPECT_FALSE(SettingsProfile::parseDate(bad).has_value()) << bad;
}

namespace {

// The profile's settings in the profile's order, written out independently of the store's table;
// lists by their blobs.
AppException someException() {
  // The id is random, so two calls give two different exceptions; a test that compares must keep
  // the one it stored.
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = "org.example.a";
  e.appName = "A";
  return e;
}

// These are the keys used in the defaults, not those of the profile's JSON: customGestures there
// is customGesturesData here. Position counts, because the list is compared with the write log
// entry by entry. A setting added to the profile needs its place here, and the totals 74 and 77 in
// the tests below must grow with it.
const QStringList kProfileWrites = {"isEnabled",
                                    "smoothScrollEnabled",
                                    "buttonMappingEnabled",
                                    "cursorControlEnabled",
                                    "scrollDuration",
                                    "scrollBrakePoint",
                                    "scrollSpeed",
                                    "scrollAcceleration",
                                    "scrollMoreSmooth",
                                    "verticalInvert",
                                    "horizontalInvert",
                                    "scrollToRaise",
                                    "horizontalScrollSpeed",
                                    "shiftToHScroll",
                                    "ctrlToZoom",
                                    "cmdToFastScroll",
                                    "hScrollDirInvert",
                                    "zoomDirInvert",
                                    "modScrollSpeedGain",
                                    "cursorSpeed",
                                    "cursorAcceleration",
                                    "disableAcceleration",
                                    "buttonHoldThreshold",
                                    "leftClickThrough",
                                    "rightClickThrough",
                                    "panClickThrough",
                                    "panMomentum",
                                    "panDirInvert",
                                    "buttonMappingsData",
                                    "fnInversion",
                                    "keySubstitutionsData",
                                    "functionKeysEnabled",
                                    "functionKeyMappingsData",
                                    "exceptionsData",
                                    "deviceIsolationEnabled",
                                    "bypassTrackpads",
                                    "bypassMagicMouse",
                                    "deviceOverrides",
                                    "dropShelfEnabled",
                                    "dropShelfShakeToSummon",
                                    "dropShelfHotCorner",
                                    "dropShelfPosition",
                                    "semanticScrubEnabled",
                                    "scrubMenuBarVolume",
                                    "scrubMenuBarBrightnessShift",
                                    "scrubTabBars",
                                    "scrubVideoTimeline",
                                    "videoScrubModifier",
                                    "scrubDockApps",
                                    "scrubThrottleInterval",
                                    "radialMenuEnabled",
                                    "radialMenuRadius",
                                    "radialMenuLiquidGlass",
                                    "radialMenuShowLabels",
                                    "radialMenuItemsData",
                                    "windowSnappingEnabled",
                                    "windowSnapOuterMargin",
                                    "windowSnapInnerGap",
                                    "windowSnapAnimate",
                                    "windowSnapAnimationDuration",
                                    "windowSnapEdgeDragEnabled",
                                    "windowRadialDialRadius",
                                    "windowRadialDialLiquidGlass",
                                    "gesturesEnabled",
                                    "gestureTriggerButton",
                                    "gestureTrailColor",
                                    "gestureStrokeWidth",
                                    "gestureShowHUD",
                                    "gestureRulesData",
                                    "customGesturesData",
                                    "launchAtLogin",
                                    "showInDock",
                                    "showInMenuBar",
                                    "automaticallyCheckForUpdates"};

// Keeps the order and any repeats, so a setting written twice would be noticed. "write:" has 6
// characters, which turns "write:scrollSpeed" into "scrollSpeed".
QStringList writes(const QStringList& events) {
  QStringList keys;
  for (const QString& e : events)
    if (e.startsWith("write:")) keys << e.mid(6);
  return keys;
}

}  // namespace

TEST_F(SettingsStoreTest, CreateThenApplyWritesEachProfileSettingOnceInOrder) {
  ASSERT_EQ(kProfileWrites.size(), 74);
  // Stores these two lists beforehand, so applying the snapshot finds their blobs present and
  // unchanged, and they cause no "will:" entry below.
  store->exceptions.set({someException()});
  store->deviceOverrides.set({{"dev", DeviceOverride{}}});
  store->scrollSpeed.set(2);
  takeEvents();
  const SettingsProfile profile = store->createProfile();
  EXPECT_TRUE(takeEvents().isEmpty()) << "creating changes nothing";

  // Nothing has changed since the snapshot, so equal values are written without a notice. The menu
  // bar item is visible, so neither visibility handler adds a nested write and the log can match
  // the list exactly.
  store->applyProfile(profile);
  const QStringList events = takeEvents();
  EXPECT_EQ(writes(events), kProfileWrites);
  // Only the blobs that were absent change (to the lists read from their defaults).
  EXPECT_EQ(events.filter("will:"), QStringList({"will:buttonMappingsData", "will:keySubstitutionsData",
                                                 "will:functionKeyMappingsData", "will:radialMenuItemsData",
                                                 "will:gestureRulesData", "will:customGesturesData"}));
  EXPECT_EQ(store->createProfile().exceptions, profile.exceptions);
  EXPECT_EQ(store->scrollSpeed(), 2);
  // Lists read from their defaults are persisted with the ids the profile holds.
  EXPECT_EQ(store->gestureRules(), profile.gestureRules);
  EXPECT_EQ(store->keySubstitutions(), profile.keySubstitutions);
}

TEST_F(SettingsStoreTest, ProfileFileCarriesListsWithTextDates) {
  const SettingsProfile profile = store->createProfile();
  const QJsonObject object = profile.toJson().value();
  // The 74 settings plus version, appName and exportedAt.
  EXPECT_EQ(object.size(), 77);
  EXPECT_TRUE(object.value("customGestures").toArray().at(0).toObject().value("createdAt").isString());
  // Qt's JSON containers are values: at() and toObject() hand out copies. The changed gesture must
  // therefore be put back into the array, and the array into the object, for the edit to count.
  QJsonObject numericDate = object;
  QJsonArray gestures = object.value("customGestures").toArray();
  QJsonObject gesture = gestures.at(0).toObject();
  gesture.insert("createdAt", 788961600.0);
  gestures.replace(0, gesture);
  numericDate.insert("customGestures", gestures);
  EXPECT_FALSE(SettingsProfile::fromJson(numericDate).ok());
  QJsonObject badRow = object;
  // One bad row rejects the whole profile; it is not skipped.
  badRow.insert("exceptions", QJsonArray{QJsonObject{{"id", "x"}}});
  EXPECT_FALSE(SettingsProfile::fromJson(badRow).ok());
}

TEST_F(SettingsStoreTest, ResetEmptiesExceptionsAndOverridesWithFreshSubstitutions) {
  store->exceptions.set({someException()});
  store->deviceOverrides.set({{"dev", DeviceOverride{}}});
  store->resetToDefaults();
  EXPECT_TRUE(store->exceptions().empty());
  EXPECT_TRUE(store->deviceOverrides().isEmpty());
  EXPECT_EQ(store->buttonMappings(), ButtonMapping::defaults());
  // Compared field by field because the id is generated anew and cannot be known in advance.
  const std::vector<KeySubstitution> first = store->keySubstitutions();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].sourceKey, "Caps Lock");
  EXPECT_EQ(first[0].targetKey, "Escape");
  EXPECT_EQ(store->keySubstitutions(), first) << "stored, so the id holds";
  store->resetToDefaults();
  // A second reset builds the substitution again instead of keeping the stored one, so its id
  // differs.
  EXPECT_NE(store->keySubstitutions()[0].id, first[0].id);
}
