/*
 * Checks how the settings store loads, announces and saves the settings of single features. The
 * fixture supplies the store, the defaults behind it and a log of will, write and did events.
 * Tests typically prepare the defaults or assign a setting, read the events, then recreate the
 * store to see what was really saved. Taking the events also clears them, so each expectation
 * covers only the steps since the last take.
 */
#include "SettingsStoreFixture.h"

using namespace corvane;
using corvane::test::SettingsStoreTest;

TEST_F(SettingsStoreTest, GestureTriggerButtonIsStoredAsItsRawText) {
  struct Case {
    // An empty optional means the key is absent, which differs from a stored empty string, though
    // both end in the right click.
    std::optional<UserDefaults::Value> stored;
    GestureTriggerButton expected;
  };
  const Case cases[] = {
      {std::nullopt, GestureTriggerButton::rightClick},
      {UserDefaults::Value(QStringLiteral("button4")), GestureTriggerButton::button4},
      {UserDefaults::Value(QStringLiteral("")), GestureTriggerButton::rightClick},
      {UserDefaults::Value(QStringLiteral("Button4")), GestureTriggerButton::rightClick},
      {UserDefaults::Value(qint64(2)), GestureTriggerButton::rightClick},
  };
  for (const Case& c : cases) {
    // Clears what the previous row left, since the first row needs the key to be missing.
    defaults.remove("gestureTriggerButton");
    if (c.stored) defaults.set("gestureTriggerButton", *c.stored);
    // The stored value is picked up by a new store, so the defaults must be prepared before this
    // call.
    recreate();
    EXPECT_EQ(store->gestureTriggerButton(), c.expected);
    if (c.stored) {
      // Falling back to the default on an unusable value does not overwrite it; the stored value
      // is left as found.
      EXPECT_EQ(defaults.object("gestureTriggerButton"), c.stored) << "stays until assigned";
    }
  }
  store->gestureTriggerButton.set(GestureTriggerButton::middleClick);
  EXPECT_EQ(defaults.object("gestureTriggerButton"), UserDefaults::Value(QStringLiteral("middleClick")));
}

TEST_F(SettingsStoreTest, NavigationIsNeverPersisted) {
  EXPECT_EQ(store->selectedTab(), SettingsTab::scroll);
  EXPECT_EQ(store->selectedSettingsSubsection(), SettingsSubsection::general);
  EXPECT_EQ(store->selectedSmartSubTab(), SmartSubTab::windows);
  store->selectedSmartSubTab.set(SmartSubTab::gestures);
  // There is no write event between will and did, which shows that the change stays in memory.
  EXPECT_EQ(takeEvents(), QStringList({"will:selectedSmartSubTab", "did:selectedSmartSubTab"}));
  store->selectedSmartSubTab.set(SmartSubTab::gestures);
  // Assigning the value already held is silent.
  EXPECT_TRUE(takeEvents().isEmpty());
  recreate();
  EXPECT_EQ(store->selectedSmartSubTab(), SmartSubTab::windows);
}

TEST_F(SettingsStoreTest, CommunityTabLandsOnThePluginsPage) {
  store->selectedTab.set(SettingsTab::community);
  EXPECT_EQ(store->selectedTab(), SettingsTab::settings);
  EXPECT_EQ(store->selectedSettingsSubsection(), SettingsSubsection::plugins);
  // The redirect happens inside the first assignment. The outer will comes first, then the
  // complete inner change to the settings tab, then the change of subsection, and the outer did
  // closes the sequence. An observer of did:selectedTab is therefore told twice.
  EXPECT_EQ(takeEvents(), QStringList({"will:selectedTab", "will:selectedTab", "did:selectedTab",
                                       "will:selectedSettingsSubsection", "did:selectedSettingsSubsection",
                                       "did:selectedTab"}));

  store->selectedTab.set(SettingsTab::scroll);
  // Drops the events of the previous step so that the next list shows only the second redirect.
  takeEvents();
  store->selectedTab.set(SettingsTab::community);  // the subsection already is plugins: not told
  EXPECT_EQ(takeEvents(),
            QStringList({"will:selectedTab", "will:selectedTab", "did:selectedTab", "did:selectedTab"}));

  // Choosing the settings tab directly keeps the current subsection; only the community tab forces
  // the plugins page.
  store->selectedSettingsSubsection.set(SettingsSubsection::updates);
  store->selectedTab.set(SettingsTab::settings);
  EXPECT_EQ(store->selectedSettingsSubsection(), SettingsSubsection::updates);
}

