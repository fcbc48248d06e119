/*
 * Tests plugins aimed at one application, whose contents go into that application's AppException
 * record instead of the global settings. Applying fills the existing record or creates one;
 * reverting clears each record category the plugin carries, restores no earlier values, and drops
 * the record once no overrides are left. The first tests call the applier directly. The later ones
 * put a PluginManager in front of it, so install, setEnabled and uninstall decide when apply and
 * revert run, and they also use global plugins for contrast. The last test checks the conversion
 * between seconds and frames without any store.
 */
#include "PluginManagerTestSupport.h"
#include "PluginSettingsApplierTestSupport.h"

#include "plugins/CorvPluginCatalog.h"
#include "plugins/CuratedPlugins.h"

#include <cmath>

namespace corvane {
namespace {

using testing::pluginFor;
using testing::pluginGesture;
using testing::PluginTouchedSettings;
using testing::slice;

using PluginSettingsApplierAppTest = testing::PluginSettingsApplierFixture;

// Stands in for a record the user made. The name "Editor" differs from the "Some App" that
// pluginFor supplies, and the random id lets a test tell this record from one the applier creates.
AppException exceptionFor(const QString& bundle) {
  AppException exception;
  exception.id = QUuid::createUuid();
  exception.bundleIdentifier = bundle;
  exception.appName = "Editor";
  return exception;
}

TEST_F(PluginSettingsApplierAppTest, CreatesARecordAndRemovesItAgain) {
  const PluginTouchedSettings before = state();
  CorvPlugin plugin = pluginFor("app", "com.example.editor");
  plugin.contents.radialMenu = std::vector{slice("Cut", std::nullopt, "cut")};
  // Keys read as button, trigger and modifier bits. An entry whose key cannot be read is dropped
  // alone, without failing the apply or the entries beside it.
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{
      {"button3_click", {std::nullopt, "undo"}},  // older form
      {"4-hold-8", {"⌘R", std::nullopt}},
      {"???", {std::nullopt, "copy"}},  // skipped
  };
  // The fields are speed, duration in seconds, smooth scrolling, vertical invert and horizontal
  // invert. The duration 0.17 s becomes 0.17 * 60 = 10.2, rounded to 10 frames.
  plugin.contents.scrollOverrides = PluginScrollOverrides{2.0, 0.17, std::nullopt, true, std::nullopt};
  plugin.contents.customGestures = std::vector{pluginGesture("Zigzag")};

  ASSERT_EQ(applier->apply(plugin), std::nullopt);
  ASSERT_EQ(store->exceptions().size(), 1u);
  const AppException made = store->exceptions()[0];
  EXPECT_EQ(made.bundleIdentifier, "com.example.editor");
  // The name of a created record comes from the plugin's targetAppName.
  EXPECT_EQ(made.appName, "Some App");
  ASSERT_TRUE(made.radialMenuItems.has_value());
  EXPECT_EQ(made.radialMenuItems->at(0).action, ButtonAction::systemAction(SystemAction::cut));
  ASSERT_TRUE(made.buttonMappings.has_value());
  QStringList keys;
  for (const auto& [key, action] : *made.buttonMappings) keys << key;
  EXPECT_EQ(keys, (QStringList{"3-click-0", "4-hold-8"}));  // stored in the current form
  EXPECT_EQ(made.scrollSpeed, 2.0);
  EXPECT_EQ(made.scrollDuration, 10.0);
  EXPECT_EQ(made.verticalInvert, true);
  // Fields the plugin leaves unset stay absent in the record; they are not filled with the current
  // global values.
  EXPECT_FALSE(made.smoothScrollEnabled.has_value());
  EXPECT_FALSE(made.horizontalInvert.has_value());
  EXPECT_FALSE(made.scrollAcceleration.has_value());
  // The global settings, gestures included, are untouched; no snapshot is kept.
  PluginTouchedSettings globalOnly = state();
  // Taking over the old exception list lets one comparison cover every other field of the struct.
  globalOnly.exceptions = before.exceptions;
  EXPECT_EQ(globalOnly, before);
  EXPECT_FALSE(snapshotBytes("app").has_value());

  ASSERT_EQ(applier->revert(plugin), std::nullopt);
  // The record existed only because of the plugin, so clearing its categories leaves it empty and
  // it goes away, giving back the original list.
  EXPECT_EQ(state(), before);
}

TEST_F(PluginSettingsApplierAppTest, FillsTheExistingRecordAndClearsWholeCategoriesOnRevert) {
  // The record mixes values inside the categories the plugin carries (buttons, scrolling) with one
  // outside them, so that the revert can be seen to treat the two differently.
  AppException user = exceptionFor("com.example.editor");
  user.scrollAcceleration = 3.0;  // a scroll field the plugin never writes
  user.cursorSpeed = 1.7;         // another category altogether
  user.buttonMappings = std::map<QString, ButtonAction>{{"2-click-0", ButtonAction::passThrough()}};
  store->updateException(user);

  CorvPlugin plugin = pluginFor("app", "COM.EXAMPLE.EDITOR");  // found ignoring case
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{{"3-click-0", {std::nullopt, "copy"}}};
  // Only the speed is carried, yet that is enough to make the whole scroll category the plugin's
  // when it is reverted.
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  applier->apply(plugin);
  ASSERT_EQ(store->exceptions().size(), 1u);
  AppException applied = store->exceptions()[0];
  // The same id shows that the user's record was filled in, not replaced by a new one.
  EXPECT_EQ(applied.id, user.id);
  EXPECT_EQ(applied.buttonMappings->size(), 2u);  // the user's entry stays beside the plugin's
  EXPECT_EQ(applied.scrollSpeed, 2.0);
  EXPECT_EQ(applied.scrollAcceleration, 3.0);

  // Set by the user while the plugin is on.
  applied.cursorAcceleration = 0.5;
  // Saves a cursor value set after the apply. It must survive the revert because the plugin
  // carries nothing in that category.
  store->updateException(applied);

  // Unlike a global plugin, there is no snapshot to restore from, so values the user had in a
  // carried category are lost here.
  applier->revert(plugin);
  ASSERT_EQ(store->exceptions().size(), 1u);
  const AppException reverted = store->exceptions()[0];
  EXPECT_FALSE(reverted.buttonMappings.has_value());      // the whole category, the user's entry too
  EXPECT_FALSE(reverted.scrollAcceleration.has_value());  // the whole scroll category
  EXPECT_FALSE(reverted.scrollSpeed.has_value());
  EXPECT_EQ(reverted.cursorSpeed, 1.7);  // categories the plugin does not carry stay
  EXPECT_EQ(reverted.cursorAcceleration, 0.5);
}

TEST_F(PluginSettingsApplierAppTest, RecordLeftEmptyByRevertIsRemoved) {
  AppException user = exceptionFor("com.example.editor");
  // The radial menu is the record's only override, and the plugin carries that same category, so
  // the revert leaves nothing in it.
  user.radialMenuItems =
      std::vector{RadialMenuItem{QUuid::createUuid(), "Mine", "star", ButtonAction::doNothing(), {}}};
  // A record for another application, which must come through both calls unchanged.
  AppException other = exceptionFor("com.example.other");
  other.scrollSpeed = 4.0;
  store->updateException(user);
  store->updateException(other);

  CorvPlugin plugin = pluginFor("app", "com.example.editor");
  plugin.contents.radialMenu = std::vector{slice("Cut", std::nullopt, "cut")};
  applier->apply(plugin);
  applier->revert(plugin);
  // The user's own record is removed too: being empty is what counts, not who created it.
  EXPECT_EQ(store->exceptions(), std::vector<AppException>{other});
}

TEST_F(PluginSettingsApplierAppTest, GesturesOnlyPluginLeavesAnEmptyRecordUntilReverted) {
  CorvPlugin plugin = pluginFor("app", "com.example.editor");
  // Gestures have no place in a per-app record, so the apply still creates the record but puts no
  // override in it.
  plugin.contents.customGestures = std::vector{pluginGesture("Zigzag")};
  const std::vector<CustomGesture> gestures = store->customGestures();
  applier->apply(plugin);
  ASSERT_EQ(store->exceptions().size(), 1u);
  EXPECT_FALSE(store->exceptions()[0].hasOverrides());
  // A per-app plugin's gestures are not added to the global list either.
  EXPECT_EQ(store->customGestures(), gestures);
  applier->revert(plugin);
  EXPECT_TRUE(store->exceptions().empty());
  // Reverting with no record changes nothing.
  EXPECT_EQ(applier->revert(plugin), std::nullopt);
  EXPECT_TRUE(store->exceptions().empty());
}

// The manager and the real applier together: a plugin that was disabled is not
// reverted again on uninstall, so what the user set after disabling it stays.
class PluginManagerWithSettingsTest : public testing::PluginSettingsApplierFixture {
 protected:
  // Call this from a test body, after SetUp has created the applier. A second call would destroy
  // the first manager and leave the earlier reference dangling.
  PluginManager& make() {
    manager = std::make_unique<PluginManager>(
        PluginManager::Environment{defaults, *applier, http, platform.mainScheduler(),
                                   dir.filePath("Plugins"), dir.filePath("catalog_cache.json"),
                                   QUrl("https://service.test/api/plugins"),
                                   QUrl("https://repo.test/catalog.json")},
        false);
    return *manager;
  }

