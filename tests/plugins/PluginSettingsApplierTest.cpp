/*
 * Tests plugins that target all applications and so change the global settings. Applying first
 * saves a snapshot of those settings in the defaults, under a key made from the plugin's id, and
 * then writes the plugin's contents to the store. Reverting reads that snapshot, puts back only
 * what the plugin carries, and deletes the key. Most tests therefore record the state, apply,
 * revert and compare, with user edits, a second plugin or damaged snapshot bytes placed in
 * between. Two others check how an action is chosen and how a snapshot is encoded and decoded.
 */
#include "PluginSettingsApplierTestSupport.h"

#include "model/KeyShortcutParser.h"
#include "model/ReferenceDate.h"
#include "plugins/GlobalSettingsSnapshot.h"

#include <QJsonDocument>

#include <functional>
#include <limits>

namespace corvane {
namespace {

using testing::pluginFor;
using testing::pluginGesture;
using testing::PluginTouchedSettings;
using testing::slice;

// The text must be one the parser accepts, since the result is dereferenced unchecked. It is read
// as UTF-8 because symbols such as ⌘ take several bytes.
ButtonAction shortcut(const char* text) {
  return ButtonAction::keyboardShortcut(*KeyShortcutParser::parse(QString::fromUtf8(text)));
}

// Matches button, trigger and modifiers exactly and returns null when no mapping has that event.
// The pointer leads into the given vector, so it is valid only while that vector is alive and
// unchanged.
const ButtonMapping* mappingAt(const std::vector<ButtonMapping>& mappings, int64_t button,
                               ButtonTrigger trigger, EventModifiers modifiers = {}) {
  for (const ButtonMapping& mapping : mappings)
    if (mapping.event == ButtonEvent{button, trigger, modifiers}) return &mapping;
  return nullptr;
}

using PluginSettingsApplierTest = testing::PluginSettingsApplierFixture;

TEST_F(PluginSettingsApplierTest, ResolvesActionsShortcutFirstThenSystemActionElseNothing) {
  struct Case {
    std::optional<QString> shortcut;
    std::optional<QString> action;
    ButtonAction expected;
  };
  // A shortcut that parses wins even when an action is given too, as with ⌘C and paste. One that
  // does not parse is passed over in favour of the action name, and if that is unknown as well the
  // result is doNothing, not an error.
  const Case cases[] = {
      {"⌘C", "paste", shortcut("⌘C")},
      {"cmd+shift+k", std::nullopt, shortcut("⌘⇧K")},
      {"not a key", "copy", ButtonAction::systemAction(SystemAction::copy)},
      {std::nullopt, "missionControl", ButtonAction::systemAction(SystemAction::missionControl)},
      {"not a key", "Copy", ButtonAction::doNothing()},  // action names are exact
      {std::nullopt, std::nullopt, ButtonAction::doNothing()},
      {"", "", ButtonAction::doNothing()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PluginSettingsApplier::resolveAction(c.shortcut, c.action), c.expected)
        << c.shortcut.value_or("-").toStdString() << " / " << c.action.value_or("-").toStdString();
  }
}

TEST_F(PluginSettingsApplierTest, GlobalPluginAppliesEveryCategoryAndRevertRestoresExactly) {
  const PluginTouchedSettings before = state();
  CorvPlugin plugin = pluginFor("com.x.all");
  // Each slice takes another path through resolveAction: a valid shortcut, an unreadable one that
  // falls back to paste, and neither, which gives doNothing.
  plugin.contents.radialMenu = std::vector{slice("One", "⌘C", std::nullopt), slice("Two", "??", "paste"),
                                           slice("Three", std::nullopt, std::nullopt)};
  plugin.contents.buttonMappings = std::map<QString, PluginAction>{
      {"3-click-0", {std::nullopt, "copy"}},      // the default back-button slot
      {"button6_hold", {"⌘Z", std::nullopt}},     // older key form, a new slot
      {"not-a-button", {std::nullopt, "paste"}},  // skipped
  };
  // The duration 0.22 s is 13.2 frames, stored as 13.
  plugin.contents.scrollOverrides = PluginScrollOverrides{2.5, 0.22, false, true, true};
  plugin.contents.customGestures = std::vector{pluginGesture("Zigzag")};

  // Moves the clock off its starting time, so the new gesture's createdAt has to come from the
  // clock at the moment of applying.
  platform.simClock().advance(90);
  ASSERT_EQ(applier->apply(plugin), std::nullopt);

  const PluginTouchedSettings after = state();
  // The plugin's slices replace the radial menu as a whole; they are not added to it.
  ASSERT_EQ(after.radial.size(), 3u);
  EXPECT_EQ(after.radial[0].label, "One");
  EXPECT_EQ(after.radial[0].action, shortcut("⌘C"));
  EXPECT_EQ(after.radial[0].colorHex, "#FF0000");
  EXPECT_EQ(after.radial[1].action, ButtonAction::systemAction(SystemAction::paste));
  EXPECT_EQ(after.radial[2].action, ButtonAction::doNothing());
  for (const RadialMenuItem& item : after.radial) {
    EXPECT_FALSE(item.id.isNull());
    // Every item gets an id of its own, different from those of the items it displaces.
    for (const RadialMenuItem& old : before.radial) EXPECT_NE(item.id, old.id);
  }

  // The occupied slot is replaced in place with a fresh mapping; the new slot is appended.
  ASSERT_EQ(after.mappings.size(), before.mappings.size() + 1);
  EXPECT_EQ(after.mappings[0].event, (ButtonEvent{3, ButtonTrigger::click, {}}));
  EXPECT_EQ(after.mappings[0].action, ButtonAction::systemAction(SystemAction::copy));
  // A replaced slot keeps its position but not its identity, so the old mapping can come back only
  // from the snapshot.
  EXPECT_NE(after.mappings[0].id, before.mappings[0].id);
  EXPECT_TRUE(after.mappings[0].isEnabled);
  EXPECT_FALSE(after.mappings[0].clickThrough);
  EXPECT_EQ(after.mappings.back().event, (ButtonEvent{6, ButtonTrigger::hold, {}}));
  EXPECT_EQ(after.mappings.back().action, shortcut("⌘Z"));

  EXPECT_EQ(after.speed, 2.5);
  EXPECT_EQ(after.duration, 13.0);
  EXPECT_FALSE(after.smooth);
  EXPECT_TRUE(after.vertical);
  EXPECT_TRUE(after.horizontal);

  ASSERT_EQ(after.gestures.size(), before.gestures.size() + 1);
  const CustomGesture& added = after.gestures.back();
  EXPECT_EQ(added.name, "Zigzag");
  EXPECT_EQ(added.rawPoints, (std::vector<CodablePoint>{{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_TRUE(added.isEnabled);
  EXPECT_EQ(added.action, ButtonAction::systemAction(SystemAction::copy));
  EXPECT_EQ(added.createdAt, ReferenceDate::seconds(platform.clock().currentDate()));
  // Parsing malformed text yields a null QUuid, so this proves the id is a well-formed one. The
  // next check adds that it is written in upper case.
  EXPECT_TRUE(QUuid::fromString(added.id) != QUuid());
  EXPECT_EQ(added.id, added.id.toUpper());
  EXPECT_TRUE(snapshotBytes("com.x.all").has_value());

  ASSERT_EQ(applier->revert(plugin), std::nullopt);
  // The comparison includes ids and list order, so the snapshot has to hold complete rows.
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(defaults.contains(PluginSettingsApplier::snapshotKey("com.x.all")));
}

// One category at a time: what applying changes, and that reverting returns
// every setting to what it was.
TEST_F(PluginSettingsApplierTest, EachGlobalSettingKindAppliesAndReverts) {
  // The contents function fills one category of an otherwise empty plugin, and check compares the
  // settings from before and after the apply. A failed ASSERT inside check leaves only that
  // function, so the revert below still runs.
  struct Case {
    const char* name;
    std::function<void(PluginContents&)> contents;
    std::function<void(const PluginTouchedSettings& before, const PluginTouchedSettings& after)> check;
  };
  const std::vector<Case> cases = {
      {"radial", [](PluginContents& c) { c.radialMenu = std::vector{slice("A", std::nullopt, "mute")}; },
       [](auto&, auto& after) {
         ASSERT_EQ(after.radial.size(), 1u);
         EXPECT_EQ(after.radial[0].action, ButtonAction::systemAction(SystemAction::mute));
       }},
      {"mapping replacing a slot",
       [](PluginContents& c) {
         // The default mappings already hold button 4 with hold and no modifiers, so the count
         // must not change.
         c.buttonMappings = std::map<QString, PluginAction>{{"4-hold-0", {"⌘K", {}}}};
       },
       [](auto& before, auto& after) {
         ASSERT_EQ(after.mappings.size(), before.mappings.size());
         EXPECT_EQ(mappingAt(after.mappings, 4, ButtonTrigger::hold)->action, shortcut("⌘K"));
       }},
      {"mapping with modifiers, appended",
       [](PluginContents& c) {
         // The last part of the key is the raw modifier value. No default mapping has this event,
         // so a new one is added at the end.
         c.buttonMappings = std::map<QString, PluginAction>{{"2-click-9", {{}, "undo"}}};
       },
       [](auto& before, auto& after) {
         ASSERT_EQ(after.mappings.size(), before.mappings.size() + 1);
         EXPECT_EQ(after.mappings.back().event, (ButtonEvent{2, ButtonTrigger::click, EventModifiers(9)}));
       }},
      {"speed",
       [](PluginContents& c) {
         c.scrollOverrides = PluginScrollOverrides{3.0, {}, {}, {}, {}};
       },
       [](auto&, auto& after) { EXPECT_EQ(after.speed, 3.0); }},
      {"duration",
       [](PluginContents& c) {
         c.scrollOverrides = PluginScrollOverrides{{}, 0.4, {}, {}, {}};
       },
       [](auto&, auto& after) { EXPECT_EQ(after.duration, 24.0); }},  // 0.4 s in frames
      {"smooth",
       [](PluginContents& c) {
         c.scrollOverrides = PluginScrollOverrides{{}, {}, false, {}, {}};
       },
       [](auto&, auto& after) { EXPECT_FALSE(after.smooth); }},
      {"vertical",
       [](PluginContents& c) {
         c.scrollOverrides = PluginScrollOverrides{{}, {}, {}, true, {}};
       },
       [](auto&, auto& after) { EXPECT_TRUE(after.vertical); }},
      {"horizontal",
       [](PluginContents& c) {
         c.scrollOverrides = PluginScrollOverrides{{}, {}, {}, {}, true};
       },
       [](auto&, auto& after) { EXPECT_TRUE(after.horizontal); }},
      {"gesture", [](PluginContents& c) { c.customGestures = std::vector{pluginGesture("Circle")}; },
       [](auto& before, auto& after) {
         // No existing gesture is called Circle, so the list grows by one; a matching name would
         // have replaced the old entry.
         ASSERT_EQ(after.gestures.size(), before.gestures.size() + 1);
         EXPECT_EQ(after.gestures.back().name, "Circle");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read afresh for each case. The cases share one store and one plugin id, so a snapshot left
    // behind by one would be kept and wrongly used by the next.
    const PluginTouchedSettings before = state();
    CorvPlugin plugin = pluginFor("kind");
    c.contents(plugin.contents);
    ASSERT_EQ(applier->apply(plugin), std::nullopt);
    const PluginTouchedSettings after = state();
    c.check(before, after);
    // Without this, a plugin that applied nothing would pass the revert check as well.
    EXPECT_NE(after, before);
    ASSERT_EQ(applier->revert(plugin), std::nullopt);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(snapshotBytes("kind").has_value());
  }
}

TEST_F(PluginSettingsApplierTest, RevertKeepsWhatTheUserSetOutsideThePluginsCategories) {
  CorvPlugin plugin = pluginFor("speedy");
  // Only speed and horizontal invert are carried. A global revert works field by field within
  // scrolling, unlike the per-app one, which clears the whole category.
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, true};
  plugin.contents.customGestures = std::vector{pluginGesture("Zigzag")};
  ASSERT_EQ(applier->apply(plugin), std::nullopt);

  // Changed by the user while the plugin is on.
  store->scrollDuration.set(30);
  // Duration, vertical invert and the radial menu are not carried, so the revert must leave these
  // edits alone, although the snapshot holds older values for them.
  store->verticalInvert.set(true);
  store->radialMenuItems.set(
      {RadialMenuItem{QUuid::createUuid(), "Mine", "star", ButtonAction::doNothing(), {}}});
  std::vector<CustomGesture> gestures = store->customGestures();
  // Copies the plugin's own gesture, which was added last, and changes both its id and its name so
  // that the revert does not take it for the plugin's.
  CustomGesture mine = gestures.back();
  mine.id = "mine";
  mine.name = "Mine";
  gestures.push_back(mine);
  // ... and the built-in gesture deleted.
  const QString builtIn = gestures.front().name;
  std::erase_if(gestures, [&](const CustomGesture& g) { return g.name == builtIn; });
  store->customGestures.set(gestures);
  const std::vector<RadialMenuItem> userRadial = store->radialMenuItems();

  ASSERT_EQ(applier->revert(plugin), std::nullopt);
  EXPECT_EQ(store->scrollSpeed(), 1.0);         // carried by the plugin: restored
  EXPECT_EQ(store->horizontalInvert(), false);  // carried by the plugin: restored
  EXPECT_EQ(store->scrollDuration(), 30.0);     // not carried: the user's value stays
  EXPECT_EQ(store->verticalInvert(), true);
  EXPECT_EQ(store->radialMenuItems(), userRadial);
  // The plugin's gesture is gone, the user's stays, and the snapshot's built-in one is back at the end.
  QStringList names;
  for (const CustomGesture& g : store->customGestures()) names << g.name;
  // The revert does not put the old gesture list back wholesale: it removes the plugin's entry,
  // keeps what is there, and then adds the snapshot's gestures that are missing.
  EXPECT_EQ(names, (QStringList{"Mine", builtIn}));
}

TEST_F(PluginSettingsApplierTest, GestureNamedLikeAnExistingOneReplacesItUntilReverted) {
  const CustomGesture triangle = store->customGestures().front();
  CorvPlugin plugin = pluginFor("tri");
  // Gestures are matched by name, so this one takes the place of the existing entry and the list
  // stays at one.
  plugin.contents.customGestures = std::vector{pluginGesture(triangle.name, "undo")};
  applier->apply(plugin);
  ASSERT_EQ(store->customGestures().size(), 1u);
  EXPECT_EQ(store->customGestures()[0].action, ButtonAction::systemAction(SystemAction::undo));
  EXPECT_NE(store->customGestures()[0].id, triangle.id);
  applier->revert(plugin);
  // The original returns with its own id and action, which only the snapshot still held.
  EXPECT_EQ(store->customGestures(), std::vector<CustomGesture>{triangle});
}

TEST_F(PluginSettingsApplierTest, ApplyingTwiceKeepsTheFirstSnapshot) {
  const PluginTouchedSettings before = state();
  CorvPlugin plugin = pluginFor("twice");
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  plugin.contents.radialMenu = std::vector{slice("A", std::nullopt, "mute")};
  applier->apply(plugin);
  // Kept to compare with the bytes after the second apply. A new snapshot taken then would record
  // the plugin's own 2.0 as the value to return to.
  const QByteArray first = *snapshotBytes("twice");
  applier->apply(plugin);
  EXPECT_EQ(*snapshotBytes("twice"), first);
  applier->revert(plugin);
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(snapshotBytes("twice").has_value());
}

// Each plugin's snapshot holds the settings at the moment it was applied, so the order of
// reverting matters. The speed goes from 1 to 2 with A, to 3 with B, to 1 when A is reverted, and
// ends at 2 when B is.
TEST_F(PluginSettingsApplierTest, RevertingTheEarlierOfTwoPluginsRestoresItsOwnSnapshot) {
  CorvPlugin a = pluginFor("a");
  a.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  CorvPlugin b = pluginFor("b");
  b.contents.scrollOverrides = PluginScrollOverrides{3.0, 0.333, std::nullopt, std::nullopt, std::nullopt};
  applier->apply(a);
  applier->apply(b);
  applier->revert(a);
  EXPECT_EQ(store->scrollSpeed(), 1.0);      // from before A, which also undoes B's speed
  EXPECT_EQ(store->scrollDuration(), 20.0);  // A does not carry duration; B's 0.333 s in frames
  applier->revert(b);
  EXPECT_EQ(store->scrollSpeed(), 2.0);  // B's snapshot held A's speed
  // A never changed the duration, so B's snapshot held the default of 16 frames.
  EXPECT_EQ(store->scrollDuration(), 16.0);
}

TEST_F(PluginSettingsApplierTest, EmptyListsChangeNothingOnApplyButRestoreOnRevert) {
  const std::vector<RadialMenuItem> original = store->radialMenuItems();
  CorvPlugin plugin = pluginFor("empty");
  // An empty list is not the same as an absent one. It writes nothing on apply, but it still marks
  // the radial menu as carried, which the revert goes by.
  plugin.contents.radialMenu = std::vector<PluginRadialSlice>{};
  plugin.contents.scrollOverrides = PluginScrollOverrides{};
  applier->apply(plugin);
  EXPECT_EQ(store->radialMenuItems(), original);
  const std::vector<RadialMenuItem> mine{
      RadialMenuItem{QUuid::createUuid(), "Mine", "star", ButtonAction::doNothing(), {}}};
  store->radialMenuItems.set(mine);
  // Set after the apply, to show that a scroll section with no fields in it does not bring the
  // snapshot's speed back.
  store->scrollSpeed.set(4);
  applier->revert(plugin);
  EXPECT_EQ(store->radialMenuItems(), original);  // present, even empty: the category is restored
  EXPECT_EQ(store->scrollSpeed(), 4.0);           // no field carried: nothing restored
}

TEST_F(PluginSettingsApplierTest, RevertWithoutSnapshotChangesNothing) {
  CorvPlugin plugin = pluginFor("never");
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  // Matches neither the default nor the plugin's speed, so both a restore and a stray apply would
  // be noticed.
  store->scrollSpeed.set(5);
  const PluginTouchedSettings before = state();
  EXPECT_EQ(applier->revert(plugin), std::nullopt);
  EXPECT_EQ(state(), before);
}

TEST_F(PluginSettingsApplierTest, UnreadableSnapshotIsReportedAndChangesNothing) {
  // The decoder has to reject the text at different depths: the JSON syntax, the top-level type,
  // the type of one field, and a list row with fields missing.
  const std::pair<const char*, QByteArray> cases[] = {
      {"not JSON", "{oops"},
      {"not an object", "[1,2]"},
      {"wrong type", R"({"scrollSpeed":"fast"})"},
      {"bad row", R"({"radialMenuItems":[{"label":"x"}]})"},
  };
  CorvPlugin plugin = pluginFor("broken");
  plugin.contents.scrollOverrides =
      PluginScrollOverrides{2.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  plugin.contents.radialMenu = std::vector{slice("A", std::nullopt, "mute")};
  plugin.contents.customGestures = std::vector{pluginGesture("Zigzag")};
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Planted before the apply, so it is taken for the snapshot of an earlier one.
    defaults.setData(PluginSettingsApplier::snapshotKey("broken"), bytes);
    // Applying keeps the stored snapshot rather than overwriting it.
    ASSERT_EQ(applier->apply(plugin), std::nullopt);
    EXPECT_EQ(snapshotBytes("broken"), bytes);
    // The baseline is read after the apply, which did change the settings. The failed revert must
    // leave the plugin's values in place, with no category restored halfway.
    const PluginTouchedSettings applied = state();

    const std::optional<QString> problem = applier->revert(plugin);
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(
        problem->startsWith("Plugin \"Plugin broken\" was not reverted: the settings saved before it "
                            "was applied cannot be read ("))
        << problem->toStdString();
    // The message names the key, which is the prefix globalSnapshot_ followed by the plugin's id,
    // so the user can find the bytes that were kept.
    EXPECT_TRUE(problem->endsWith("They stay stored under globalSnapshot_broken.")) << problem->toStdString();
    EXPECT_EQ(state(), applied);
    EXPECT_EQ(snapshotBytes("broken"), bytes);
  }
}

TEST_F(PluginSettingsApplierTest, SettingsThatCannotBeSavedForRevertingRefuseTheApply) {
  // JSON has no infinity, so the snapshot cannot be encoded. The plugin carries only a radial
  // menu, which shows that the snapshot covers every global setting and not just the carried ones.
  store->scrollSpeed.set(std::numeric_limits<double>::infinity());
  const PluginTouchedSettings before = state();
  CorvPlugin plugin = pluginFor("refused");
  plugin.contents.radialMenu = std::vector{slice("A", std::nullopt, "mute")};
  const std::optional<QString> problem = applier->apply(plugin);
  ASSERT_TRUE(problem.has_value());
  EXPECT_TRUE(problem->startsWith("Plugin \"Plugin refused\" was not applied")) << problem->toStdString();
  // Nothing may change before the snapshot is stored, or there would be no way back. Infinity
  // equals itself, so this comparison works; NaN would not.
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(snapshotBytes("refused").has_value());
}

TEST(GlobalSettingsSnapshotTest, EncodesAllEightFieldsAndReadsBackLeniently) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store(defaults, platform);
  // Taken once and reused for the comparison below, so the round trip is checked against the same
  // ids and dates.
  const GlobalSettingsSnapshot snapshot = GlobalSettingsSnapshot::capture(store);
  const QByteArray bytes = *snapshot.encoded();
  EXPECT_FALSE(bytes.contains('\n'));
  const QJsonObject object = QJsonDocument::fromJson(bytes).object();
  // QJsonObject returns its keys sorted, so the expected list is alphabetical and does not show
  // the order of the fields.
  EXPECT_EQ(object.keys(),
            (QStringList{"buttonMappings", "customGestures", "horizontalInvert", "radialMenuItems",
                         "scrollDuration", "scrollSpeed", "smoothScrollEnabled", "verticalInvert"}));
  // Dates as seconds since 2001, like the store's own list.
  EXPECT_TRUE(object["customGestures"].toArray()[0].toObject()["createdAt"].isDouble());
  EXPECT_EQ(GlobalSettingsSnapshot::decode(bytes).value(), snapshot);

  // Missing and null keys leave fields absent; other keys are ignored.
  auto partial = GlobalSettingsSnapshot::decode(R"({"scrollSpeed":2,"verticalInvert":null,"extra":[1]})");
  ASSERT_TRUE(partial.ok());
  EXPECT_EQ(partial->scrollSpeed, 2.0);
  EXPECT_FALSE(partial->verticalInvert.has_value());
  EXPECT_FALSE(partial->radialMenuItems.has_value());
}

}  // namespace
}  // namespace corvane
