/*
 * Checks how plugin documents and catalogues of them are read from JSON and written back. Decoding
 * gives a result that may be a refusal with an error description, so the tests look at ok() before
 * they reach into the value. Many inputs are built by adding members to one minimal text, which
 * leaves the added member as the sole difference. What is written is parsed with Qt's JSON classes
 * or decoded again and compared, so reading and writing are held against each other.
 */
#include "plugins/CorvPlugin.h"
#include "plugins/CorvPluginCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Holds just the members that have no default: id, name and the author's name. It must end in the
// closing brace of the outer object, because with() cuts off the last byte to make room for more
// members.
const QByteArray kMinimal = R"({"id":"a.b","name":"N","author":{"name":"Me"}})";

// The minimal document with `extra` members merged in at the top level.
QByteArray with(const char* extra) {
  // Works on a copy, so the shared constant stays whole for the next caller.
  QByteArray bytes = kMinimal;
  // Drops the outer brace, which is put back after the new members: "version":2 gives
  // {"id":"a.b",...,"author":{"name":"Me"},"version":2}. The added text must be non-empty and
  // bring no leading or trailing comma, or the result is not JSON.
  bytes.chop(1);
  return bytes + "," + extra + "}";
}

TEST(CorvPluginTest, MinimalDocumentTakesDefaultsAndWritesElevenKeys) {
  auto plugin = CorvPlugin::decode(kMinimal);
  ASSERT_TRUE(plugin.ok()) << plugin.errorDescription().toStdString();
  EXPECT_EQ(plugin->targetBundleId, "*");
  EXPECT_EQ(plugin->targetAppName, "Global (All Apps)");
  EXPECT_EQ(plugin->category, PluginCategory::productivity);
  EXPECT_EQ(plugin->schemaVersion, "1.0");
  EXPECT_EQ(plugin->version, "1.0.0");
  EXPECT_EQ(plugin->icon, "sparkles");
  EXPECT_EQ(plugin->description, "");
  EXPECT_TRUE(plugin->isGlobal());
  // Equal to a default-constructed value, so no section of the contents counts as present.
  EXPECT_EQ(plugin->contents, PluginContents{});

  const QJsonObject written = QJsonDocument::fromJson(plugin->encoded()).object();
  // QJsonObject::keys() returns the keys sorted, so this list must stay in alphabetical order. It
  // also shows that minAppVersion is left out when unset.
  const QStringList expectedKeys = {"author", "category", "contents",      "description",   "icon",
                                    "id",     "name",     "schemaVersion", "targetAppName", "targetBundleId",
                                    "version"};
  EXPECT_EQ(written.keys(), expectedKeys);
  // toObject() also gives an empty object for a missing key, so it is the key list above that
  // proves contents is written even when it has nothing in it.
  EXPECT_EQ(written["contents"].toObject(), QJsonObject());
  EXPECT_EQ(written["author"].toObject(), QJsonObject({{"name", "Me"}}));
  EXPECT_EQ(written["category"], "productivity");
  // Pretty-printed, and reads back to the same value.
  EXPECT_TRUE(plugin->encoded().contains("\n    "));
  EXPECT_EQ(CorvPlugin::decode(plugin->encoded()).value(), *plugin);
}