  // These members are destroyed before the base fixture's, and the manager first of all, so the
  // client, the directory, the applier and the store outlive it.
  QTemporaryDir dir;
  FakeHttpClient http;
  std::unique_ptr<PluginManager> manager;
};

TEST_F(PluginManagerWithSettingsTest, DisableThenUninstallKeepsTheUsersLaterValues) {
  PluginManager& plugins = make();
  AppException user = exceptionFor("com.example.editor");
  user.cursorSpeed = 1.2;  // keeps the record when the plugin's scroll category is cleared
  store->updateException(user);

  CorvPlugin global = pluginFor("com.x.global");
  global.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  CorvPlugin perApp = pluginFor("com.x.app", "com.example.editor");
  perApp.contents.scrollOverrides =
      PluginScrollOverrides{3.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  // Holding a PluginValidationResult means the install was accepted. The checks below show that
  // installing also applies the plugin at once.
  ASSERT_TRUE(std::holds_alternative<PluginValidationResult>(plugins.install(global)));
  ASSERT_TRUE(std::holds_alternative<PluginValidationResult>(plugins.install(perApp)));
  EXPECT_EQ(store->scrollSpeed(), 2.0);
  EXPECT_EQ(store->findException("com.example.editor")->scrollSpeed, 3.0);

  plugins.setEnabled(global.id, false);
  plugins.setEnabled(perApp.id, false);
  // The global speed returns to the 1.0 saved in the snapshot, while the per-app speed is cleared
  // to absent.
  EXPECT_EQ(store->scrollSpeed(), 1.0);
  EXPECT_FALSE(store->findException("com.example.editor")->scrollSpeed.has_value());

  // The values 1.8 and 0.7 match neither the defaults nor the plugins' values, so a second revert
  // on uninstall would show up as 1.0 or as an absent field.
  store->scrollSpeed.set(1.8);
  AppException later = *store->findException("com.example.editor");
  later.scrollSpeed = 0.7;
  store->updateException(later);

  plugins.setEnabled(perApp.id, false);  // disabling a disabled plugin does nothing
  plugins.uninstall(global.id);
  plugins.uninstall(perApp.id);
  EXPECT_EQ(store->scrollSpeed(), 1.8);
  EXPECT_EQ(store->findException("com.example.editor")->scrollSpeed, 0.7);
}

// Every source of a plugin gives its scroll duration in seconds; the settings count frames.
TEST_F(PluginManagerWithSettingsTest, ScrollDurationsArriveInFramesFromEverySourceAndLeaveExactly) {
  PluginManager& plugins = make();
  const QByteArray fileText = R"({"id": "com.x.file", "name": "From a file", "author": {"name": "Me"},
      "targetBundleId": "com.example.editor", "contents": {"scrollOverrides": {"duration": 0.25}}})";
  const QByteArray catalogText = R"({"version": "1", "plugins": [{"id": "com.x.remote", "name": "Remote",
      "author": {"name": "Me"}, "contents": {"scrollOverrides": {"duration": 0.5}}}]})";
  // Both texts go through the real decoders, so any conversion done while reading a document would
  // be caught below.
  auto fromFile = CorvPlugin::decode(fileText);
  auto fromCatalog = CorvPluginCatalog::decode(catalogText);
  ASSERT_TRUE(fromFile.ok());
  ASSERT_TRUE(fromCatalog.ok());
  ASSERT_EQ(fromCatalog->plugins.size(), 1u);

  std::vector<CorvPlugin> sources = {*fromFile, fromCatalog->plugins.front()};
  // Plugins without a duration are left out because the loop below dereferences it unchecked.
  for (const CorvPlugin& plugin : CuratedPlugins::all())
    if (plugin.contents.scrollOverrides && plugin.contents.scrollOverrides->duration) sources.push_back(plugin);
  // Two sources are written out above, so this demands at least three curated plugins with a
  // duration.
  ASSERT_GT(sources.size(), 4u);

  const double userFrames = 23.5;  // not a whole number of frames, nor a whole number of seconds
  for (const CorvPlugin& plugin : sources) {
    SCOPED_TRACE(plugin.id.toStdString());
    const double seconds = *plugin.contents.scrollOverrides->duration;
    ASSERT_LT(seconds, 1.0) << "documents give seconds";
    // Worked out here rather than with framesFromSeconds, so the test does not lean on the code it
    // checks: 0.25 s gives 15 frames.
    const double frames = std::round(seconds * 60.0);
    // Sending 23.5 through seconds and back would round it to 24, so finding it intact later
    // proves the restore does no conversion.
    store->scrollDuration.set(userFrames);
    AppException user = exceptionFor(plugin.targetBundleId);
    user.cursorSpeed = 1.2;  // keeps the record when the plugin's scroll category is cleared
    // Replaces the whole list, leaving the user's record as the only one.
    if (!plugin.isGlobal()) store->exceptions.set({user});

    ASSERT_TRUE(std::holds_alternative<PluginValidationResult>(plugins.install(plugin)));
    if (plugin.isGlobal()) {
      EXPECT_EQ(store->scrollDuration(), frames);
    } else {
      EXPECT_EQ(store->findException(plugin.targetBundleId)->scrollDuration, frames);
      EXPECT_EQ(store->scrollDuration(), userFrames);
    }
    plugins.setEnabled(plugin.id, false);
    // Enabling applies the same stored plugin again. If the first apply had changed its duration
    // to frames, 0.25 s would now arrive as 15 * 60 = 900.
    plugins.setEnabled(plugin.id, true);
    if (plugin.isGlobal()) {
      EXPECT_EQ(store->scrollDuration(), frames) << "enabled again: converted once";
    }
    plugins.uninstall(plugin.id);
    EXPECT_EQ(store->scrollDuration(), userFrames);
    if (!plugin.isGlobal()) {
      // Compares the complete record, so the scroll fields must be absent again and the id and
      // cursor speed unchanged.
      EXPECT_EQ(store->findException(plugin.targetBundleId), user);
    }
    store->exceptions.set({});
  }
}

// An exported duration imports back as the same number of frames.
TEST(PluginScrollDuration, SecondsAndFramesRoundTrip) {
  // Seconds are rounded to three decimals, an error of at most 0.0005 s or 0.03 frames, which
  // rounding to whole frames removes: 13 frames become 0.217 s, then 13.02, then 13.
  for (double frames : {10.0, 13.0, 16.0, 17.0, 33.0, 80.0})
    EXPECT_EQ(PluginScrollOverrides::framesFromSeconds(PluginScrollOverrides::secondsFromFrames(frames)), frames);
  EXPECT_EQ(PluginScrollOverrides::framesFromSeconds(0.22), 13.0);
  EXPECT_EQ(PluginScrollOverrides::secondsFromFrames(16.0), 0.267);
}

}  // namespace
}  // namespace corvane
