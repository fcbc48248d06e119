/*
 * Checks the table that names key codes and the parser that turns written shortcuts into a code,
 * modifier flags and a key name. The table is tested first, because the parser's results carry its
 * names and the last test feeds those names back through the parser. Input can use words such as
 * cmd or marks such as ⌘, with or without separators, and text that names no known key gives no
 * shortcut.
 */
#include "model/KeyShortcutParser.h"

#include "model/KeyCodeMapper.h"
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

constexpr uint64_t kShift = EventFlags::shift;
constexpr uint64_t kControl = EventFlags::control;
constexpr uint64_t kOption = EventFlags::option;
constexpr uint64_t kCommand = EventFlags::command;

}  // namespace

TEST(KeyCodeMapper, TableHas104NamesBothWays) {
  const auto& table = KeyCodeMapper::keyCodeToName();
  ASSERT_EQ(table.size(), 104);
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    EXPECT_EQ(KeyCodeMapper::name(it.key()), it.value());
    // The reverse lookup only holds if no two codes share a name; a duplicate would return the
    // wrong code for one of them.
    EXPECT_EQ(KeyCodeMapper::keyCode(it.value()), it.key()) << it.value().toStdString();
  }
  // Codes outside the table still get a name, built from the number: 54 reads "Key 54".
  struct Case {
    uint16_t code;
    const char* name;
  } cases[] = {
      {0, "A"},          {40, "K"},
      {27, "-"},         {24, "="},
      {42, "\\"},        {50, "`"},
      {36, "Return"},    {49, "Space"},
      {51, "Delete"},    {117, "Forward Delete"},
      {57, "Caps Lock"}, {63, "Fn"},
      {78, "Numpad -"},  {76, "Numpad Enter"},
      {99, "F3"},        {122, "F1"},
      {113, "F15"},      {126, "Up Arrow"},
      {54, "Key 54"},    {10, "Key 10"},
      {127, "Key 127"},  {65535, "Key 65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeMapper::name(c.code), QString::fromUtf8(c.name)) << c.code;
  // The reverse lookup is exact and does not undo that fallback, so "Key 54" finds nothing, and
  // neither does "k" for "K".
  for (const char* name : {"k", "space", "Key 54", "", "return", "F16"}) {
    EXPECT_FALSE(KeyCodeMapper::keyCode(QString::fromUtf8(name))) << name;
  }
}

TEST(KeyCodeMapper, ShortcutStringNamesModifiersInDesktopOrder) {
  EXPECT_EQ(KeyCodeMapper::shortcutString(40, kCommand | kShift), "Shift+Super+K");
  EXPECT_EQ(KeyCodeMapper::shortcutString(127, 0), "Key 127");
  EXPECT_EQ(KeyCodeMapper::shortcutString(53, kCommand | kOption | kControl | kShift), "Ctrl+Alt+Shift+Super+Escape");
  // The key part takes the desktop label, so the table's Left Arrow shortens to Left.
  EXPECT_EQ(KeyCodeMapper::shortcutString(123, kOption), "Alt+Left");
  EXPECT_EQ(KeyCodeMapper::shortcutString(49, EventFlags::alphaShift | EventFlags::numericPad), "Space");
}

TEST(KeyShortcutParser, ParsesTable) {
  // Modifier words match in any case, and a single letter is raised to the table's capital. F5 and
  // Space need their exact spelling, so f5 and space fail, while esc and ESCAPE both reach Escape.
  // Repeated modifiers merge into one flag. The words backspace and Delete both mean code 51, not
  // the forward delete at 117. Of the longer words, ctrl is known but control is not.
  struct Case {
    const char16_t* text;
    std::optional<KeyShortcut> expected;
  } cases[] = {
      {u"cmd+shift+k", KeyShortcut{40, kCommand | kShift, "K"}},
      {u"⌘⇧K", KeyShortcut{40, kCommand | kShift, "K"}},
      {u"Ctrl-Alt-Delete", KeyShortcut{51, kControl | kOption, "Delete"}},
      {u"cmdshiftk", KeyShortcut{40, kCommand | kShift, "K"}},
      {u"SHIFT + CMD + k", KeyShortcut{40, kCommand | kShift, "K"}},
      {u"  \n⌃⌥⇧⌘Space\t", KeyShortcut{49, kControl | kOption | kShift | kCommand, "Space"}},
      {u"cmd+cmd+k", KeyShortcut{40, kCommand, "K"}},
      {u"opt+Up Arrow", KeyShortcut{126, kOption, "Up Arrow"}},
      {u"a", KeyShortcut{0, 0, "A"}},
      {u"F5", KeyShortcut{96, 0, "F5"}},
      {u"f5", std::nullopt},
      {u"esc", KeyShortcut{53, 0, "Escape"}},
      {u"⎋", KeyShortcut{53, 0, "Escape"}},
      {u"ESCAPE", KeyShortcut{53, 0, "Escape"}},
      {u"enter", KeyShortcut{36, 0, "Return"}},
      {u"⌘↩", KeyShortcut{36, kCommand, "Return"}},
      {u"⇥", KeyShortcut{48, 0, "Tab"}},
      {u"backspace", KeyShortcut{51, 0, "Delete"}},
      {u"cmd+⌫", KeyShortcut{51, kCommand, "Delete"}},
      {u"Space", KeyShortcut{49, 0, "Space"}},
      {u"space", std::nullopt},
      {u"control+k", std::nullopt},
      {u"command+k", std::nullopt},
      {u"option+k", std::nullopt},
      {u"cmd+", std::nullopt},
      {u"cmd+shift", std::nullopt},
      {u"cmd+=", KeyShortcut{24, kCommand, "="}},
      {u"cmd+;", KeyShortcut{41, kCommand, ";"}},
      {u"", std::nullopt},
      {u" \t\n ", std::nullopt},
      {u"+", std::nullopt},
      {u"cmd+k+", KeyShortcut{40, kCommand, "K"}},
      {u"cmd+nokey", std::nullopt},
      {u"é", std::nullopt},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(KeyShortcutParser::parse(text), c.expected) << text.toStdString();
  }
}

// A separator never eats the key itself: the minus and the numeric-pad keys
// whose names end in "-" or "+" keep it.
TEST(KeyShortcutParser, MinusAndKeysEndingInSeparatorsStay) {
  // In "cmd--" the first minus separates and the second is the key. A trailing minus counts as the
  // key, so "alt-" is Option with minus, whereas "cmd+" in the table above gives nothing because a
  // lone plus is not a key.
  struct Case {
    const char16_t* text;
    std::optional<KeyShortcut> expected;
  } cases[] = {
      {u"-", KeyShortcut{27, 0, "-"}},
      {u"cmd+-", KeyShortcut{27, kCommand, "-"}},
      {u"⌘-", KeyShortcut{27, kCommand, "-"}},
      {u"cmd--", KeyShortcut{27, kCommand, "-"}},
      {u"ctrl+shift+ -", KeyShortcut{27, kControl | kShift, "-"}},
      {u"⌘Numpad -", KeyShortcut{78, kCommand, "Numpad -"}},
      {u"cmd+Numpad +", KeyShortcut{69, kCommand, "Numpad +"}},
      {u"Numpad -", KeyShortcut{78, 0, "Numpad -"}},
      {u"alt-", KeyShortcut{27, kOption, "-"}},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(KeyShortcutParser::parse(text), c.expected) << text.toStdString();
  }
}

TEST(KeyShortcutParser, EveryTableNameParsesAfterModifierMarks) {
  // Plugin documents write modifiers as marks before the key's table name.
  struct Marks {
    uint64_t modifiers;
    const char* text;
  } marks[] = {{0, ""}, {kCommand, "⌘"}, {kControl | kShift, "⌃⇧"}, {kControl | kOption | kShift | kCommand, "⌃⌥⇧⌘"}};
  const auto& table = KeyCodeMapper::keyCodeToName();
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    for (const Marks& m : marks) {
      // The expected name is the table's own spelling, so "⌘" followed by "Numpad -" must give
      // back code 78 with its final minus intact.
      const KeyShortcut shortcut{it.key(), m.modifiers, it.value()};
      const QString text = QString::fromUtf8(m.text) + it.value();
      // Names that begin with a modifier word read as that modifier ("Shift",
      // "Option"); the rest read back whole.
      const std::optional<KeyShortcut> parsed = KeyShortcutParser::parse(text);
      if (it.value() == "Shift" || it.value() == "Option") continue;
      ASSERT_EQ(parsed, shortcut) << text.toStdString();
    }
  }
}