TEST_F(SettingsStoreTest, DefaultListsOfTheFeatures) {
  EXPECT_EQ(store->radialMenuItems().size(), 8u);
  EXPECT_EQ(store->radialMenuItems(), store->radialMenuItems());
  EXPECT_EQ(store->gestureRules().size(), 13u);
  EXPECT_EQ(store->customGestures().size(), 1u);
  EXPECT_NE(store->gestureRules(), store->gestureRules()) << "built anew, with new ids, at every read";
  EXPECT_TRUE(store->deviceOverrides().isEmpty());
  // Reading the lists above must not save them, so the defaults still hold no key.
  EXPECT_TRUE(defaults.keys().isEmpty());

  // The rules are read once into a local, because a second read would build new ids and the
  // comparison after the assignment could not succeed.
  const std::vector<GestureRule> rules = store->gestureRules();
  store->gestureRules.set(rules);  // the first assignment keeps these ids
  EXPECT_EQ(store->gestureRules(), rules);
  // Assigning no data removes the key, after which reading gives the built-in items again.
  store->radialMenuItemsData.set(std::nullopt);
  EXPECT_FALSE(defaults.contains("radialMenuItemsData"));
  EXPECT_EQ(store->radialMenuItems(), RadialMenuItem::defaults());
}

TEST_F(SettingsStoreTest, RecordedGesturesReachTheRecognizer) {
  std::vector<std::vector<CustomGesture>> updates;
  // The callback runs once during registration, so the vector must already exist and holds one
  // update before any change.
  store->registerCustomTemplates([&](const std::vector<CustomGesture>& list) { updates.push_back(list); });
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].size(), 1u) << "the current list at registration";

  std::vector<CustomGesture> list = store->customGestures();
  list[0].name = "Mine";
  store->customGestures.set(list);
  // One call at registration plus one for each assignment makes three, as equal lists are not
  // filtered out here.
  store->customGestures.set(list);  // unchanged: still told
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(updates[2], list);
  recreate();
  EXPECT_EQ(store->customGestures(), list);
}

TEST_F(SettingsStoreTest, DeviceOverridesNotifyOnlyOnRealChangeAndWriteEveryTime) {
  DeviceOverride fast;
  fast.customSpeed = 2.0;
  store->deviceOverrides.set({{"1133-49291-USB-A", fast}});
  // The write falls between will and did, so an observer of did finds the new value already saved.
  EXPECT_EQ(takeEvents(),
            QStringList({"will:deviceOverrides", "write:deviceOverrides", "did:deviceOverrides"}));
  store->deviceOverrides.set({{"1133-49291-USB-A", fast}});
  // An equal map skips both notifications but is still written.
  EXPECT_EQ(takeEvents(), QStringList({"write:deviceOverrides"}));
  recreate();
  EXPECT_EQ(store->override("1133-49291-USB-A"), fast);
  EXPECT_FALSE(store->override("other").has_value());

  // A speed JSON cannot carry: memory keeps it, the defaults keep the previous bytes.
  const auto before = defaults.data("deviceOverrides");
  DeviceOverride broken;
  // JSON has no NaN, so this map cannot be encoded. The check below looks at the size and not the
  // value, since NaN never equals itself.
  broken.customSpeed = NAN;
  store->deviceOverrides.set({{"x", broken}});
  EXPECT_EQ(store->deviceOverrides().size(), 1u);
  EXPECT_EQ(defaults.data("deviceOverrides"), before);
}

TEST_F(SettingsStoreTest, UnreadableDeviceOverridesAreBackedUpBeforeTheFirstWrite) {
  // This is well-formed JSON, but it is not accepted as an override map, so the store starts with
  // no overrides.
  defaults.setData("deviceOverrides", QByteArray(R"({"a": {"isEnabled": true}})"));
  recreate();
  EXPECT_TRUE(store->deviceOverrides().isEmpty());
  store->deviceOverrides.set({{"b", DeviceOverride{}}});
  // The backup must match byte for byte, spaces included, so the old text is copied and not
  // encoded again.
  EXPECT_EQ(defaults.data("deviceOverridesBackup"), QByteArray(R"({"a": {"isEnabled": true}})"));
  EXPECT_EQ(store->deviceOverrides().size(), 1u);
}
