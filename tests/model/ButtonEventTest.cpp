/*
 * Checks how mouse button events and their parts are read from text and JSON and written back.
 * Each test runs a table of inputs through one parser or formatter and compares the result with a
 * literal, with an empty optional standing for refused input. The pieces build on each other:
 * strict integers, modifier sets and trigger names are the parts of an event's id, and the
 * exhaustive round trip then ties writing and reading together. The tests share only the two
 * modifier constants and can run in any order.
 */
#include "model/ButtonEvent.h"

#include "model/StrictInteger.h"
#include "platform/InputEvent.h"

#include "ActionJsonTestSupport.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// A default-constructed set is empty, which is why ids built with it end in "-0".
constexpr EventModifiers kNone;
// Shift is raw bit 1 and command is raw bit 8, so this set has raw value 9, the number at the end
// of "4-hold-9".
const EventModifiers kShiftCommand = EventModifiers::shift | EventModifiers::command;

}  // namespace

TEST(StrictInteger, AcceptsOnlySignAndAsciiDigitsWithinRange) {
  // Each text goes through both parsers, because their ranges overlap only from 0 to INT64_MAX.
  // "-7" is therefore signed only, 9223372036854775808 (INT64_MAX + 1) is unsigned only, and
  // 18446744073709551616 (UINT64_MAX + 1) is refused by both instead of wrapping.
  struct Case {
    const char16_t* text;
    std::optional<int64_t> signedValue;
    // A minus sign alone does not rule out an unsigned result: "-0" reads as 0, while "-7" is
    // refused because its value is below the range.
    std::optional<uint64_t> unsignedValue;
  } cases[] = {
      {u"0", 0, 0u},
      {u"42", 42, 42u},
      {u"+7", 7, 7u},
      {u"-7", -7, std::nullopt},
      {u"-0", 0, 0u},
      {u"007", 7, 7u},
      {u"9223372036854775807", INT64_MAX, 9223372036854775807u},
      {u"-9223372036854775808", INT64_MIN, std::nullopt},
      {u"9223372036854775808", std::nullopt, 9223372036854775808u},
      {u"18446744073709551615", std::nullopt, UINT64_MAX},
      {u"18446744073709551616", std::nullopt, std::nullopt},
      {u"", std::nullopt, std::nullopt},
      {u"+", std::nullopt, std::nullopt},
      {u"-", std::nullopt, std::nullopt},
      {u" 1", std::nullopt, std::nullopt},
      {u"1 ", std::nullopt, std::nullopt},
      {u"1_000", std::nullopt, std::nullopt},
      {u"0x10", std::nullopt, std::nullopt},
      {u"+-1", std::nullopt, std::nullopt},
      {u"1.0", std::nullopt, std::nullopt},
      {u"\u0663", std::nullopt, std::nullopt},  // an Arabic-Indic digit
      {u"\uFF11", std::nullopt, std::nullopt},  // a full-width digit
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    // Streaming the text into the message identifies the failing row, since the loop carries on
    // after an EXPECT failure.
    EXPECT_EQ(parseSignedInteger(text), c.signedValue) << text.toStdString();
    EXPECT_EQ(parseUnsignedInteger(text), c.unsignedValue) << text.toStdString();
  }
}

TEST(EventModifiers, SetOperationsAndEventFlagConversion) {
  // The set starts from a single modifier and is changed in place; shift (1) plus command (8)
  // gives the 9 expected below.
  EventModifiers set = EventModifiers::shift;
  set.insert(EventModifiers::command);
  EXPECT_EQ(set.rawValue(), 9u);
  EXPECT_TRUE(set.contains(EventModifiers::command));
  EXPECT_FALSE(set.contains(EventModifiers::option));
  // Intersection gives back a set, so it is compared with a set and not with a bool.
  EXPECT_EQ((set & EventModifiers::command), EventModifiers::command);
  set.remove(EventModifiers::shift);
  EXPECT_EQ(set, EventModifiers::command);
  set.remove(EventModifiers::command);
  EXPECT_TRUE(set.isEmpty());

  // The system's event flags use other bit positions than the stored set, so they must be
  // translated and not copied. Caps lock (alphaShift), keypad, fn, help and the low byte have no
  // counterpart and vanish: alphaShift, shift and command together give 1 + 8 = 9, and the last
  // row gives 0.
  struct Case {
    uint64_t flags;
    uint64_t raw;
  } cases[] = {
      {EventFlags::alphaShift | EventFlags::shift | EventFlags::command, 9},
      {EventFlags::control, 2},
      {EventFlags::option, 4},
      {EventFlags::modifierMask, 15},
      {EventFlags::numericPad | EventFlags::secondaryFn | EventFlags::help | 0xFF, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventModifiers::fromCGEventFlags(c.flags).rawValue(), c.raw) << c.flags;
}

TEST(EventModifiers, JsonIsTheBareNumberAndKeepsUnknownBits) {
  EXPECT_EQ(EventModifiers(9).toJson(), QJsonValue(9));
  // 0x1F0 has none of the four known bits (1, 2, 4 and 8) set. It must still decode unchanged, so
  // that a stored value with unfamiliar bits is not altered by reading it.
  auto odd = EventModifiers::fromJson(QJsonValue(0x1F0));
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->rawValue(), 0x1F0u);
  // The raw value is an unsigned whole number, so a negative number, digits held in a string and a
  // fraction are each refused and not converted.
  EXPECT_FALSE(EventModifiers::fromJson(QJsonValue(-1)));
  EXPECT_FALSE(EventModifiers::fromJson(QJsonValue("9")));
  EXPECT_FALSE(EventModifiers::fromJson(QJsonValue(1.5)));
}