// A null counts as an absent member: it is accepted where there is a default or the member is
// optional, and refused for id and author. A value of the wrong type is refused, not converted.
TEST(CorvPluginTest, DecodingTable) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
  };
  // The rows about id, name and author spell out the whole document, since with() would put the
  // same key in twice. A whole number such as 13 is accepted for a duration, but the string "true"
  // is not accepted for a flag.
  const Case cases[] = {
      {"category Gaming", with(R"("category":"Gaming")"), false},
      {"category gaming", with(R"("category":"gaming")"), true},
      {"category null", with(R"("category":null)"), true},
      {"version number", with(R"("version":2)"), false},
      {"targetBundleId null", with(R"("targetBundleId":null)"), true},
      {"no author", R"({"id":"a","name":"N"})", false},
      {"author url only", R"({"id":"a","name":"N","author":{"url":"x"}})", false},
      {"author null", R"({"id":"a","name":"N","author":null})", false},
      {"id null", R"({"id":null,"name":"N","author":{"name":"x"}})", false},
      {"name number", R"({"id":"a","name":5,"author":{"name":"x"}})", false},
      {"description number", with(R"("description":1)"), false},
      {"minAppVersion null", with(R"("minAppVersion":null)"), true},
      {"contents array", with(R"("contents":[])"), false},
      {"contents null", with(R"("contents":null)"), true},
      {"slice without label", with(R"("contents":{"radialMenu":[{"systemImage":"x"}]})"), false},
      {"slice shortcut number",
       with(R"("contents":{"radialMenu":[{"label":"l","systemImage":"x","shortcut":1}]})"), false},
      {"mapping not object", with(R"("contents":{"buttonMappings":{"3-click-0":"cmd+c"}})"), false},
      {"empty action", with(R"("contents":{"buttonMappings":{"3-click-0":{}}})"), true},
      {"smooth as string", with(R"("contents":{"scrollOverrides":{"smoothScrollEnabled":"true"}})"), false},
      {"whole duration", with(R"("contents":{"scrollOverrides":{"duration":13}})"), true},
      {"gesture without points", with(R"("contents":{"customGestures":[{"name":"g","action":{}}]})"), false},
      {"gesture point without y",
       with(R"("contents":{"customGestures":[{"name":"g","points":[{"x":1}],"action":{}}]})"), false},
      {"gesture without action", with(R"("contents":{"customGestures":[{"name":"g","points":[]}]})"), false},
      {"unknown keys",
       with(R"("extra":1,"contents":{"more":[1],"radialMenu":[{"label":"l","systemImage":"x","z":0}]})"),
       true},
      {"not JSON", "{", false},
      {"array", "[]", false},
  };
  for (const Case& c : cases) {
    auto plugin = CorvPlugin::decode(c.bytes);
    // EXPECT lets the loop go on, so one failing row does not hide the rest.
    EXPECT_EQ(plugin.ok(), c.ok) << c.name << ": " << plugin.errorDescription().toStdString();
    // Each refusal is for the reason the case names, not a typo in its JSON.
    if (!c.ok && QByteArray(c.name) != "not JSON") {
      // The array row is held to this too: [] is well-formed JSON and must be refused for its
      // shape.
      EXPECT_FALSE(plugin.errorDescription().startsWith("not JSON")) << c.name;
    }
  }
}

TEST(CorvPluginTest, NullAbsentAndEmptyMembers) {
  // Covers three ways a section can look: present but empty, null, and, for scrollOverrides, not
  // there at all.
  auto empty =
      CorvPlugin::decode(with(R"("contents":{"radialMenu":[],"buttonMappings":{},"customGestures":null})"));
  ASSERT_TRUE(empty.ok());
  ASSERT_TRUE(empty->contents.radialMenu.has_value());
  EXPECT_TRUE(empty->contents.radialMenu->empty());
  ASSERT_TRUE(empty->contents.buttonMappings.has_value());
  EXPECT_FALSE(empty->contents.customGestures.has_value());
  EXPECT_FALSE(empty->contents.scrollOverrides.has_value());
  // An empty list that is present differs from no list, so these contents are not equal to the
  // default ones.
  EXPECT_NE(empty->contents, PluginContents{});

  const QJsonObject contents = QJsonDocument::fromJson(empty->encoded()).object()["contents"].toObject();
  // Compares the whole object, so a null or empty entry written for either unset section would
  // fail here.
  EXPECT_EQ(contents, QJsonObject({{"radialMenu", QJsonArray()}, {"buttonMappings", QJsonObject()}}));

  auto scroll = CorvPlugin::decode(with(R"("contents":{"scrollOverrides":{}})"));
  ASSERT_TRUE(scroll.ok());
  // An unset optional never equals a value, so this shows both that the section is present and
  // that its fields are unset.
  EXPECT_EQ(scroll->contents.scrollOverrides, PluginScrollOverrides{});
}

