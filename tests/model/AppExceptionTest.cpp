/*
 * Checks how a per-application override record is read from JSON, written back and queried. The
 * helpers build a smallest valid record and splice extra fields into its text, so a test names
 * just the fields it is about. Throughout, an absent field means no override, while a present one
 * counts even when it is false or empty. The later tests cover rejected input, the order of parsed
 * button mappings and the removal of function key rows.
 */
#include "model/AppException.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace corvane;

namespace {

QJsonObject parse(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Upper case on purpose: the encoding test compares the written id with this text, so a lower-case
// or braced form would fail it.
const char* kId = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// `extra` is given without a leading comma, because the comma is added here when the text is not
// empty. Both places are filled in one arg() call, so a percent sign inside `extra` is not taken
// for a marker.
QString withKeys(const char* extra) {
  return QStringLiteral(R"({"id":"%1","bundleIdentifier":"org.kde.kate","appName":"Kate"%2})")
      .arg(kId, extra[0] ? QString(",") + extra : QString());
}

// Dereferences the result unchecked, so it relies on the three required keys alone being a valid
// record.
AppException bare() {
  return *AppException::fromJson(parse(withKeys("")));
}

// Each call makes a new id, so two rows for the same key are not equal. A test that compares or
// removes a row must keep the object it got.
FunctionKeyMapping row(int64_t key) {
  FunctionKeyMapping m;
  m.id = QUuid::createUuid();
  m.functionKey = key;
  m.action = ButtonAction::systemAction(SystemAction::mute);
  m.isEnabled = true;
  return m;
}

}  // namespace

TEST(OverrideCategory, StoredValuesAreDisplayTexts) {
  const std::pair<OverrideCategory, const char*> rows[] = {
      {OverrideCategory::scroll, "Scroll"},     {OverrideCategory::cursor, "Cursor"},
      {OverrideCategory::buttons, "Buttons"},   {OverrideCategory::radialMenu, "Radial Menu"},
      {OverrideCategory::keyboard, "Keyboard"},
  };
  // The sizes are asserted first, because the loop indexes both lists with the same counter.
  ASSERT_EQ(allCases<OverrideCategory>().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(allCases<OverrideCategory>()[i], rows[i].first);
    EXPECT_EQ(toString(rows[i].first), rows[i].second);
    EXPECT_EQ(fromString<OverrideCategory>(QString(rows[i].second)), rows[i].first);
  }
  // The enumerator's spelling is not a stored value; the text that parses is "Radial Menu", with
  // its space.
  EXPECT_FALSE(fromString<OverrideCategory>(u"radialMenu"));
}

TEST(AppException, BareRecordHasNoOverridesAndEncodesThreeKeys) {
  const AppException exception = bare();
  EXPECT_EQ(exception.id, QUuid(kId));
  EXPECT_FALSE(exception.hasOverrides());
  EXPECT_TRUE(exception.activeOverrideCategories().isEmpty());
  EXPECT_TRUE(exception.parsedButtonMappings().empty());
  const QJsonObject json = exception.toJson();
  // QJsonObject returns its keys sorted, so the expected list is alphabetical and says nothing
  // about the order of writing.
  EXPECT_EQ(json.keys(), (QStringList{"appName", "bundleIdentifier", "id"}));
  EXPECT_EQ(json.value("id"), kId);
  EXPECT_EQ(*AppException::fromJson(json), exception);
}

TEST(AppException, CategoriesFollowPresentFields) {
  using C = OverrideCategory;
  // Presence decides, not the value: false, {} and [] each switch their category on, whereas null
  // reads as absent. Two fields of different categories give both, as cursorSpeed with scrollSpeed
  // does.
  struct Case {
    const char* json;
    QSet<OverrideCategory> categories;
  } cases[] = {
      {R"("buttonMappings":{})", {C::buttons}},
      {R"("functionKeysEnabled":false)", {C::keyboard}},
      {R"("functionKeyMappings":[])", {C::keyboard}},
      {R"("radialMenuItems":[])", {C::radialMenu}},
      {R"("horizontalInvert":false)", {C::scroll}},
      {R"("scrollDuration":12)", {C::scroll}},
      {R"("disableAcceleration":true)", {C::cursor}},
      {R"("cursorSpeed":1.5,"scrollSpeed":2)", {C::cursor, C::scroll}},
      {R"("scrollSpeed":null,"cursorAcceleration":null)", {}},
  };
  for (const Case& c : cases) {
    const auto exception = AppException::fromJson(parse(withKeys(c.json)));
    ASSERT_TRUE(exception) << c.json << exception.errorDescription().toStdString();
    EXPECT_EQ(exception->activeOverrideCategories(), c.categories) << c.json;
    // hasOverrides() must agree with the category set, so a new field that only one of them knows
    // about would show up here once it has a row.
    EXPECT_EQ(exception->hasOverrides(), !c.categories.isEmpty()) << c.json;
  }
}

TEST(AppException, JsonRoundTripKeepsAbsentAndEmptyApart) {
  // Sets every optional field the count below relies on, with false among the values so that a
  // writer that drops false fields is caught.
  AppException full = bare();
  full.smoothScrollEnabled = false;
  full.scrollDuration = 20;
  full.scrollSpeed = 1.5;
  full.scrollAcceleration = 0.25;
  full.verticalInvert = true;
  full.horizontalInvert = false;
  full.cursorSpeed = 3;
  full.cursorAcceleration = 0.5;
  full.disableAcceleration = true;
  full.buttonMappings = std::map<QString, ButtonAction>{
      {"3-click-0", ButtonAction::systemAction(SystemAction::cycleNextTab)},
      {"abc", ButtonAction::passThrough()},
  };
  full.radialMenuItems = std::vector<RadialMenuItem>{RadialMenuItem::defaults()[0]};
  full.functionKeysEnabled = true;
  full.functionKeyMappings = std::vector<FunctionKeyMapping>{row(1), row(13)};
  const QJsonObject json = full.toJson();
  // Three required keys plus the thirteen optional fields set above make 16. A new optional field
  // set here raises the number.
  EXPECT_EQ(json.size(), 16);
  EXPECT_EQ(json.value("buttonMappings").toObject().value("3-click-0").toObject(),
            parse(R"({"systemAction":{"_0":"cycleNextTab"}})"));
  const auto decoded = AppException::fromJson(json);
  ASSERT_TRUE(decoded) << decoded.errorDescription().toStdString();
  EXPECT_EQ(*decoded, full);
  EXPECT_EQ(qHash(*decoded), qHash(full));

  // An empty map or list is an override with nothing in it. It must differ from the bare record
  // and survive the round trip instead of being dropped on writing.
  AppException empty = bare();
  empty.buttonMappings = std::map<QString, ButtonAction>{};
  empty.radialMenuItems = std::vector<RadialMenuItem>{};
  EXPECT_NE(empty, bare());
  EXPECT_EQ(*AppException::fromJson(empty.toJson()), empty);

  // A null is read as absent and is not written back, so such a record loses the key when it is
  // saved again.
  const auto nullSpeed = AppException::fromJson(parse(withKeys(R"("scrollSpeed":null)")));
  ASSERT_TRUE(nullSpeed);
  EXPECT_FALSE(nullSpeed->scrollSpeed);
  EXPECT_FALSE(nullSpeed->toJson().contains("scrollSpeed"));
}

TEST(AppException, DecodingFailures) {
  // The first three records each lack one required key; the others have a shortened id and a
  // number where text belongs.
  const char* bad[] = {
      R"({"bundleIdentifier":"a","appName":"b"})",
      R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","appName":"b"})",
      R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","bundleIdentifier":"a"})",
      R"({"id":"0F8FAD5B","bundleIdentifier":"a","appName":"b"})",
      R"({"id":"0F8FAD5B-D9CB-469F-A165-70867728950E","bundleIdentifier":5,"appName":"b"})",
  };
  for (const char* text : bad) EXPECT_FALSE(AppException::fromJson(parse(text))) << text;
  // The required keys are valid here, so each failure comes from the one optional field. A bad
  // value fails the whole record and is not skipped, even deep inside a mapping: "Copy" is
  // rejected because stored action names are case-sensitive.
  const char* badFields[] = {
      R"("scrollSpeed":"fast")",
      R"("verticalInvert":1)",
      R"("buttonMappings":[])",
      R"("buttonMappings":{"3-click-0":{"systemAction":{"_0":"Copy"}}})",
      R"("radialMenuItems":[{"label":"x"}])",
      R"("radialMenuItems":{})",
      R"("functionKeyMappings":[{"id":"0F8FAD5B-D9CB-469F-A165-70867728950E"}])",
      R"("functionKeysEnabled":"yes")",
  };
  for (const char* field : badFields) EXPECT_FALSE(AppException::fromJson(parse(withKeys(field)))) << field;
  // An unreadable event key is not a decoding failure.
  EXPECT_TRUE(AppException::fromJson(parse(withKeys(R"("buttonMappings":{"abc":{"doNothing":{}}})"))));
}

// Five entries give four pairs, because "abc" is no readable event and is left out. The order is
// not that of the stored keys: as plain text "3-click-8" would come before "3-hold-0", but here it
// follows it.
TEST(AppException, ParsedButtonMappingsSortByButtonThenLabel) {
  const auto exception = AppException::fromJson(parse(withKeys(R"("buttonMappings":{
      "4-click-0":{"systemAction":{"_0":"swipeForward"}},
      "3-hold-0":{"systemAction":{"_0":"missionControl"}},
      "3-click-0":{"systemAction":{"_0":"swipeBack"}},
      "3-click-8":{"doNothing":{}},
      "abc":{"passThrough":{}}})")));
  ASSERT_TRUE(exception);
  const auto pairs = exception->parsedButtonMappings();
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[0].event.id(), "3-click-0");
  EXPECT_EQ(pairs[0].action, ButtonAction::systemAction(SystemAction::swipeBack));
  EXPECT_EQ(pairs[1].event.id(), "3-hold-0");
  EXPECT_EQ(pairs[2].event.id(), "3-click-8");
  EXPECT_EQ(pairs[3].event.id(), "4-click-0");

  // An older key form parses to the same event and both entries stay.
  AppException twins = bare();
  twins.buttonMappings = std::map<QString, ButtonAction>{{"button3_click", ButtonAction::doNothing()},
                                                         {"3-click-0", ButtonAction::passThrough()}};
  const auto both = twins.parsedButtonMappings();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].event, both[1].event);
  // Compared as sets, because the two events are equal and the test fixes no order between them.
  EXPECT_EQ(QSet<QString>({both[0].storedKey, both[1].storedKey}), QSet<QString>({"button3_click", "3-click-0"}));
}

TEST(AppException, RemovingFunctionKeyRows) {
  AppException exception = bare();
  // Removing from an absent list must leave it absent; creating an empty list would turn on the
  // keyboard category.
  exception.removeFunctionKeyMapping(QUuid::createUuid());
  EXPECT_FALSE(exception.functionKeyMappings);

  const FunctionKeyMapping first = row(1), second = row(2);
  // The same row stands in the list twice, so removal by id has to take out both copies: three
  // rows become one. An unknown id before that changes nothing.
  exception.functionKeyMappings = std::vector<FunctionKeyMapping>{first, second, first};
  exception.removeFunctionKeyMapping(QUuid::createUuid());
  EXPECT_EQ(exception.functionKeyMappings->size(), 3u);
  exception.removeFunctionKeyMapping(first.id);
  EXPECT_EQ(exception.functionKeyMappings, std::vector<FunctionKeyMapping>{second});
  // Taking out the last row resets the field to absent, not to an empty list, so the record ends
  // with no overrides at all.
  exception.removeFunctionKeyMapping(second.id);
  EXPECT_FALSE(exception.functionKeyMappings);
  EXPECT_FALSE(exception.hasOverrides());
}
