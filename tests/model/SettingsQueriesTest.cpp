/*
 * Tests the store's lookups and merges, in which several settings decide one answer: finding an
 * application's exception, choosing a function key mapping, picking the radial menu items and
 * applying a mouse's hardware profile. The tests assign lists through the setters, or as raw blobs
 * where damaged or foreign data is wanted, and then ask the store. Results are often compared by
 * id, because the helpers give every row a random one. A recurring rule is that a missing per-app
 * list inherits the global one, while an empty list replaces it.
 */
#include "SettingsStoreFixture.h"

#include "platform/Workspace.h"

using namespace corvane;
using corvane::test::SettingsStoreTest;

namespace {

// Sets only identity fields. The optional overrides stay unset, so a test adds just those it is
// about.
AppException exception(const QString& bundle, const QString& name) {
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = bundle;
  e.appName = name;
  return e;
}

FunctionKeyMapping fkey(int64_t key, EventModifiers modifiers, bool enabled,
                        ButtonAction action = ButtonAction::passThrough()) {
  // Braced initialization goes by member order, so reordering the fields of FunctionKeyMapping
  // would break this line or silently swap values.
  return FunctionKeyMapping{QUuid::createUuid(), key, modifiers, std::move(action), enabled};
}

}  // namespace

TEST_F(SettingsStoreTest, FindExceptionMatchesEitherFieldIgnoringCase) {
  const AppException byName = exception("org.example.editor", "Writer");
  const AppException byBundle = exception("org.example.writer", "Other");
  store->exceptions.set({byName, byBundle});
  struct Case {
    QString key;
    std::optional<QUuid> expected;
  };
  // A key must equal the whole bundle identifier or the whole name, apart from case. "other" finds
  // the second exception by name, while "org.example" is only the start of both bundles and finds
  // nothing.
  const Case cases[] = {
      {"", std::nullopt},
      {QString(), std::nullopt},
      {"ORG.EXAMPLE.EDITOR", byName.id},
      {"writer", byName.id},  // the earlier exception wins over a later bundle match
      {"org.example.writer", byBundle.id},
      {"org.example", std::nullopt},  // no prefix matching
      {"Writer ", std::nullopt},      // no trimming
      {"other", byBundle.id},
  };
  for (const Case& c : cases) {
    const std::optional<AppException> found = store->findException(c.key);
    // Comparing optional ids lets one check cover hits and misses, without dereferencing an empty
    // result.
    EXPECT_EQ(found ? std::optional<QUuid>(found->id) : std::nullopt, c.expected) << c.key.toStdString();
  }
}

TEST_F(SettingsStoreTest, FindExceptionSeesEveryAssignment) {
  EXPECT_FALSE(store->findException("org.example.a").has_value());
  // The list setter and the raw blob setter below are two ways to the same data; the lookup has to
  // follow both at once.
  store->exceptions.set({exception("org.example.a", "A")});
  EXPECT_TRUE(store->findException("org.example.a").has_value());
  store->exceptionsData.set(QByteArray(R"([{"id": "x"}])"));  // unreadable: no exceptions at all
  EXPECT_FALSE(store->findException("org.example.a").has_value());
  store->exceptionsData.set(std::nullopt);
  EXPECT_FALSE(store->findException("org.example.a").has_value());
}

