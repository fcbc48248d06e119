/*
 * Checks function key mappings, their built-in presets and the key substitutions stored beside
 * them. Key codes are tested against the general key name table, presets against literal rows, and
 * the JSON form by changing one key at a time in a valid row. Mapping presets keep their ids from
 * call to call, whereas the default substitution gets a new id each time, and the tests rely on
 * that difference.
 */
#include "model/FunctionKeyMapping.h"

#include "model/JsonCoding.h"
#include "model/KeyCodeMapper.h"
#include "model/KeySubstitution.h"

#include "ActionJsonTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace corvane;

namespace {

// A valid row with its id in upper case, so encoding the decoded row gives back the same object.
const char* kRowJson = R"({"id":"6B29FC40-CA47-1067-B31D-00DD010662DA","functionKey":1,"modifiers":0,)"
                       R"("action":{"systemAction":{"_0":"missionControl"}},"isEnabled":true})";

QJsonObject rowWith(const char* key, const char* valueText) {
  QJsonObject object = parseJson(kRowJson).toObject();
  if (valueText) {
    // The value is parsed as JSON before it goes in, so "1.5" becomes a number while a string
    // needs its own inner quotes. A null pointer removes the key instead.
    object.insert(QString::fromUtf8(key), parseJson(valueText));
  } else {
    object.remove(QString::fromUtf8(key));
  }
  return object;
}

using Rows = std::vector<std::pair<int, SystemAction>>;

void expectRows(const std::vector<FunctionKeyMapping>& list, const Rows& rows) {
  // In a helper, ASSERT returns only from the helper. It protects the indexing below, but the
  // calling test goes on to its next preset.
  ASSERT_EQ(list.size(), rows.size());
  QSet<QUuid> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(list[i].functionKey, rows[i].first) << i;
    EXPECT_EQ(list[i].action, ButtonAction::systemAction(rows[i].second)) << i;
    EXPECT_TRUE(list[i].modifiers.isEmpty());
    EXPECT_TRUE(list[i].isEnabled);
    ids.insert(list[i].id);
  }
  // A repeated id would collapse in the set and make it smaller than the list.
  EXPECT_EQ(ids.size(), static_cast<qsizetype>(rows.size()));
}

}  // namespace

TEST(FunctionKeyMapping, FunctionKeyNumbersFollowTheKeyTable) {
  // The counter is wider than a key code on purpose: a 16-bit counter would wrap from 0xFFFF to 0
  // and the loop would never end.
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    const std::optional<int> number = FunctionKeyMapping::functionKeyNumber(static_cast<uint16_t>(code));
    const QString name = KeyCodeMapper::name(static_cast<uint16_t>(code));
    // Picks names made of "F" and a number from 1 to 12. toInt gives 0 for text that is not a
    // number, so other names starting with F fall out, and "F13" is excluded by the upper bound.
    const bool namedF1ToF12 = name.size() >= 2 && name.size() <= 3 && name.startsWith(u'F') &&
                              name.mid(1).toInt() >= 1 && name.mid(1).toInt() <= 12;
    if (namedF1ToF12) {
      EXPECT_EQ(number, name.mid(1).toInt()) << code;
    } else {
      // Codes without such a name must give no number, so the two tables have to agree in both
      // directions.
      EXPECT_FALSE(number.has_value()) << code;
    }
  }
  // Fixed examples guard against both tables being wrong in the same way; the codes do not run in
  // key order, as 122 is F1 but 118 is F4.
  EXPECT_EQ(FunctionKeyMapping::functionKeyNumber(122), 1);
  EXPECT_EQ(FunctionKeyMapping::functionKeyNumber(118), 4);
  EXPECT_EQ(FunctionKeyMapping::functionKeyNumber(111), 12);
  EXPECT_FALSE(FunctionKeyMapping::functionKeyNumber(105));
}

TEST(FunctionKeyMapping, BuiltInListsAndTheirIdsAreStable) {
  // Order counts, since expectRows compares by index; it also requires each row to be enabled and
  // free of modifiers.
  expectRows(FunctionKeyMapping::defaults(), {{1, SystemAction::missionControl},
                                              {2, SystemAction::launchpad},
                                              {3, SystemAction::showDesktop},
                                              {4, SystemAction::showRadialMenu}});
  expectRows(FunctionKeyMapping::productivityPreset(), {{1, SystemAction::missionControl},
                                                        {2, SystemAction::launchpad},
                                                        {3, SystemAction::showDesktop},
                                                        {4, SystemAction::showRadialMenu},
                                                        {5, SystemAction::smartZoom},
                                                        {6, SystemAction::appSwitcher}});
  expectRows(FunctionKeyMapping::windowManagementPreset(), {{1, SystemAction::switchAppWindows},
                                                            {2, SystemAction::focusNextWindow},
                                                            {3, SystemAction::spaceLeft},
                                                            {4, SystemAction::spaceRight}});
  // This preset starts at F7, so the key number cannot be derived from the position in the list.
  expectRows(FunctionKeyMapping::mediaPreset(), {{7, SystemAction::previousTrack},
                                                 {8, SystemAction::playPause},
                                                 {9, SystemAction::nextTrack},
                                                 {10, SystemAction::mute},
                                                 {11, SystemAction::volumeDown},
                                                 {12, SystemAction::volumeUp}});
  EXPECT_EQ(FunctionKeyMapping::defaults(), FunctionKeyMapping::defaults());
  // Lists with equal rows are still distinct rows.
  EXPECT_NE(FunctionKeyMapping::defaults()[0].id, FunctionKeyMapping::productivityPreset()[0].id);
}

