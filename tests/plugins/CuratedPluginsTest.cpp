/*
 * Checks the built-in plugin list against the rules that plugins from elsewhere also meet:
 * validation, parsing of shortcuts and actions, and encoding. The tests share one list from
 * CuratedPlugins::all() and pick entries by position, so its order is part of what they fix.
 * Reordering or inserting a plugin means updating the indices here. General rules are checked in
 * loops over the whole list, while particular values are checked against small tables.
 */
#include "plugins/CuratedPlugins.h"
#include "plugins/PluginValidator.h"

#include "model/KeyShortcutParser.h"
#include "model/SystemAction.h"
#include "platform/InputEvent.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace corvane {
namespace {

// A built-in shortcut is written in the stored form and is one a Linux application binds: Ctrl and
// Alt based, never Super, which the desktop keeps for itself (Super+Left snaps a window on GNOME).
void expectLinuxStoredShortcut(const QString& text) {
  const std::optional<KeyShortcut> parsed = KeyShortcutParser::parse(text);
  // ASSERT leaves this helper but not the test that called it, so a shortcut that does not parse
  // is reported and the caller's loop goes on.
  ASSERT_TRUE(parsed) << text.toStdString();
  // Parsing alone is not enough: a spelling that parses but is stored differently fails here.
  EXPECT_EQ(parsed->storedText(), text);
  EXPECT_FALSE(parsed->modifiers & EventFlags::command) << text.toStdString();
}

TEST(CuratedPluginsTest, FourteenValidPluginsWithStableIdsWithinARun) {
  const std::vector<CorvPlugin>& all = CuratedPlugins::all();
  ASSERT_EQ(all.size(), 14u);
  // Compares addresses: repeated calls must return the same list, which keeps the slice ids the
  // same within a run.
  EXPECT_EQ(&all, &CuratedPlugins::all());
  EXPECT_EQ(all[0].id, "com.community.macos-power-tools");
  EXPECT_EQ(all[13].id, "com.community.notion-workbench");

  const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  // Sets drop duplicates, so their sizes at the end show whether the ids are unique across the
  // whole list.
  QSet<QString> ids;
  QSet<QString> sliceIds;
  for (const CorvPlugin& plugin : all) {
    // Adds the plugin id to failures inside the loop, including those from the shortcut helper.
    SCOPED_TRACE(plugin.id.toStdString());
    ids.insert(plugin.id);
    EXPECT_TRUE(plugin.id.startsWith("com.community."));
    const PluginValidationResult result = PluginValidator::validate(plugin);
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join('\n').toStdString();
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join('\n').toStdString();
    EXPECT_EQ(plugin.minAppVersion, "26.10.0");
    EXPECT_TRUE(plugin.author.url.has_value() && plugin.author.url->endsWith("/plugins"));
    EXPECT_FALSE(plugin.contents.customGestures.has_value());
    ASSERT_TRUE(plugin.contents.radialMenu.has_value());
    ASSERT_EQ(plugin.contents.radialMenu->size(), 8u);
    for (const PluginRadialSlice& slice : *plugin.contents.radialMenu) {
      ASSERT_TRUE(slice.id.has_value());
      EXPECT_TRUE(uuid.match(*slice.id).hasMatch()) << slice.id->toStdString();
      sliceIds.insert(*slice.id);
      // Two flags that differ mean exactly one is set: a slice with both a shortcut and an action
      // fails, and so does one with neither.
      EXPECT_NE(slice.shortcut.has_value(), slice.systemAction.has_value()) << slice.label.toStdString();
      EXPECT_FALSE(slice.colorHex.has_value());
      // Every shortcut and system action of the catalogue is usable when applied.
      if (slice.shortcut) expectLinuxStoredShortcut(*slice.shortcut);
      // A slice without an action passes at once; otherwise the name must convert to a known
      // action.
      EXPECT_TRUE(!slice.systemAction || fromString<SystemAction>(*slice.systemAction))
          << slice.label.toStdString();
    }
    if (plugin.contents.buttonMappings) {
      for (const auto& [key, action] : *plugin.contents.buttonMappings) {
        EXPECT_TRUE(key == "button3_click" || key == "button4_click");
        // The same one-or-the-other rule as for slices.
        EXPECT_NE(action.shortcut.has_value(), action.systemAction.has_value());
        if (action.shortcut) expectLinuxStoredShortcut(*action.shortcut);
        EXPECT_TRUE(!action.systemAction || fromString<SystemAction>(*action.systemAction));
      }
    }
  }
  EXPECT_EQ(ids.size(), 14);
  // 14 plugins with 8 slices each give 112, so a slice id repeated even in another plugin makes
  // the set smaller.
  EXPECT_EQ(sliceIds.size(), 112);
}

TEST(CuratedPluginsTest, MappingsAndScrollOverrides) {
  const std::vector<CorvPlugin>& all = CuratedPlugins::all();
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& mappings = all[i].contents.buttonMappings;
    // Indices count from zero and the failure messages from one: 6 and 7 are the seventh and
    // eighth plugins, which have no mappings. The second plugin has one mapping and the others
    // have two.
    if (i == 6 || i == 7) {
      EXPECT_FALSE(mappings.has_value()) << i + 1;
    } else {
      ASSERT_TRUE(mappings.has_value()) << i + 1;
      EXPECT_EQ(mappings->size(), i == 1 ? 1u : 2u) << i + 1;
    }
  }
  EXPECT_EQ(all[1].contents.buttonMappings->count("button4_click"), 1u);
  EXPECT_EQ(all[4].contents.buttonMappings->at("button3_click").shortcut, "⌃Z");

