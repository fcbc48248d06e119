/*
 * Checks the stored JSON form of a button mapping and the built-in list of mappings. One valid row
 * serves as the base, and a helper swaps or drops one key at a time, so a refusal can be traced to
 * that key. The later tests decode whole lists, compare mappings field by field and pin the
 * built-in rows, which must also survive a trip through JSON.
 */
#include "model/ButtonMapping.h"

#include "model/JsonCoding.h"

#include "ActionJsonTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace corvane;

namespace {

// The id is upper case on purpose: one test expects encoding to reproduce this object exactly, and
// ids are written in upper case.
const char* kMappingJson =
    R"({"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","event":{"buttonNumber":3,"trigger":"click","modifiers":0},)"
    R"("action":{"systemAction":{"_0":"swipeBack"}},"isEnabled":true,"clickThrough":false})";

// The mapping above with one key replaced (value text) or removed (nullptr).
QJsonObject mappingWith(const char* key, const char* valueText) {
  // The base text is parsed anew on each call, so a change made for one case cannot leak into the
  // next.
  QJsonObject object = parseJson(kMappingJson).toObject();
  if (valueText) {
    // The replacement is itself JSON text, so a string value needs its own quotes inside the
    // literal: "5" inserts the number 5, and "null" inserts a JSON null, which differs from
    // removing the key.
    object.insert(QString::fromUtf8(key), parseJson(valueText));
  } else {
    object.remove(QString::fromUtf8(key));
  }
  return object;
}

}  // namespace

TEST(ButtonMapping, DecodesTheStoredFormAndWritesUpperCaseIds) {
  auto mapping = ButtonMapping::fromJson(parseJson(kMappingJson));
  ASSERT_TRUE(mapping) << mapping.errorDescription().toStdString();
  // QUuid holds a binary value, so the lower-case spelling here equals the upper-case one in the
  // JSON.
  EXPECT_EQ(mapping->id, QUuid::fromString(u"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
  EXPECT_EQ(mapping->event, (ButtonEvent{3, ButtonTrigger::click, EventModifiers()}));
  EXPECT_EQ(mapping->action, ButtonAction::systemAction(SystemAction::swipeBack));
  EXPECT_TRUE(mapping->isEnabled);
  EXPECT_FALSE(mapping->clickThrough);
  // Objects are compared by key and value, so the order of the keys in the text above plays no
  // part.
  EXPECT_EQ(mapping->toJson(), parseJson(kMappingJson).toObject());

  // A lower-case id is accepted on reading but comes back in upper case, so re-encoding such a row
  // changes its text though not its identity.
  auto lower = ButtonMapping::fromJson(mappingWith("id", R"("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")"));
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->toJson().value("id").toString(), "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
}

TEST(ButtonMapping, EveryKeyIsRequiredAndTyped) {
  // Ids must have the dashed form without braces, although QUuid itself can read braces. The
  // number 1 does not pass for true, and an action object must hold exactly one known action,
  // spelled in its exact case.
  struct Case {
    const char* key;
    const char* value;  // nullptr removes the key
  } cases[] = {
      {"id", nullptr},
      {"event", nullptr},
      {"action", nullptr},
      {"isEnabled", nullptr},
      {"clickThrough", nullptr},
      {"clickThrough", "null"},
      {"isEnabled", "1"},
      {"id", R"("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}")"},
      {"id", R"("0F1E2D3C4B5A69788796A5B4C3D2E1F0")"},
      {"id", R"("not-a-uuid")"},
      {"id", "5"},
      {"event", R"({"buttonNumber":3,"trigger":"tap","modifiers":0})"},
      {"action", R"({"doNothing":{},"passThrough":{}})"},
      {"action", R"({"systemAction":{"_0":"Copy"}})"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ButtonMapping::fromJson(mappingWith(c.key, c.value)))
        << c.key << " " << (c.value ? c.value : "-");
  }
  // The message starts with the key whose value failed, which leads a reader of the error to the
  // right part of the row.
  auto badAction = ButtonMapping::fromJson(mappingWith("action", "{}"));
  ASSERT_FALSE(badAction);
  EXPECT_EQ(badAction.errorDescription(), "action: Invalid number of keys found, expected one.");
}

TEST(ButtonMapping, OneBadRowFailsTheList) {
  // The first row is good and the second lacks clickThrough. The whole list must fail, so a bad
  // row is neither skipped nor given a default.
  QJsonArray rows{parseJson(kMappingJson), mappingWith("clickThrough", nullptr)};
  auto list = json::decodeArray<ButtonMapping>(rows, ButtonMapping::fromJson);
  ASSERT_FALSE(list);
  EXPECT_TRUE(list.errorDescription().contains("clickThrough")) << list.errorDescription().toStdString();
  // With the bad row gone the same array decodes, which shows that this row alone caused the
  // failure.
  rows.removeLast();
  auto good = json::decodeArray<ButtonMapping>(rows, ButtonMapping::fromJson);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->size(), 1u);
}

TEST(ButtonMapping, EqualityIncludesTheId) {
  ButtonMapping a = ButtonMapping::defaults().front();
  ButtonMapping b = a;
  EXPECT_EQ(a, b);
  b.id = QUuid::createUuid();
  EXPECT_NE(a, b);
  // Copying again restores the id, so the next inequality can come only from clickThrough.
  b = a;
  b.clickThrough = true;
  EXPECT_NE(a, b);
}

TEST(ButtonMapping, DefaultsAreTheEightRowsWithStableIds) {
  // The order is part of the check, since rows are matched with the built-in list by index.
  struct Row {
    int64_t button;
    ButtonTrigger trigger;
    SystemAction action;
  } rows[] = {
      {3, ButtonTrigger::click, SystemAction::swipeBack},
      {4, ButtonTrigger::click, SystemAction::swipeForward},
      {2, ButtonTrigger::click, SystemAction::missionControl},
      {3, ButtonTrigger::dragLeft, SystemAction::threeFingerSwipeLeft},
      {3, ButtonTrigger::dragRight, SystemAction::threeFingerSwipeRight},
      {4, ButtonTrigger::dragLeft, SystemAction::spaceLeft},
      {4, ButtonTrigger::dragRight, SystemAction::spaceRight},
      {4, ButtonTrigger::hold, SystemAction::showRadialMenu},
  };
  const std::vector<ButtonMapping>& defaults = ButtonMapping::defaults();
  // This has to stop the test on a mismatch, because the loop uses the same index for both lists
  // and would read past the end of rows.
  ASSERT_EQ(defaults.size(), std::size(rows));
  QSet<QUuid> ids;
  for (size_t i = 0; i < defaults.size(); ++i) {
    const ButtonMapping& mapping = defaults[i];
    EXPECT_EQ(mapping.event, (ButtonEvent{rows[i].button, rows[i].trigger, EventModifiers()})) << i;
    EXPECT_EQ(mapping.action, ButtonAction::systemAction(rows[i].action)) << i;
    EXPECT_TRUE(mapping.isEnabled);
    EXPECT_FALSE(mapping.clickThrough);
    EXPECT_FALSE(mapping.id.isNull());
    // The set drops duplicates, so its size reaches 8 only if the eight ids differ.
    ids.insert(mapping.id);
    auto back = ButtonMapping::fromJson(mapping.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, mapping);
  }
  EXPECT_EQ(ids.size(), 8);
  // Equality includes the id, so this also shows that a later call yields the same ids and not
  // fresh ones.
  EXPECT_EQ(ButtonMapping::defaults(), defaults);
}
