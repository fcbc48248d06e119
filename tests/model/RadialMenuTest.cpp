/*
 * Checks the slices of the radial menu, the default ring of eight and the three application
 * presets. JSON tests cover what a slice writes and which input it refuses; table tests pin
 * labels, icons and actions in their order. The last test runs over all preset slices and compares
 * their shortcuts with the key code table and the shortcut parser, so a new slice is covered
 * without adding a row.
 */
#include "model/JsonCoding.h"
#include "model/KeyCodeMapper.h"
#include "model/KeyShortcutParser.h"
#include "model/RadialMenuItem.h"
#include "model/RadialMenuPreset.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

using namespace corvane;

namespace {

// Malformed text gives an empty object, which lacks the required keys, so a typo in a bad case
// looks like the expected failure.
QJsonObject parseJson(const char* text) {
  return QJsonDocument::fromJson(text).object();
}

// Returns the first slice with that label, or nullptr. The pointer leads into the preset's own
// list, so it is valid only while that preset lives unchanged; the loop must bind by reference, or
// it would point at a copy.
const RadialMenuItem* slice(const RadialMenuPreset& preset, const char* label) {
  for (const auto& item : preset.items)
    if (item.label == label) return &item;
  return nullptr;
}

}  // namespace

TEST(RadialMenuItem, JsonKeepsColourOnlyWhenPresent) {
  RadialMenuItem item{QUuid::createUuid(), "Copy", "doc.on.doc",
                      ButtonAction::systemAction(SystemAction::copy), std::nullopt};
  const QJsonObject plain = item.toJson();
  // The four keys are id, label, systemImage and action; an unset colour adds no key.
  EXPECT_EQ(plain.size(), 4);
  EXPECT_FALSE(plain.contains("colorHex"));
  // Ids are written in upper case and without braces.
  EXPECT_EQ(plain.value("id").toString(), item.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(*RadialMenuItem::fromJson(plain), item);

  item.colorHex = "#FF0000";
  const QJsonObject coloured = item.toJson();
  EXPECT_EQ(coloured.value("colorHex"), "#FF0000");
  EXPECT_EQ(*RadialMenuItem::fromJson(coloured), item);

  QJsonObject nullColour = coloured;
  // Null reads as no colour, while a number in the same place is refused in the next test.
  nullColour.insert("colorHex", QJsonValue::Null);
  EXPECT_FALSE(RadialMenuItem::fromJson(nullColour)->colorHex);
}

TEST(RadialMenuItem, DecodingNeedsTheFourRequiredKeys) {
  // The lower-case id is accepted, and the unknown key "extra" is ignored.
  const char* ok =
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","label":"Copy","systemImage":"doc.on.doc",
          "action":{"systemAction":{"_0":"copy"}},"extra":true})";
  const auto decoded = RadialMenuItem::fromJson(parseJson(ok));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->id, QUuid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  EXPECT_EQ(decoded->action, ButtonAction::systemAction(SystemAction::copy));

  // The first four each lack one required key. Then come a malformed id, an id in braces, a colour
  // given as a number and an unknown kind of action. QUuid itself can parse the braced form, so
  // the decoder has to be stricter than that class. In the last one, "copy" is a system action's
  // name, which belongs inside "systemAction" under "_0".
  const char* bad[] = {
      R"({"label":"Copy","systemImage":"doc.on.doc","action":{"doNothing":{}}})",
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","systemImage":"doc.on.doc","action":{"doNothing":{}}})",
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","label":"Copy","action":{"doNothing":{}}})",
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","label":"Copy","systemImage":"doc.on.doc"})",
      R"({"id":"not-a-uuid","label":"Copy","systemImage":"doc.on.doc","action":{"doNothing":{}}})",
      R"({"id":"{0f8fad5b-d9cb-469f-a165-70867728950e}","label":"Copy","systemImage":"x","action":{"doNothing":{}}})",
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","label":"Copy","systemImage":"x","action":{"doNothing":{}},
          "colorHex":255})",
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","label":"Copy","systemImage":"x","action":{"copy":{}}})",
  };
  for (const char* text : bad) EXPECT_FALSE(RadialMenuItem::fromJson(parseJson(text))) << text;

  // One bad slice fails the list that holds it.
  QJsonArray list{parseJson(ok), parseJson(bad[0])};
  EXPECT_FALSE(json::decodeArray<RadialMenuItem>(list, RadialMenuItem::fromJson));
}

TEST(RadialMenuItem, DefaultsAreStableWithinARun) {
  const auto& items = RadialMenuItem::defaults();
  ASSERT_EQ(items.size(), 8u);
  // Asking twice must give equal lists, so callers may compare or refer to slices between calls.
  EXPECT_EQ(items, RadialMenuItem::defaults());
  const std::tuple<const char*, const char*, SystemAction> rows[] = {
      {"Overview", "rectangle.3.group", SystemAction::missionControl},
      {"App Windows", "squares.below.rectangle", SystemAction::appExpose},
      {"Desktop", "menubar.dock.rectangle", SystemAction::showDesktop},
      {"Copy", "doc.on.doc", SystemAction::copy},
      {"Paste", "doc.on.clipboard", SystemAction::paste},
      {"Play/Pause", "playpause.fill", SystemAction::playPause},
      {"Drop Shelf", "tray.and.arrow.down.fill", SystemAction::toggleDropShelf},
      {"Mute", "speaker.slash.fill", SystemAction::mute},
  };
  // Collects the ids; a set of size 8 at the end proves that no two slices share one.
  QSet<QUuid> ids;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& [label, image, action] = rows[i];
    EXPECT_EQ(items[i].label, QString::fromUtf8(label));
    EXPECT_EQ(items[i].systemImage, image);
    EXPECT_EQ(items[i].action, ButtonAction::systemAction(action));
    EXPECT_FALSE(items[i].colorHex);
    EXPECT_FALSE(items[i].id.isNull());
    ids.insert(items[i].id);
    EXPECT_EQ(*RadialMenuItem::fromJson(items[i].toJson()), items[i]);
  }
  EXPECT_EQ(ids.size(), 8);
}