  // Durations in seconds, as in every plugin document; applying converts them to frames.
  struct Scroll {
    // Position in the list, counted from zero. An empty duration in a row means the plugin must
    // leave it unset.
    size_t index;
    double speed;
    std::optional<double> duration;
  };
  const Scroll expected[] = {
      {2, 1.25, 0.22}, {4, 1.15, std::nullopt}, {8, 1.15, 0.18}, {9, 1.2, 0.2}, {13, 1.15, 0.18}};
  int withScroll = 0;
  // Each flag adds 0 or 1. The total catches an override on a plugin the table does not list,
  // which the loop below would not visit.
  for (const CorvPlugin& plugin : all) withScroll += plugin.contents.scrollOverrides.has_value();
  EXPECT_EQ(withScroll, 5);
  for (const Scroll& s : expected) {
    const auto& scroll = all[s.index].contents.scrollOverrides;
    ASSERT_TRUE(scroll.has_value()) << s.index + 1;
    EXPECT_EQ(scroll->speed, s.speed);
    EXPECT_EQ(scroll->duration, s.duration);
    // Compared as an optional, so an unset flag fails just as false does.
    EXPECT_EQ(scroll->smoothScrollEnabled, true);
    EXPECT_FALSE(scroll->verticalInvert.has_value());
    EXPECT_FALSE(scroll->horizontalInvert.has_value());
  }
}

// A per-application plugin names the desktop-file id of an application that runs on Linux: an
// exception for another system's bundle id would never match a window.
TEST(CuratedPluginsTest, PerApplicationPluginsTargetLinuxDesktopFileIds) {
  // Maps a plugin id to its target; global plugins are left out.
  std::map<QString, QString> targets;
  for (const CorvPlugin& plugin : CuratedPlugins::all())
    if (!plugin.isGlobal()) targets[plugin.id] = plugin.targetBundleId;
  const std::map<QString, QString> expected = {
      {"com.community.figma-pro", "figma-linux"},
      {"com.community.vscode-coder", "code"},
      {"com.community.finalcut-deck", "org.kde.kdenlive"},
      {"com.community.blender-orbit", "blender"},
      {"com.community.antigravity-flow", "antigravity"},
      {"com.community.ms-edge-deck", "microsoft-edge"},
      {"com.community.ms-teams-meeting", "teams-for-linux"},
      {"com.community.slack-workspace", "slack"},
  };
  // Indexing with [] adds an empty target for a missing id, so a plugin that is gone or has become
  // global shows up as a mismatch.
  for (const auto& [id, target] : expected) EXPECT_EQ(targets[id], target) << id.toStdString();
  const CorvPlugin& video = CuratedPlugins::all()[6];
  EXPECT_EQ(video.targetAppName, "Kdenlive");
  // The slices are the editor's own keys: the razor is X, cutting at the playhead Shift+R.
  EXPECT_EQ(video.contents.radialMenu->at(0).shortcut, "⇧R");
  // Slices are picked by position, so their order within the menu matters here as well.
  EXPECT_EQ(video.contents.radialMenu->at(2).shortcut, "X");
}

// Equality takes in the slice ids, so an id that was lost or made anew while writing or reading
// would fail here.
TEST(CuratedPluginsTest, EncodedPluginReadsBackEqual) {
  for (const CorvPlugin& plugin : CuratedPlugins::all()) {
    auto decoded = CorvPlugin::decode(plugin.encoded());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, plugin);
  }
}

}  // namespace
}  // namespace corvane
