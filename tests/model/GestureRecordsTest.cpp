/*
 * Pins down how gesture records behave as values and as JSON: trigger buttons, shape rules,
 * recorded custom gestures and the date scale they use. Built-in defaults are compared with tables
 * written out by hand, then records go through toJson and fromJson and must come back equal.
 * Decoding is strict about missing keys, wrong types and letter case, but ignores keys it does not
 * know. Custom gestures have two date forms, and writer and reader have to use the same one.
 */
#include "model/CustomGesture.h"
#include "model/GestureRule.h"
#include "model/GestureTriggerButton.h"
#include "model/ReferenceDate.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace corvane;

namespace {

// Malformed text yields an empty object with no error raised, so a text passed in has to be valid
// JSON for a test to reach the key it is about.
QJsonObject parse(const char* text) {
  return QJsonDocument::fromJson(text).object();
}

// The creation time has digits below a millisecond and the points mix fractions with a negative
// coordinate, so a detour through QDateTime or whole numbers would show up as inequality.
CustomGesture sample() {
  return CustomGesture{"g-1",
                       "Zed",
                       {{0, 0}, {10.5, -3}, {20, 7.25}},
                       true,
                       ButtonAction::keyboardShortcut(KeyShortcut{40, 0x100000, "K"}),
                       787654321.123456};
}

}  // namespace

TEST(GestureTriggerButton, CasesAndButtonNumbers) {
  const std::tuple<GestureTriggerButton, const char*, int> rows[] = {
      {GestureTriggerButton::rightClick, "rightClick", 1},
      {GestureTriggerButton::middleClick, "middleClick", 2},
      {GestureTriggerButton::button4, "button4", 3},
      {GestureTriggerButton::button5, "button5", 4},
  };
  ASSERT_EQ(allCases<GestureTriggerButton>().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& [button, raw, number] = rows[i];
    EXPECT_EQ(allCases<GestureTriggerButton>()[i], button);
    EXPECT_EQ(toString(button), raw);
    EXPECT_EQ(buttonNumber(button), number);
    EXPECT_EQ(*gestureTriggerButtonFromJson(toJson(button)), button);
  }
  EXPECT_EQ(buttonNumber(*gestureTriggerButtonFromJson(QJsonValue("button5"))), 4);
  // Names match exactly, so a capital R fails; the number 2 fails too, although it is
  // middleClick's button number, because the stored form is text.
  for (const QJsonValue& bad :
       {QJsonValue("leftClick"), QJsonValue("RightClick"), QJsonValue(2), QJsonValue()})
    EXPECT_FALSE(gestureTriggerButtonFromJson(bad));
}

TEST(GestureRule, DefaultRulesInOrderWithFreshIds) {
  using S = GestureShapeID;
  const auto rules = GestureRule::defaultRules();
  const S shapes[] = {S::cornerDownRight,
                      S::checkmark,
                      S::swipeLeft,
                      S::swipeRight,
                      S::swipeUp,
                      S::swipeDown,
                      S::circleClockwise,
                      S::uShape,
                      S::zigzagZ,
                      S::cornerDownLeft,
                      S::cornerUpRight,
                      S::cornerUpLeft,
                      S::circleCounterClockwise};
  ASSERT_EQ(rules.size(), std::size(shapes));
  QSet<QString> ids;
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(rules[i].shapeID, shapes[i]);
    EXPECT_TRUE(rules[i].isEnabled);
    // Thirty-six characters fit a UUID written with four hyphens and no braces; the next check
    // requires its letters in upper case.
    EXPECT_EQ(rules[i].id.size(), 36);
    EXPECT_EQ(rules[i].id, rules[i].id.toUpper());
    ids.insert(rules[i].id);
  }
  EXPECT_EQ(ids.size(), 13);
  // Linux applications' Ctrl+W, Ctrl+R, Ctrl+T; undo through the desktop table.
  EXPECT_EQ(rules[0].action, ButtonAction::keyboardShortcut(KeyShortcut{13, 0x40000, "W"}));
  // Positions follow the shapes array above: 1 is the checkmark, 6 the clockwise circle, 7 the U,
  // 8 the zigzag and 12 the counter-clockwise circle.
  EXPECT_EQ(rules[1].action, ButtonAction::systemAction(SystemAction::missionControl));
  EXPECT_EQ(rules[6].action, ButtonAction::keyboardShortcut(KeyShortcut{15, 0x40000, "R"}));
  EXPECT_EQ(rules[7].action, ButtonAction::keyboardShortcut(KeyShortcut{17, 0x40000, "T"}));
  EXPECT_EQ(rules[8].action, ButtonAction::systemAction(SystemAction::undo));
  EXPECT_EQ(rules[12].action, ButtonAction::systemAction(SystemAction::toggleDropShelf));

  const auto again = GestureRule::defaultRules();
  // Equality covers the id, so two otherwise matching default lists compare unequal; the loop
  // shows that shape and action do agree position by position.
  EXPECT_NE(again, rules);
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(again[i].shapeID, rules[i].shapeID);
    EXPECT_EQ(again[i].action, rules[i].action);
    EXPECT_NE(again[i].id, rules[i].id);
  }
}