TEST(ButtonEvent, IdNamesAndLabels) {
  // The id is button number, trigger name and raw modifiers joined by "-". Button numbers count
  // from 0 while the generic names count from 1, so 5 shows as "Button 6" and -1 as "Button 0".
  // Labels put modifiers first in the fixed order Ctrl, Alt, Shift, Super, whatever order the set
  // was built in; a plain click adds no suffix.
  struct Case {
    ButtonEvent event;
    const char* id;
    const char* buttonName;
    const char* label;
  } cases[] = {
      {{0, ButtonTrigger::click, kNone}, "0-click-0", "Left", "Left"},
      {{1, ButtonTrigger::doubleClick, kNone}, "1-doubleClick-0", "Right", "Right 2×"},
      {{2, ButtonTrigger::scrollUp, kNone}, "2-scrollUp-0", "Middle", "Middle Wheel ↑"},
      {{3, ButtonTrigger::click, kNone}, "3-click-0", "Back (B4)", "Back (B4)"},
      {{4, ButtonTrigger::hold, kShiftCommand}, "4-hold-9", "Fwd (B5)", "Shift+Super+Fwd (B5) Hold"},
      {{5, ButtonTrigger::dragLeft, EventModifiers(15)},
       "5-dragLeft-15",
       "Button 6",
       "Ctrl+Alt+Shift+Super+Button 6 Drag ←"},
      {{10, ButtonTrigger::scrollRight, EventModifiers::control},
       "10-scrollRight-2",
       "Button 11",
       "Ctrl+Button 11 Wheel →"},
      {{-1, ButtonTrigger::drag, kNone}, "-1-drag-0", "Button 0", "Button 0 Drag"},
  };
  for (const Case& c : cases) {
    // The expected texts hold arrows and a multiplication sign, so they are decoded explicitly as
    // UTF-8.
    EXPECT_EQ(c.event.id(), QString::fromUtf8(c.id));
    EXPECT_EQ(c.event.buttonName(), QString::fromUtf8(c.buttonName));
    EXPECT_EQ(c.event.displayName(), QString::fromUtf8(c.label));
  }
}