TEST(CorvPluginTest, UnknownKeysAreDroppedAndOptionalMembersRoundTrip) {
  // The compiler joins these literals with nothing between them, so each break has to fall where
  // the JSON can continue, here after a comma.
  auto plugin = CorvPlugin::decode(with(
      R"("extra":true,"minAppVersion":"2","downloadUrl":"https://x/y","contents":{"radialMenu":[{"label":"L",)"
      R"("systemImage":"s","shortcut":"⌘C","colorHex":"#fff","junk":1}],"customGestures":[{"id":"g1","name":"G",)"
      R"("points":[{"x":1,"y":2.5}],"action":{"systemAction":"copy"}}],"scrollOverrides":{"speed":1.5}})"));
  ASSERT_TRUE(plugin.ok()) << plugin.errorDescription().toStdString();
  const QByteArray written = plugin->encoded();
  // These are plain searches through the bytes. They hold because no value in the input contains
  // the words looked for.
  EXPECT_FALSE(written.contains("extra"));
  EXPECT_FALSE(written.contains("junk"));
  EXPECT_FALSE(written.contains("null"));
  const QJsonObject slice =
      QJsonDocument::fromJson(written).object()["contents"].toObject()["radialMenu"].toArray()[0].toObject();
  // The input slice has neither member, so reading must not make up an id and writing must not add
  // an empty action.
  EXPECT_FALSE(slice.contains("id"));
  EXPECT_FALSE(slice.contains("systemAction"));
  auto again = CorvPlugin::decode(written);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *plugin);
  // Equal values must have equal hashes, or lookups in a QHash or QSet would miss them.
  EXPECT_EQ(qHash(*again), qHash(*plugin));

  // Changing one field must break equality, which shows that the comparison above can fail.
  CorvPlugin other = *plugin;
  other.description = "different";
  EXPECT_NE(other, *plugin);
}

TEST(CorvPluginTest, CatalogFailsAsAWholeAndIgnoresTheCount) {
  // The count says 7 while the list has one plugin; both are kept as read, with no check of one
  // against the other.
  auto good = CorvPluginCatalog::decode(
      R"({"version":"1","totalPlugins":7,"plugins":[{"id":"a","name":"A","author":{"name":"x"}}]})");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good->plugins.size(), 1u);
  EXPECT_EQ(good->totalPlugins, 7);

  // In order: a second plugin without a name, which sinks the valid first one too; a count that is
  // not whole; no version; no plugin list.
  const QByteArray bad[] = {
      R"({"version":"1","plugins":[{"id":"a","name":"A","author":{"name":"x"}},{"id":"b","author":{"name":"x"}}]})",
      R"({"version":"1","totalPlugins":1.5,"plugins":[]})",
      R"({"plugins":[]})",
      R"({"version":"1"})",
  };
  for (const QByteArray& bytes : bad)
    EXPECT_FALSE(CorvPluginCatalog::decode(bytes).ok()) << bytes.constData();
}

TEST(CorvPluginTest, CategoriesInHubOrder) {
  QStringList names;
  QStringList shown;
  for (PluginCategory category : allPluginCategories()) {
    names << toString(category);
    shown << displayName(category);
    // Going from value to text and back must give the same category, or a saved plugin would
    // change category when read.
    EXPECT_EQ(pluginCategoryFromString(toString(category)), category);
  }
  // List comparison respects order, so adding, removing or moving a category means updating both
  // lists. The stored name "gaming" and the shown "Gaming" differ in case alone, so lookup has to
  // be case-sensitive.
  EXPECT_EQ(names, QStringList({"design", "coding", "media", "productivity", "gaming", "hardware"}));
  EXPECT_EQ(shown, QStringList({"Design & 3D", "Coding & Terminal", "Video & Audio", "Productivity", "Gaming",
                                "Mouse Hardware"}));
  // Display names are for showing only; they never decode.
  EXPECT_EQ(pluginCategoryFromString(u"Gaming"), std::nullopt);
}

}  // namespace
}  // namespace corvane