TEST(GestureRule, JsonRoundTripAndStrictness) {
  for (const GestureRule& rule : GestureRule::defaultRules())
    EXPECT_EQ(*GestureRule::fromJson(rule.toJson()), rule);

  // An action is stored as an object keyed by its kind, with the value under "_0". The id "x" is
  // accepted, so no UUID form is demanded when reading.
  const auto decoded = GestureRule::fromJson(parse(
      R"({"id":"x","shapeID":"swipeLeft","isEnabled":false,"action":{"systemAction":{"_0":"swipeBack"}},"extra":1})"));
  ASSERT_TRUE(decoded) << decoded.errorDescription().toStdString();
  EXPECT_EQ(*decoded, (GestureRule{"x", GestureShapeID::swipeLeft, false,
                                   ButtonAction::systemAction(SystemAction::swipeBack)}));

  // Each text departs from a valid rule in one place. The 1 for isEnabled is not converted to
  // true, and an empty action object is refused instead of being read as doNothing.
  const char* bad[] = {
      R"({"id":"x","shapeID":"swipeLeft","action":{"doNothing":{}}})",
      R"({"shapeID":"swipeLeft","isEnabled":true,"action":{"doNothing":{}}})",
      R"({"id":"x","shapeID":"SwipeLeft","isEnabled":true,"action":{"doNothing":{}}})",
      R"({"id":"x","shapeID":"swipe","isEnabled":true,"action":{"doNothing":{}}})",
      R"({"id":"x","shapeID":"swipeLeft","isEnabled":1,"action":{"doNothing":{}}})",
      R"({"id":"x","shapeID":"swipeLeft","isEnabled":true,"action":{}})",
      R"({"id":"x","shapeID":"swipeLeft","isEnabled":true})",
      R"({"id":7,"shapeID":"swipeLeft","isEnabled":true,"action":{"doNothing":{}}})",
  };
  for (const char* text : bad) EXPECT_FALSE(GestureRule::fromJson(parse(text))) << text;
}

TEST(CustomGesture, DefaultTriangle) {
  const QDateTime now = QDateTime::fromString("2026-12-16T05:00:00.250Z", Qt::ISODate);
  const auto gestures = CustomGesture::defaultGestures(now);
  ASSERT_EQ(gestures.size(), 1u);
  const CustomGesture& triangle = gestures[0];
  EXPECT_EQ(triangle.id, "default-triangle-gesture");
  EXPECT_EQ(triangle.name, QString::fromUtf8("Triangle (\u25B2)"));
  EXPECT_TRUE(triangle.isEnabled);
  EXPECT_EQ(triangle.action, ButtonAction::systemAction(SystemAction::missionControl));
  EXPECT_EQ(triangle.createdAtDate(), now);
  // From 2001-01-01 to 2026-12-16 is 9480 days, or 819072000 seconds; five hours add 18000 and the
  // 250 milliseconds add 0.25.
  EXPECT_DOUBLE_EQ(triangle.createdAt, 819090000.25);
  // The stroke closes on itself: the last point repeats the first, so three corners take four
  // points.
  const std::vector<QPointF> points = {{50, 100}, {100, 20}, {150, 100}, {50, 100}};
  EXPECT_EQ(triangle.cgPoints(), points);
  EXPECT_TRUE(CustomGesture{}.cgPoints().empty());
}