TEST(ButtonEvent, FromIdReadsCurrentAndOlderForms) {
  // The current form is number-trigger-modifiers with an exact trigger name; empty parts are
  // skipped and parts after the third ignored, so "3--click--0" equals "3-click-0". Older forms
  // are trimmed, ignore case, may start with "button" or "b", and carry no modifiers. Without a
  // trigger they mean a click, so "7" is a click of button 7. In "b-2" the dash is read as a sign,
  // giving button -2.
  struct Case {
    const char16_t* text;
    std::optional<ButtonEvent> expected;
  } cases[] = {
      {u"3-click-0", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"4-hold-9", ButtonEvent{4, ButtonTrigger::hold, kShiftCommand}},
      {u"10-scrollLeft-2", ButtonEvent{10, ButtonTrigger::scrollLeft, EventModifiers::control}},
      {u"3-click-0-extra", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"3--click--0", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"+3-click-+1", ButtonEvent{3, ButtonTrigger::click, EventModifiers::shift}},
      {u"3-click-256", ButtonEvent{3, ButtonTrigger::click, EventModifiers(256)}},
      // Current form fails on the trigger's case; no older ending matches "-0".
      {u"3-DoubleClick-0", std::nullopt},
      {u"2-dragleft-0", std::nullopt},
      {u"button3_click", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"Button3_Click", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"  button-3-click \n", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"b3_click", ButtonEvent{3, ButtonTrigger::click, kNone}},
      {u"3_doubleclick", ButtonEvent{3, ButtonTrigger::doubleClick, kNone}},
      {u"3-doubleclick", ButtonEvent{3, ButtonTrigger::doubleClick, kNone}},
      {u"b4_hold", ButtonEvent{4, ButtonTrigger::hold, kNone}},
      {u"button_5", ButtonEvent{5, ButtonTrigger::click, kNone}},
      {u"b2_dragleft", ButtonEvent{2, ButtonTrigger::dragLeft, kNone}},
      {u"b2_drag", ButtonEvent{2, ButtonTrigger::drag, kNone}},
      {u"6_scrollright", ButtonEvent{6, ButtonTrigger::scrollRight, kNone}},
      {u"7", ButtonEvent{7, ButtonTrigger::click, kNone}},
      {u"b-2", ButtonEvent{-2, ButtonTrigger::click, kNone}},
      {u"button", std::nullopt},
      {u"buttonx_hold", std::nullopt},
      {u"button_", std::nullopt},
      {u"b", std::nullopt},
      {u"bx", std::nullopt},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"3_tap", std::nullopt},
      {u"click", std::nullopt},
      {u"3 click", std::nullopt},
      {u"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(ButtonEvent::fromId(text), c.expected) << text.toStdString();
  }
}

TEST(ButtonEvent, EveryIdReadsBackAsTheSameEvent) {
  // Covers 33 buttons, 12 triggers and 16 combinations of the four known modifier bits, 6336 ids
  // in total. Negative buttons are left out of this round trip.
  for (int64_t button = 0; button <= 32; ++button) {
    for (ButtonTrigger trigger : allCases<ButtonTrigger>()) {
      for (uint64_t bits = 0; bits < 16; ++bits) {
        const ButtonEvent event{button, trigger, EventModifiers(bits)};
        // ASSERT ends the test at the first mismatch, so one broken rule does not print thousands
        // of failures.
        ASSERT_EQ(ButtonEvent::fromId(event.id()), event) << event.id().toStdString();
      }
    }
  }
}

TEST(ButtonEvent, JsonRoundTripAndStrictFailures) {
  const ButtonEvent event{3, ButtonTrigger::dragUp, EventModifiers(6)};
  // Modifiers 6 is control (2) plus option (4). QJsonObject keeps its keys sorted, which is why
  // buttonNumber comes first and trigger last.
  EXPECT_EQ(compactJson(event.toJson()), R"({"buttonNumber":3,"modifiers":6,"trigger":"dragUp"})");
  auto back = ButtonEvent::fromJson(event.toJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, event);

  // Each text breaks a single rule: a missing key, a trigger with wrong case or an unknown name, a
  // value of the wrong type, a fraction, a null, or an array in place of the object. No default
  // fills a gap, so a missing modifiers key fails and does not mean 0.
  for (const char* text : {
           R"({"trigger":"click","modifiers":0})",
           R"({"buttonNumber":3,"modifiers":0})",
           R"({"buttonNumber":3,"trigger":"click"})",
           R"({"buttonNumber":3,"trigger":"Click","modifiers":0})",
           R"({"buttonNumber":3,"trigger":"tap","modifiers":0})",
           R"({"buttonNumber":"3","trigger":"click","modifiers":0})",
           R"({"buttonNumber":3.5,"trigger":"click","modifiers":0})",
           R"({"buttonNumber":3,"trigger":"click","modifiers":null})",
           R"([3,"click",0])",
       }) {
    EXPECT_FALSE(ButtonEvent::fromJson(parseJson(text))) << text;
  }
}

TEST(ButtonTrigger, StoredValuesAreCaseSensitive) {
  // The count is pinned first, because the loop below would also pass over a list that had lost a
  // trigger.
  ASSERT_EQ(allCases<ButtonTrigger>().size(), 12u);
  for (ButtonTrigger trigger : allCases<ButtonTrigger>()) {
    EXPECT_EQ(fromString<ButtonTrigger>(toString(trigger)), trigger);
  }
  EXPECT_EQ(toString(ButtonTrigger::scrollRight), "scrollRight");
  // This lookup refuses "doubleclick", although ButtonEvent::fromId accepts it inside older ids
  // such as "3_doubleclick". The leniency belongs to the id reader, not to the stored names.
  EXPECT_FALSE(fromString<ButtonTrigger>(u"doubleclick"));
  EXPECT_FALSE(fromString<ButtonTrigger>(u"Hold"));
}
