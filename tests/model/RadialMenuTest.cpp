#include "model/JsonCoding.h"
#include "model/KeyCodeMapper.h"
#include "model/RadialMenuItem.h"
#include "model/RadialMenuPreset.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QSet>

using namespace corvane;

namespace {

QJsonObject parseJson(const char* text) {
  return QJsonDocument::fromJson(text).object();
}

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
  EXPECT_EQ(plain.size(), 4);
  EXPECT_FALSE(plain.contains("colorHex"));
  EXPECT_EQ(plain.value("id").toString(), item.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(*RadialMenuItem::fromJson(plain), item);

  item.colorHex = "#FF0000";
  const QJsonObject coloured = item.toJson();
  EXPECT_EQ(coloured.value("colorHex"), "#FF0000");
  EXPECT_EQ(*RadialMenuItem::fromJson(coloured), item);

  QJsonObject nullColour = coloured;
  nullColour.insert("colorHex", QJsonValue::Null);
  EXPECT_FALSE(RadialMenuItem::fromJson(nullColour)->colorHex);
}

TEST(RadialMenuItem, DecodingNeedsTheFourRequiredKeys) {
  const char* ok =
      R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","label":"Copy","systemImage":"doc.on.doc",
          "action":{"systemAction":{"_0":"copy"}},"extra":true})";
  const auto decoded = RadialMenuItem::fromJson(parseJson(ok));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->id, QUuid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
  EXPECT_EQ(decoded->action, ButtonAction::systemAction(SystemAction::copy));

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

TEST(RadialMenuPreset, ThreePresetsOfEightShortcutSlices) {
  const auto& presets = RadialMenuPreset::presets();
  ASSERT_EQ(presets.size(), 3u);
  const std::tuple<const char*, const char*, const char*, const char*> heads[] = {
      {"browser", "Web Browser", "com.apple.Safari", "safari.fill"},
      {"xcode", "Xcode", "com.apple.dt.Xcode", "hammer.fill"},
      {"finder", "Finder", "com.apple.finder", "macwindow"},
  };
  for (size_t i = 0; i < presets.size(); ++i) {
    const auto& [id, name, bundle, icon] = heads[i];
    EXPECT_EQ(presets[i].id, id);
    EXPECT_EQ(presets[i].name, name);
    EXPECT_EQ(presets[i].bundleID, bundle);
    EXPECT_EQ(presets[i].iconName, icon);
    ASSERT_EQ(presets[i].items.size(), 8u);
    for (const auto& item : presets[i].items) {
      EXPECT_EQ(item.action.kind(), ButtonAction::Kind::keyboardShortcut) << item.label.toStdString();
      EXPECT_FALSE(item.colorHex);
    }
  }
  EXPECT_EQ(&presets, &RadialMenuPreset::presets());

  struct Case {
    size_t preset;
    const char* label;
    KeyShortcut shortcut;
    const char* image;
  } cases[] = {
      {0, "Back", {123, 0x100000, "Left Arrow"}, "chevron.left"},
      {0, "Downloads", {38, 0x180000, "J"}, "arrow.down.circle.fill"},
      {1, "Stop", {47, 0x100000, "."}, "stop.fill"},
      {1, "Jump to Def", {38, 0x140000, "J"}, "arrow.right.circle.fill"},
      {1, "Comment", {44, 0x100000, "/"}, "text.quote"},
      {2, "Quick Look", {49, 0, "Space"}, "eye.fill"},
      {2, "Delete", {51, 0x100000, "Backspace"}, "trash.fill"},
      {2, "New Folder", {45, 0x120000, "N"}, "folder.badge.plus"},
      {2, "AirDrop", {15, 0x120000, "R"}, "dot.radiowaves.left.and.right"},
  };
  for (const Case& c : cases) {
    const RadialMenuItem* item = slice(presets[c.preset], c.label);
    ASSERT_TRUE(item) << c.label;
    EXPECT_EQ(*item->action.shortcut(), c.shortcut) << c.label;
    EXPECT_EQ(item->systemImage, c.image) << c.label;
  }
  EXPECT_EQ(presets[0]
                .items[0]
                .toJson()
                .value("action")
                .toObject()
                .value("keyboardShortcut")
                .toObject()
                .value("_0")
                .toObject()
                .value("modifiers"),
            1048576);
}

TEST(RadialMenuPreset, KeyCodesAreTheCodesOfTheNamedKeys) {
  for (const RadialMenuPreset& preset : RadialMenuPreset::presets()) {
    for (const RadialMenuItem& item : preset.items) {
      const KeyShortcut& shortcut = *item.action.shortcut();
      // The key table calls code 51 "Delete"; the preset shows it as "Backspace".
      const QString tableName = shortcut.keyName == "Backspace" ? QString("Delete") : shortcut.keyName;
      EXPECT_EQ(KeyCodeMapper::keyCode(tableName), shortcut.keyCode)
          << preset.id.toStdString() << " " << item.label.toStdString();
    }
  }
}