TEST(CustomGesture, StoreFormRoundTripsExactly) {
  const CustomGesture gesture = sample();
  const QJsonObject json = gesture.toJson();
  EXPECT_TRUE(json.value("createdAt").isDouble());
  EXPECT_EQ(json.value("rawPoints").toArray().size(), 3);
  const auto decoded = CustomGesture::fromJson(json);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, gesture);
  // Equal values must hash alike, or a decoded gesture would be missed in a QSet or QHash that
  // holds the original.
  EXPECT_EQ(qHash(*decoded), qHash(gesture));
  // Through text as well, as the store writes it.
  const QJsonDocument document(json);
  EXPECT_EQ(*CustomGesture::fromJson(QJsonDocument::fromJson(document.toJson()).object()), gesture);

  CustomGesture empty = gesture;
  empty.rawPoints.clear();
  EXPECT_EQ(*CustomGesture::fromJson(empty.toJson()), empty);
}

TEST(CustomGesture, ProfileFormWritesIsoDates) {
  CustomGesture gesture = sample();
  gesture.createdAt = 819090000;  // whole seconds: ISO text carries no fraction
  const QJsonObject json = gesture.toJson(CustomGesture::DateForm::iso8601);
  EXPECT_EQ(json.value("createdAt"), "2026-12-16T05:00:00Z");
  EXPECT_EQ(*CustomGesture::fromJson(json, CustomGesture::DateForm::iso8601), gesture);
  EXPECT_FALSE(CustomGesture::fromJson(json));  // text where the store form wants a number

  QJsonObject offset = json;
  // 07:00 at two hours ahead of UTC is 05:00 UTC, the same instant, so the offset has to be
  // applied rather than dropped.
  offset.insert("createdAt", "2026-12-16T07:00:00+02:00");
  EXPECT_EQ(*CustomGesture::fromJson(offset, CustomGesture::DateForm::iso8601), gesture);
  // The first text lacks a zone, so it names no fixed instant and is refused rather than read as
  // local time.
  for (const char* text : {"2026-12-16T05:00:00", "yesterday", ""}) {
    offset.insert("createdAt", text);
    EXPECT_FALSE(CustomGesture::fromJson(offset, CustomGesture::DateForm::iso8601)) << text;
  }
}

TEST(CustomGesture, DecodingFailsOnAnyMissingOrMistypedKey) {
  const QJsonObject good = sample().toJson();
  struct Case {
    const char* name;
    const char* key;
    QJsonValue value;  // Undefined removes the key
  } cases[] = {
      {"no id", "id", QJsonValue::Undefined},
      {"no name", "name", QJsonValue::Undefined},
      {"no points", "rawPoints", QJsonValue::Undefined},
      {"no switch", "isEnabled", QJsonValue::Undefined},
      {"no action", "action", QJsonValue::Undefined},
      {"no date", "createdAt", QJsonValue::Undefined},
      {"points not a list", "rawPoints", QJsonObject{}},
      {"text coordinate", "rawPoints", QJsonArray{QJsonObject{{"x", "1"}, {"y", 2}}}},
      {"point without y", "rawPoints", QJsonArray{QJsonObject{{"x", 1}}}},
      {"bad action", "action", QJsonObject{{"systemAction", QJsonObject{{"_0", "Copy"}}}}},
      {"null date", "createdAt", QJsonValue::Null},
  };
  // A fresh copy per case leaves one key wrong at a time, so a rejection can be traced to the key
  // the case names.
  for (const Case& c : cases) {
    QJsonObject object = good;
    if (c.value.isUndefined())
      object.remove(c.key);
    else
      object.insert(c.key, c.value);
    EXPECT_FALSE(CustomGesture::fromJson(object)) << c.name;
  }
  QJsonObject extra = good;
  extra.insert("color", "red");
  EXPECT_TRUE(CustomGesture::fromJson(extra));
}

TEST(ReferenceDate, SecondsSinceTwoThousandOne) {
  // Zero is the start of 2001 in UTC; earlier moments are negative, so -1 lands on the last second
  // of 2000.
  EXPECT_EQ(ReferenceDate::seconds(QDateTime::fromString("2001-01-01T00:00:00Z", Qt::ISODate)), 0);
  EXPECT_EQ(ReferenceDate::toDateTime(-1).toString(Qt::ISODate), "2000-12-31T23:59:59Z");
}