TEST_F(SettingsStoreTest, FunctionKeyMappingComesFromTheOwnListOrTheInheritedGlobalOne) {
  // The global rows. enabledF6 shares key and modifiers with disabledF6 and is kept for the blob
  // at the end.
  const FunctionKeyMapping globalF5 = fkey(5, {}, true);
  const FunctionKeyMapping disabledF6 = fkey(6, {}, false);
  const FunctionKeyMapping enabledF6 = fkey(6, {}, true, ButtonAction::doNothing());
  const FunctionKeyMapping globalF7 = fkey(7, {}, true);
  store->functionKeyMappings.set({globalF5, disabledF6, globalF7});
  // The disabled F6 row is the first of its slot: a later enabled one is dropped on assignment.
  EXPECT_EQ(store->functionKeyMappings().size(), 3u);

  // The exceptions vary two things separately: the app's own switch, and its own list, which is
  // missing, empty or filled. cleared and inheriting differ in just that: an empty vector is a
  // list, an unset one is not.
  AppException off = exception("app.off", "Off");
  off.functionKeysEnabled = false;
  AppException localDisabled = exception("app.local", "Local");
  localDisabled.functionKeyMappings = std::vector<FunctionKeyMapping>{fkey(5, {}, false)};
  AppException onWithoutRows = exception("app.on", "On");
  onWithoutRows.functionKeysEnabled = true;
  onWithoutRows.functionKeyMappings = std::vector<FunctionKeyMapping>{fkey(9, {}, true)};
  AppException cleared = exception("app.cleared", "Cleared");
  cleared.functionKeyMappings = std::vector<FunctionKeyMapping>{};
  AppException inheriting = exception("app.inherits", "Inherits");
  inheriting.functionKeysEnabled = true;
  store->exceptions.set({off, localDisabled, onWithoutRows, cleared, inheriting});

  struct Case {
    const char* what;
    bool globalSwitch;
    QString app;
    int64_t key;
    EventModifiers modifiers;
    std::optional<QUuid> expected;
  };
  // The switch is settled first, then the list. With the global switch off, app.on has its own
  // switch on and finds key 9 in its own list, but key 5 gives nothing even though globalF5
  // exists. app.inherits has no list and gets globalF5 for the same key. A disabled row counts as
  // an answer: it ends the search with no mapping.
  const Case cases[] = {
      {"no app, global mapping", true, "", 5, {}, globalF5.id},
      {"shift does not match", true, "", 5, EventModifiers::shift, std::nullopt},
      {"exception switches keys off", true, "app.off", 5, {}, std::nullopt},
      {"disabled per-app row hides the global one", true, "app.local", 5, {}, std::nullopt},
      {"own list without the key: the global one is not asked", true, "app.local", 7, {}, std::nullopt},
      {"an empty own list maps nothing", true, "app.cleared", 5, {}, std::nullopt},
      {"a missing own list inherits", true, "app.inherits", 7, {}, globalF7.id},
      {"global switch off, no exception", false, "", 5, {}, std::nullopt},
      {"global switch off, own list", false, "app.on", 9, {}, onWithoutRows.functionKeyMappings->front().id},
      {"global switch off, exception on, own list lacks the key", false, "app.on", 5, {}, std::nullopt},
      {"global switch off, exception on, inherited list", false, "app.inherits", 5, {}, globalF5.id},
      {"disabled global row", true, "", 6, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Set before each lookup, as the cases need it both on and off.
    store->functionKeysEnabled.set(c.globalSwitch);
    const auto found = store->findFunctionKeyMapping(c.app, c.key, c.modifiers);
    EXPECT_EQ(found ? std::optional<QUuid>(found->id) : std::nullopt, c.expected) << c.what;
  }
  // A disabled global row followed by an enabled one of the same slot, as a foreign blob holds it.
  store->functionKeysEnabled.set(true);
  // The blob carries two rows for key 6 without modifiers. Reading it gives one row, by the
  // first-wins rule the disabled one.
  store->functionKeyMappingsData.set(
      QJsonDocument(QJsonArray{disabledF6.toJson(), enabledF6.toJson()}).toJson());
  EXPECT_EQ(store->functionKeyMappings().size(), 1u) << "the reader keeps the first of a slot";
}

TEST_F(SettingsStoreTest, UpdateExceptionReplacesInPlaceOrAppends) {
  AppException a = exception("a", "A"), b = exception("b", "B"), c = exception("c", "C");
  store->exceptions.set({a, b});
  b.scrollSpeed = 2.0;
  b.appName = "Renamed";
  // b still has its old id, so it is found despite the new name and keeps second place. c has an
  // unknown id and goes to the end.
  store->updateException(b);
  store->updateException(c);
  EXPECT_EQ(store->exceptions(), (std::vector<AppException>{a, b, c}));

  // An unreadable list counts as empty: the update stores only the given exception.
  store->exceptionsData.set(QByteArray("{"));
  store->updateException(a);
  EXPECT_EQ(store->exceptions(), std::vector<AppException>{a});
  // The unreadable bytes are kept under a separate key, so the update does not destroy them.
  EXPECT_EQ(defaults.data("exceptionsDataBackup"), QByteArray("{"));
}

TEST_F(SettingsStoreTest, ActiveRadialItemsComeFromTheFrontmostApplication) {
  RunningApplication app;
  app.pid = 42;
  app.bundleIdentifier = "org.example.paint";
  app.localizedName = "Paint";
  // The application must be running before it can be brought to the front.
  platform.simWorkspace().launch(app);
  platform.simWorkspace().activateByUser(42);

  EXPECT_EQ(store->activeRadialMenuItems(), RadialMenuItem::defaults());
  AppException own = exception("org.example.paint", "Paint");
  own.radialMenuItems = std::vector<RadialMenuItem>{};
  store->exceptions.set({own});
  EXPECT_TRUE(store->activeRadialMenuItems().empty()) << "an empty list of its own is used as is";
  // Unset is not the same as empty: now the exception has no list and the global items return. The
  // id is unchanged, so the update replaces the stored exception.
  own.radialMenuItems.reset();
  store->updateException(own);
  EXPECT_EQ(store->activeRadialMenuItems(), RadialMenuItem::defaults());
}

TEST_F(SettingsStoreTest, HardwareProfileMergesSlotBySlot) {
  const MouseHardwareProfile& profile = MouseHardwareProfile::mmo12Button();
  // front() on an empty list would be undefined behavior, so the test must stop here.
  ASSERT_FALSE(profile.defaultMappings.empty());
  const ButtonMapping& first = profile.defaultMappings.front();
  // A slot is the event with its modifiers. withCommand differs from the profile's mapping by the
  // Command key and must survive; sameSlot has the same event but another id and action, and must
  // be replaced by both.
  ButtonMapping withCommand = first;
  withCommand.id = QUuid::createUuid();
  withCommand.event.modifiers = EventModifiers::command;
  ButtonMapping sameSlot = first;
  sameSlot.id = QUuid::createUuid();
  sameSlot.action = ButtonAction::passThrough();
  store->buttonMappings.set({withCommand, sameSlot});

  DeviceOverride existing;
  existing.customSpeed = 1.7;
  existing.verticalInvert = true;
  store->deviceOverrides.set({{"dev", existing}});
  takeEvents();
  store->applyHardwareProfile(profile, QStringLiteral("dev"));

  const std::vector<ButtonMapping> merged = store->buttonMappings();
  EXPECT_EQ(merged[0], withCommand) << "other slots stay";
  EXPECT_EQ(merged[1], first) << "the profile's mapping replaces the same slot in place, whole";
  // The merge assigns the list once for each mapping of the profile, not once at the end.
  EXPECT_EQ(events.filter("write:buttonMappingsData").size(),
            static_cast<int>(profile.defaultMappings.size()));

  const DeviceOverride updated = *store->override("dev");
  // The merge touches only the profile fields of an existing override; the user's speed and
  // inversion remain.
  EXPECT_EQ(updated.customSpeed, 1.7);
  EXPECT_TRUE(updated.verticalInvert);
  EXPECT_EQ(updated.assignedProfileId, profile.id);
  EXPECT_EQ(updated.mmoKeypadEnabled, profile.isMMOKeypad);

  // A device without an override gets a new one, with the three main switches on and no speed of
  // its own.
  store->applyHardwareProfile(profile, QStringLiteral("new"));
  const DeviceOverride fresh = *store->override("new");
  EXPECT_TRUE(fresh.isEnabled && fresh.smoothScrollEnabled && fresh.buttonMappingEnabled);
  EXPECT_FALSE(fresh.customSpeed.has_value());
}