TEST(FunctionKeyMapping, MediaPresetRoundTripsInOrder) {
  const std::vector<FunctionKeyMapping>& preset = FunctionKeyMapping::mediaPreset();
  // The array keeps the order of the rows, so the decoded list can be compared with the preset as
  // a whole.
  const QJsonArray encoded = json::encodeArray(preset, [](const auto& row) { return row.toJson(); });
  auto decoded = json::decodeArray<FunctionKeyMapping>(encoded, FunctionKeyMapping::fromJson);
  ASSERT_TRUE(decoded) << decoded.errorDescription().toStdString();
  EXPECT_EQ(*decoded, preset);
}

TEST(FunctionKeyMapping, DecodingIsStrictButAcceptsAnyKeyNumber) {
  auto row = FunctionKeyMapping::fromJson(parseJson(kRowJson));
  ASSERT_TRUE(row) << row.errorDescription().toStdString();
  EXPECT_EQ(row->toJson(), parseJson(kRowJson).toObject());

  // Decoding does not limit the number to 1 to 12. The last value is 2^53 + 1, which a double
  // cannot hold: passing through one would turn it into 9007199254740992, so this row also shows
  // that integers stay exact.
  for (const char* number : {"13", "0", "-4", "9007199254740993"}) {
    auto odd = FunctionKeyMapping::fromJson(rowWith("functionKey", number));
    ASSERT_TRUE(odd) << number;
    EXPECT_EQ(odd->functionKey, parseJson(number).toInteger()) << number;
  }

  // A null value removes the key, so the first five cases show that each key is required. The
  // others keep the key but give a value of the wrong kind, such as a fraction, the text "F1", a
  // negative modifier set, an empty id, or an action name not wrapped in systemAction.
  struct Case {
    const char* key;
    const char* value;
  } failures[] = {
      {"id", nullptr},        {"functionKey", nullptr}, {"modifiers", nullptr},       {"action", nullptr},
      {"isEnabled", nullptr}, {"functionKey", "1.5"},   {"functionKey", R"("F1")"},   {"modifiers", "-1"},
      {"isEnabled", "null"},  {"id", R"("")"},          {"action", R"({"mute":{}})"},
  };
  for (const Case& c : failures) {
    EXPECT_FALSE(FunctionKeyMapping::fromJson(rowWith(c.key, c.value)))
        << c.key << " " << (c.value ? c.value : "-");
  }
}

TEST(KeySubstitution, RoundTripsAndRequiresEveryKey) {
  const KeySubstitution substitution{QUuid::createUuid(), "Caps Lock", "Escape"};
  auto back = KeySubstitution::fromJson(substitution.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, substitution);
  // The id is written without braces and in upper case, whereas QUuid prints lower case, hence the
  // conversion.
  EXPECT_EQ(substitution.toJson().value("id").toString(),
            substitution.id.toString(QUuid::WithoutBraces).toUpper());

  for (const char* missing : {"id", "sourceKey", "targetKey"}) {
    // A fresh object for each pass means that only one key is missing at a time.
    QJsonObject object = substitution.toJson();
    object.remove(QString::fromUtf8(missing));
    EXPECT_FALSE(KeySubstitution::fromJson(object)) << missing;
  }
  QJsonObject numeric = substitution.toJson();
  // Keys are stored by name, so a number is refused and not taken as a key code.
  numeric.insert("targetKey", 53);
  EXPECT_FALSE(KeySubstitution::fromJson(numeric));
}

TEST(KeySubstitution, DefaultIsCapsLockToEscapeWithAFreshIdEachTime) {
  // Both lists are kept so that their ids can be compared at the end; the rows are equal in
  // everything else that matters here.
  const std::vector<KeySubstitution> first = KeySubstitution::defaults();
  const std::vector<KeySubstitution> second = KeySubstitution::defaults();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].sourceKey, "Caps Lock");
  EXPECT_EQ(first[0].targetKey, "Escape");
  // The default refers to keys by name, so both names must resolve in the key table; renaming a
  // key there without changing the default would fail here.
  EXPECT_TRUE(KeyCodeMapper::keyCode(first[0].sourceKey).has_value());
  EXPECT_TRUE(KeyCodeMapper::keyCode(first[0].targetKey).has_value());
  EXPECT_NE(first[0].id, second[0].id);
}
