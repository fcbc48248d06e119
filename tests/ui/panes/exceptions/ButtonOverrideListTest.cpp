/*
 * Drives the static functions of ButtonOverrideList on AppException values held in memory and
 * compares the button mappings afterwards. The tests cover which button a new entry takes, when
 * adding is refused, and how stored keys change on update and remove. The larger ones run from
 * tables of stored keys: each row becomes an exception, goes through the calls, and is checked
 * against the map left behind. No window or store takes part, so the exception itself is the only
 * state.
 */
#include "ui/panes/exceptions/ButtonOverrideList.h"

#include <QStringList>

namespace corvane {
namespace {

const ButtonAction kButtonOverrideBack = ButtonAction::systemAction(SystemAction::swipeBack);
const ButtonAction kButtonOverrideForward = ButtonAction::systemAction(SystemAction::swipeForward);
const ButtonAction kButtonOverrideMission = ButtonAction::systemAction(SystemAction::missionControl);
// Differs from the three actions above, which are the ones add gives to new entries. An existing
// entry overwritten with a default would therefore fail the comparison.
const ButtonAction kButtonOverrideUserAction = ButtonAction::systemAction(SystemAction::showDesktop);

// Sets the mapping field even for an empty key list, so {} gives a present but empty map. A test
// that needs the field unset has to start from a plain AppException.
AppException buttonOverridesOf(std::initializer_list<QString> keys) {
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = QStringLiteral("org.example.Editor");
  e.appName = QStringLiteral("Editor");
  e.buttonMappings.emplace();
  for (const QString& key : keys) e.buttonMappings->emplace(key, kButtonOverrideUserAction);
  return e;
}

// Keys come out in the map's sorted order, not in insertion order, so expected lists have to be
// written sorted. An unset field and an empty map both give an empty list.
QStringList storedKeysOf(const AppException& e) {
  QStringList keys;
  if (e.buttonMappings)
    for (const auto& [key, action] : *e.buttonMappings) keys << key;
  return keys;
}

TEST(ButtonOverrideListTest, AddTakesTheFirstUnusedButtonAndNeverReplacesAnEntry) {
  struct Case {
    const char* name;
    std::initializer_list<QString> keys;
    // Optional to match nextButton, but each row here holds a value, which the dereferences in the
    // loop rely on.
    std::optional<int64_t> expected;
  };
  // The candidates are tried in the order 3, 4, 2, 5, 6, then upward from 7. With 2 to 7 and 9
  // used, the answer is 8.
  const Case cases[] = {
      {"nothing used", {}, 3},
      {"a hold on button 3 counts as using it", {QStringLiteral("3-hold-0")}, 4},
      {"an older key form counts too", {QStringLiteral("button3_click"), QStringLiteral("b4_click")}, 2},
      {"3 and 4 used", {QStringLiteral("3-click-0"), QStringLiteral("4-click-8")}, 2},
      {"3, 4, 2 used",
       {QStringLiteral("3-click-0"), QStringLiteral("4-click-0"), QStringLiteral("2-click-0")},
       5},
      {"all five candidates used: the next unused button, not button 3 again",
       {QStringLiteral("3-click-0"), QStringLiteral("4-click-0"), QStringLiteral("2-click-0"),
        QStringLiteral("5-click-0"), QStringLiteral("6-click-0")},
       7},
      {"a gap above the candidates",
       {QStringLiteral("3-click-0"), QStringLiteral("4-click-0"), QStringLiteral("2-click-0"),
        QStringLiteral("5-click-0"), QStringLiteral("6-click-0"), QStringLiteral("7-click-0"),
        QStringLiteral("9-click-0")},
       8},
      {"unreadable keys use no button", {QStringLiteral("garbage"), QStringLiteral("3-bogus-0")}, 3},
  };
  for (const Case& c : cases) {
    AppException e = buttonOverridesOf(c.keys);
    const std::map<QString, ButtonAction> before = *e.buttonMappings;
    // Asked before add, because afterwards the same call would name the button that follows.
    EXPECT_EQ(ButtonOverrideList::nextButton(e), c.expected) << c.name;
    ASSERT_TRUE(ButtonOverrideList::add(e)) << c.name;
    // Every entry that was there is still there with its own action, and exactly one was added.
    EXPECT_EQ(e.buttonMappings->size(), before.size() + 1) << c.name;
    for (const auto& [key, action] : before) EXPECT_EQ(e.buttonMappings->at(key), action) << c.name;
    // New entries are plain clicks without modifiers, so button 3 is looked up as "3-click-0".
    const QString added = ButtonEvent{*c.expected, ButtonTrigger::click, {}}.id();
    EXPECT_EQ(e.buttonMappings->at(added), ButtonOverrideList::defaultAction(*c.expected)) << c.name;
  }
}

TEST(ButtonOverrideListTest, AddOnAnUnsetFieldFollowsTheCandidateOrderWithItsDefaultActions) {
  AppException e;
  const std::pair<QString, ButtonAction> expected[] = {
      {"3-click-0", kButtonOverrideBack},    {"4-click-0", kButtonOverrideForward},
      {"2-click-0", kButtonOverrideMission}, {"5-click-0", kButtonOverrideMission},
      {"6-click-0", kButtonOverrideMission}, {"7-click-0", kButtonOverrideMission}};
  // Each call depends on the buttons taken by the earlier ones. The first also has to create the
  // map.
  for (size_t i = 0; i < std::size(expected); ++i) ASSERT_TRUE(ButtonOverrideList::add(e));
  ASSERT_TRUE(e.buttonMappings);
  for (const auto& [key, action] : expected)
    EXPECT_EQ(e.buttonMappings->at(key), action) << key.toStdString();
}

TEST(ButtonOverrideListTest, AddIsRefusedOnceEveryButtonIsUsed) {
  AppException e = buttonOverridesOf({});
  // Fills buttons 2 to 31 with holds only. No click key is taken, so the refusal shows that a
  // button counts as used whatever its trigger.
  for (int64_t button = 2; button <= 31; ++button)
    e.buttonMappings->emplace(ButtonEvent{button, ButtonTrigger::hold, {}}.id(), kButtonOverrideUserAction);
  const AppException before = e;
  EXPECT_FALSE(ButtonOverrideList::canAdd(e));
  EXPECT_FALSE(ButtonOverrideList::add(e));
  EXPECT_EQ(e, before);
}

TEST(ButtonOverrideListTest, EditsAndDeletesActOnTheRowsOwnStoredKey) {
  struct Case {
    const char* name;
    std::initializer_list<QString> keys;
    QString rowKey;
    bool isDelete;
    QStringList keysAfter;  // empty and unset when `unsetAfter`
    bool unsetAfter;
  };
  const Case cases[] = {
      {"update moves an older key to the current id",
       {QStringLiteral("button3_click")},
       QStringLiteral("button3_click"),
       false,
       {QStringLiteral("3-click-0")},
       false},
      {"update of a current key stays in place",
       {QStringLiteral("3-click-0"), QStringLiteral("4-hold-0")},
       QStringLiteral("4-hold-0"),
       false,
       {QStringLiteral("3-click-0"), QStringLiteral("4-hold-0")},
       false},
      {"update of an older duplicate leaves one row",
       {QStringLiteral("3-click-0"), QStringLiteral("b3_click")},
       QStringLiteral("b3_click"),
       false,
       {QStringLiteral("3-click-0")},
       false},
      {"delete removes an older key",
       {QStringLiteral("b4_hold"), QStringLiteral("3-click-0")},
       QStringLiteral("b4_hold"),
       true,
       {QStringLiteral("3-click-0")},
       false},
      {"delete keeps unreadable keys",
       {QStringLiteral("7"), QStringLiteral("garbage")},
       QStringLiteral("7"),
       true,
       {QStringLiteral("garbage")},
       false},
      {"deleting the last entry unsets the field",
       {QStringLiteral("button_5")},
       QStringLiteral("button_5"),
       true,
       {},
       true},
      {"deleting a key that is gone changes nothing",
       {QStringLiteral("3-click-0")},
       QStringLiteral("4-click-0"),
       true,
       {QStringLiteral("3-click-0")},
       false},
  };
  for (const Case& c : cases) {
    AppException e = buttonOverridesOf(c.keys);
    // Reads older spellings too: "button3_click" gives an event whose id() is "3-click-0". The row
    // key has to be readable in the delete cases as well, although only update uses the event.
    const std::optional<ButtonEvent> event = ButtonEvent::fromId(c.rowKey);
    ASSERT_TRUE(event) << c.name;
    if (c.isDelete) {
      ButtonOverrideList::remove(e, c.rowKey);
    } else {
      // Needs both the stored key and the event, since their spellings can differ: the key names
      // the entry to replace, the event's id the place of the new one.
      ButtonOverrideList::update(e, c.rowKey, *event, kButtonOverrideForward);
      EXPECT_EQ(e.buttonMappings->at(event->id()), kButtonOverrideForward) << c.name;
      // The edited entry is listed once, under its current id.
      int rowsOfEvent = 0;
      // Counts by parsed event rather than by key, so a leftover under an older spelling would be
      // counted too.
      for (const AppException::ParsedMapping& row : e.parsedButtonMappings())
        rowsOfEvent += row.event == *event;
      EXPECT_EQ(rowsOfEvent, 1) << c.name;
    }
    // Tells an unset field from an empty map, which the key list below cannot.
    EXPECT_EQ(e.buttonMappings.has_value(), !c.unsetAfter) << c.name;
    EXPECT_EQ(storedKeysOf(e), c.keysAfter) << c.name;
  }
}

}  // namespace
}  // namespace corvane