TEST(RadialMenuPreset, ThreePresetsOfEightSlices) {
  const auto& presets = RadialMenuPreset::presets();
  // The tests below index presets 0 to 2, so a wrong count must stop here.
  ASSERT_EQ(presets.size(), 3u);
  const std::tuple<const char*, const char*, const char*, const char*> heads[] = {
      {"browser", "Web Browser", "firefox", "safari.fill"},
      {"xcode", "Code Editor", "code", "hammer.fill"},
      {"finder", "Files", "org.gnome.Nautilus", "macwindow"},
  };
  for (size_t i = 0; i < presets.size(); ++i) {
    const auto& [id, name, bundle, icon] = heads[i];
    EXPECT_EQ(presets[i].id, id);
    EXPECT_EQ(presets[i].name, name);
    EXPECT_EQ(presets[i].bundleID, bundle);
    EXPECT_EQ(presets[i].iconName, icon);
    ASSERT_EQ(presets[i].items.size(), 8u);
    for (const auto& item : presets[i].items) EXPECT_FALSE(item.colorHex);
  }
  // The same object is returned each time, so the slice pointers taken from it below do not
  // dangle.
  EXPECT_EQ(&presets, &RadialMenuPreset::presets());

  // Back and forward go through the desktop table, never as Super+Left (which snaps a window on GNOME).
  EXPECT_EQ(slice(presets[0], "Back")->action, ButtonAction::systemAction(SystemAction::swipeBack));
  EXPECT_EQ(slice(presets[0], "Forward")->action, ButtonAction::systemAction(SystemAction::swipeForward));

  // A shortcut is listed as key code, modifier mask and key name. Masks combine by bits: 0x60000
  // is 0x40000 together with 0x20000.
  struct Case {
    size_t preset;
    const char* label;
    KeyShortcut shortcut;
    const char* image;
  } cases[] = {
      {0, "New Tab", {17, 0x40000, "T"}, "plus"},
      {0, "Downloads", {16, 0x60000, "Y"}, "arrow.down.circle.fill"},
      {1, "Build", {11, 0x60000, "B"}, "hammer.fill"},
      {1, "Stop", {96, 0x20000, "F5"}, "stop.fill"},
      {1, "Comment", {44, 0x40000, "/"}, "text.quote"},
      {2, "Preview", {49, 0, "Space"}, "eye.fill"},
      {2, "Properties", {36, 0x80000, "Return"}, "info.circle"},
      {2, "Delete", {117, 0, "Forward Delete"}, "trash.fill"},
      {2, "New Folder", {45, 0x60000, "N"}, "folder.badge.plus"},
  };
  for (const Case& c : cases) {
    const RadialMenuItem* item = slice(presets[c.preset], c.label);
    ASSERT_TRUE(item) << c.label;
    // A slice that runs a system action has no shortcut and gives a null pointer, so this must
    // hold before the dereference.
    ASSERT_TRUE(item->action.shortcut()) << c.label;
    EXPECT_EQ(*item->action.shortcut(), c.shortcut) << c.label;
    EXPECT_EQ(item->systemImage, c.image) << c.label;
  }
  // Follows the nesting of a stored action down to the mask, which is written as a plain number:
  // 0x40000 is 262144.
  EXPECT_EQ(slice(presets[0], "New Tab")
                ->toJson()
                .value("action")
                .toObject()
                .value("keyboardShortcut")
                .toObject()
                .value("_0")
                .toObject()
                .value("modifiers"),
            262144);
}

TEST(RadialMenuPreset, ShortcutsAreLinuxShortcutsOfTheNamedKeys) {
  for (const RadialMenuPreset& preset : RadialMenuPreset::presets()) {
    for (const RadialMenuItem& item : preset.items) {
      const KeyShortcut* shortcut = item.action.shortcut();
      // Slices such as Back run a system action and have no key to check.
      if (!shortcut) continue;
      SCOPED_TRACE(preset.id.toStdString() + " " + item.label.toStdString());
      // Key name and key code are stored side by side, so they could drift apart; the mapper must
      // lead from one to the other.
      EXPECT_EQ(KeyCodeMapper::keyCode(shortcut->keyName), shortcut->keyCode);
      // Linux applications bind Ctrl and Alt; Super belongs to the desktop.
      EXPECT_FALSE(shortcut->modifiers & 0x100000) << shortcut->displayName().toStdString();
      // The stored text must parse back to an equal shortcut, with code, modifiers and name
      // intact.
      EXPECT_EQ(KeyShortcutParser::parse(shortcut->storedText()), *shortcut);
    }
  }
}
