/*
 * Checks the values a mouse button can be mapped to: the system actions with their stored names
 * and labels, keyboard shortcuts, and the action type that wraps either of them or stands for
 * doing nothing or passing through. Stored names and JSON shapes are pinned as literal text,
 * because a change to them would stop saved settings from being read. Decoding is tested for what
 * it accepts, what it rejects and which message it gives, and the last test takes each system
 * action through a round trip.
 */
#include "model/ButtonAction.h"

#include "ActionJsonTestSupport.h"
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace corvane;

TEST(SystemAction, TableHasFiftyNineCasesInOrderWithStoredValuesAndLabels) {
  // Adding or removing an action changes this count and the one after the loop. The two ends are
  // pinned as well, so an action added at either end needs its check changed too.
  ASSERT_EQ(allCases<SystemAction>().size(), 59u);
  EXPECT_EQ(allCases<SystemAction>().front(), SystemAction::missionControl);
  EXPECT_EQ(allCases<SystemAction>().back(), SystemAction::snapPrevDisplay);
  // A set, so two actions with the same stored name would leave fewer than 59 entries.
  QSet<QString> stored;
  for (SystemAction action : allCases<SystemAction>()) {
    stored.insert(toString(action));
    EXPECT_FALSE(displayName(action).isEmpty());
    EXPECT_FALSE(systemImage(action).isEmpty());
    EXPECT_EQ(fromString<SystemAction>(toString(action)), action);
  }
  EXPECT_EQ(stored.size(), 59);

  // A sample of rows pinned word for word. The labels are shown to users and may differ a good
  // deal from the stored name: snapPrevDisplay reads "Throw to Previous Display".
  struct Row {
    SystemAction action;
    const char* raw;
    const char* label;
    const char* image;
  } rows[] = {
      {SystemAction::appExpose, "appExpose", "Application Windows", "squares.below.rectangle"},
      {SystemAction::switchAppWindowsReverse, "switchAppWindowsReverse", "Switch Windows Rev (Alt+Shift+`)",
       "macwindow.on.rectangle"},
      {SystemAction::focusNextWindow, "focusNextWindow", "Focus Next Window", "uiwindow.split.2x1"},
      {SystemAction::copy, "copy", "Copy", "doc.on.doc"},
      {SystemAction::scrubVideoBackward, "scrubVideoBackward", "Scrub Video Backward (-5s)", "gobackward.5"},
      {SystemAction::cyclePreviousTab, "cyclePreviousTab", "Previous Tab (Ctrl+Page Up)", "arrow.left.to.line"},
      {SystemAction::snapTopLeft, "snapTopLeft", "Snap Top-Left", "rectangle.split.2x2"},
      {SystemAction::snapMaximize, "snapMaximize", "Maximize Window",
       "arrow.up.left.and.arrow.down.right"},
      {SystemAction::snapPrevDisplay, "snapPrevDisplay", "Throw to Previous Display", "display"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(toString(row.action), QString::fromUtf8(row.raw));
    EXPECT_EQ(displayName(row.action), QString::fromUtf8(row.label)) << row.raw;
    EXPECT_EQ(systemImage(row.action), QString::fromUtf8(row.image)) << row.raw;
  }
}

TEST(SystemAction, FromStringIsExactAndCaseSensitive) {
  EXPECT_EQ(fromString<SystemAction>(u"snapPrevDisplay"), SystemAction::snapPrevDisplay);
  // Near misses that must not parse: a longer spelling, a capital, a trailing space, nothing at
  // all, and an action's id with its "sa-" prefix in place of the stored name.
  for (const char16_t* text : {u"snapPreviousDisplay", u"Copy", u"copy ", u"", u"sa-copy"}) {
    EXPECT_FALSE(fromString<SystemAction>(QStringView(text)).has_value())
        << QString::fromUtf16(text).toStdString();
  }
}

TEST(KeyShortcut, IdAndDisplayName) {
  // The id is the modifier bits in decimal, a dash and the key code: 0x140000 is 1048576 for
  // command plus 262144 for control, hence "1310720-40". The label names the modifiers in the
  // fixed order Ctrl, Alt, Shift, Super.
  struct Case {
    uint64_t modifiers;
    uint16_t code;
    const char* name;
    const char* id;
    const char* label;
  } cases[] = {
      {EventFlags::command, 40, "K", "1048576-40", "Super+K"},
      {0x140000, 40, "K", "1310720-40", "Ctrl+Super+K"},
      {0, 40, "K", "0-40", "K"},
      {EventFlags::control | EventFlags::shift, 40, "K", "393216-40", "Ctrl+Shift+K"},
      {EventFlags::command | EventFlags::option, 53, "Escape", "1572864-53", "Alt+Super+Escape"},
      {EventFlags::modifierMask, 49, "Space", "1966080-49", "Ctrl+Alt+Shift+Super+Space"},
      // Caps lock and other bits add nothing to the label but stay in the id.
      {EventFlags::alphaShift | EventFlags::command, 96, "F5", "1114112-96", "Super+F5"},
  };
  for (const Case& c : cases) {
    const KeyShortcut shortcut{c.code, c.modifiers, QString::fromUtf8(c.name)};
    EXPECT_EQ(shortcut.id(), QString::fromUtf8(c.id));
    EXPECT_EQ(shortcut.displayName(), QString::fromUtf8(c.label));
  }
}

TEST(KeyShortcut, SameCodeAndModifiersWithOtherNameShareIdButDiffer) {
  const KeyShortcut a{40, EventFlags::command, "K"};
  const KeyShortcut b{40, EventFlags::command, "k"};
  // The id leaves out the key name while equality includes it, so equal ids do not prove equal
  // shortcuts. Code that looks up or removes duplicates by id treats these two as one.
  EXPECT_EQ(a.id(), b.id());
  EXPECT_NE(a, b);
  EXPECT_NE(ButtonAction::keyboardShortcut(a), ButtonAction::keyboardShortcut(b));
  EXPECT_EQ(ButtonAction::keyboardShortcut(a).id(), ButtonAction::keyboardShortcut(b).id());
}

TEST(KeyShortcut, JsonRequiresAllThreeKeysAndRangeOfKeyCode) {
  auto ok = KeyShortcut::fromJson(parseJson(R"({"keyCode":40,"modifiers":1048576,"keyName":"K"})"));
  ASSERT_TRUE(ok) << ok.errorDescription().toStdString();
  EXPECT_EQ(*ok, (KeyShortcut{40, EventFlags::command, "K"}));
  // The largest accepted key code, together with a modifier value of 2^64 - 2048. That is beyond a
  // signed 64-bit integer, so JSON holds it as a double, and it is the largest double below 2^64;
  // it must come back exact.
  auto big =
      KeyShortcut::fromJson(parseJson(R"({"keyCode":65535,"modifiers":18446744073709549568,"keyName":""})"));
  ASSERT_TRUE(big) << big.errorDescription().toStdString();
  EXPECT_EQ(big->keyCode, 65535);
  EXPECT_EQ(big->modifiers, 18446744073709549568ull);

  // Each text breaks one rule: a missing or null key, a code outside 0 to 65535, a fraction, a
  // number written as text, negative modifiers, a name that is not text, and a value that is no
  // object.
  for (const char* text : {
           R"({"modifiers":0,"keyName":"K"})",
           R"({"keyCode":40,"keyName":"K"})",
           R"({"keyCode":40,"modifiers":0})",
           R"({"keyCode":40,"modifiers":0,"keyName":null})",
           R"({"keyCode":65536,"modifiers":0,"keyName":"K"})",
           R"({"keyCode":-1,"modifiers":0,"keyName":"K"})",
           R"({"keyCode":40.5,"modifiers":0,"keyName":"K"})",
           R"({"keyCode":"40","modifiers":0,"keyName":"K"})",
           R"({"keyCode":40,"modifiers":-1,"keyName":"K"})",
           R"({"keyCode":40,"modifiers":0,"keyName":5})",
           R"("K")",
       }) {
    EXPECT_FALSE(KeyShortcut::fromJson(parseJson(text))) << text;
  }
}

TEST(ButtonAction, IdsAndLabels) {
  // The prefixes "ks-" and "sa-" keep shortcuts and system actions apart, while the two actions
  // without a payload use their bare names.
  struct Case {
    ButtonAction action;
    const char* id;
    const char* label;
  } cases[] = {
      {ButtonAction::keyboardShortcut({40, EventFlags::command, "K"}), "ks-1048576-40", "Super+K"},
      {ButtonAction::systemAction(SystemAction::copy), "sa-copy", "Copy"},
      {ButtonAction::systemAction(SystemAction::snapCenter), "sa-snapCenter", "Center Window"},
      {ButtonAction::doNothing(), "doNothing", "Do Nothing"},
      {ButtonAction::passThrough(), "passThrough", "Pass Through"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.action.id(), QString::fromUtf8(c.id));
    EXPECT_EQ(c.action.displayName(), QString::fromUtf8(c.label));
  }
}

TEST(ButtonAction, EncodesWithPayloadUnderUnderscoreZero) {
  // The alternative's name is the single outer key. Its value is an object even without a payload,
  // so doNothing is written with {} and not with null. The inner keys stand in alphabetical order
  // because QJsonObject sorts them.
  struct Case {
    ButtonAction action;
    const char* json;
  } cases[] = {
      {ButtonAction::keyboardShortcut({40, EventFlags::command, "K"}),
       R"({"keyboardShortcut":{"_0":{"keyCode":40,"keyName":"K","modifiers":1048576}}})"},
      {ButtonAction::systemAction(SystemAction::copy), R"({"systemAction":{"_0":"copy"}})"},
      {ButtonAction::doNothing(), R"({"doNothing":{}})"},
      {ButtonAction::passThrough(), R"({"passThrough":{}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(compactJson(c.action.toJson()), QString::fromUtf8(c.json));
}

TEST(ButtonAction, DecodesStrictly) {
  // Unknown keys are tolerated, both beside the alternative and inside it, and passThrough ignores
  // a payload it has no use for. The value must still be an object: null, a list or a bare string
  // fails, and so does a payload that is missing or out of range, such as key code 70000.
  struct Case {
    const char* json;
    std::optional<ButtonAction> expected;
  } cases[] = {
      {R"({"systemAction":{"_0":"copy"}})", ButtonAction::systemAction(SystemAction::copy)},
      {R"({"doNothing":{},"note":1})", ButtonAction::doNothing()},
      {R"({"passThrough":{"_0":5}})", ButtonAction::passThrough()},
      {R"({"keyboardShortcut":{"_0":{"keyCode":40,"modifiers":1048576,"keyName":"K"},"x":1}})",
       ButtonAction::keyboardShortcut({40, EventFlags::command, "K"})},
      {R"({"systemAction":{"_0":"Copy"}})", std::nullopt},
      {R"({"systemAction":{"_0":null}})", std::nullopt},
      {R"({"systemAction":{}})", std::nullopt},
      {R"({"systemAction":"copy"})", std::nullopt},
      {R"({"doNothing":null})", std::nullopt},
      {R"({"doNothing":[]})", std::nullopt},
      {R"({"keyboardShortcut":{"_0":{"keyCode":40,"modifiers":1048576}}})", std::nullopt},
      {R"({"keyboardShortcut":{"_0":{"keyCode":70000,"modifiers":0,"keyName":"K"}}})", std::nullopt},
      {R"({"DoNothing":{}})", std::nullopt},
      {R"("doNothing")", std::nullopt},
      {R"(null)", std::nullopt},
  };
  for (const Case& c : cases) {
    auto decoded = ButtonAction::fromJson(parseJson(c.json));
    EXPECT_EQ(decoded.toOptional(), c.expected) << c.json << " " << decoded.errorDescription().toStdString();
    // A failure must also explain itself, so an empty error text counts as a fault here.
    if (!c.expected) {
      EXPECT_FALSE(decoded.errorDescription().isEmpty()) << c.json;
    }
  }
}

TEST(ButtonAction, ZeroOrSeveralAlternativesFailWithTheKeyCountMessage) {
  // Only known names are counted. {"note":1} therefore has none and fails, while the same extra
  // key next to doNothing is accepted in the test above. Two alternatives fail even when each
  // would be valid alone, instead of the first one winning.
  for (const char* json : {R"({})", R"({"note":1})", R"({"doNothing":{},"passThrough":{}})",
                           R"({"systemAction":{"_0":"copy"},"doNothing":{}})"}) {
    auto decoded = ButtonAction::fromJson(parseJson(json));
    ASSERT_FALSE(decoded) << json;
    EXPECT_EQ(decoded.errorDescription(), "Invalid number of keys found, expected one.") << json;
  }
}

TEST(ButtonAction, EveryValueRoundTripsAndHashAgreesWithEquality) {
  // The handpicked values cover both actions without a payload and shortcuts at the edges: all
  // zeros, every modifier at once, and a backslash as key name, which JSON has to escape when
  // written as text.
  std::vector<ButtonAction> actions = {
      ButtonAction::doNothing(),
      ButtonAction::passThrough(),
      ButtonAction::keyboardShortcut({0, 0, "A"}),
      ButtonAction::keyboardShortcut({126, EventFlags::modifierMask, "Up Arrow"}),
      ButtonAction::keyboardShortcut({42, EventFlags::option, "\\"}),
  };
  // Taken from the full list, so a new system action joins the round trip without a change here.
  for (SystemAction action : allCases<SystemAction>()) actions.push_back(ButtonAction::systemAction(action));

  QSet<ButtonAction> distinct;
  for (const ButtonAction& action : actions) {
    auto decoded = ButtonAction::fromJson(action.toJson());
    ASSERT_TRUE(decoded) << action.id().toStdString();
    EXPECT_EQ(*decoded, action);
    // Both sides use the same seed, since equal values need equal hashes only under one seed.
    // Seven has no meaning of its own.
    EXPECT_EQ(qHash(*decoded, 7), qHash(action, 7));
    distinct.insert(action);
  }
  // Any two actions that compared equal would collapse in the set, so matching sizes prove that
  // all of them are distinct.
  EXPECT_EQ(distinct.size(), static_cast<qsizetype>(actions.size()));
  EXPECT_NE(ButtonAction::doNothing(), ButtonAction::passThrough());
}
