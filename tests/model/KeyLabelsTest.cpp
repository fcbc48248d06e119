#include "model/EventModifiers.h"
#include "model/KeyCodeMapper.h"
#include "model/KeyLabels.h"
#include "model/KeyShortcut.h"
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Named apart from other tests' constants: the test sources are compiled together.
constexpr uint64_t kLabelCtrl = EventFlags::control, kLabelAlt = EventFlags::option,
                   kLabelShift = EventFlags::shift, kLabelSuper = EventFlags::command;

TEST(KeyLabels, ModifiersInTheOrderDesktopsWriteThem) {
  struct Case {
    uint64_t flags;
    const char* label;
  } cases[] = {
      {0, ""},
      {kLabelCtrl, "Ctrl"},
      {kLabelAlt, "Alt"},
      {kLabelShift, "Shift"},
      {kLabelSuper, "Super"},
      {kLabelSuper | kLabelShift, "Shift+Super"},
      {kLabelSuper | kLabelAlt, "Alt+Super"},
      {kLabelShift | kLabelCtrl, "Ctrl+Shift"},
      {EventFlags::modifierMask, "Ctrl+Alt+Shift+Super"},
      // Caps lock, keypad and function bits name no modifier.
      {EventFlags::alphaShift | EventFlags::numericPad | kLabelCtrl, "Ctrl"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabels::modifiers(c.flags), QString::fromUtf8(c.label)) << c.label;

  // The compact set of button events and function keys reads the same.
  EXPECT_EQ(KeyLabels::modifiers(EventModifiers(15).eventFlags()), "Ctrl+Alt+Shift+Super");
  EXPECT_EQ((EventModifiers::command | EventModifiers::shift).eventFlags(), kLabelSuper | kLabelShift);
  EXPECT_EQ(EventModifiers(16).eventFlags(), 0u);  // a stored bit beyond the four
}

TEST(KeyLabels, SpecialKeysTakeTheDesktopsNames) {
  struct Case {
    uint16_t code;
    const char* label;
  } cases[] = {
      {123, "Left"},        {124, "Right"},      {125, "Down"},        {126, "Up"},
      {36, "Return"},       {76, "Numpad Enter"}, {48, "Tab"},         {49, "Space"},
      {51, "Backspace"},    {117, "Delete"},     {53, "Escape"},       {114, "Insert"},
      {115, "Home"},        {119, "End"},        {116, "Page Up"},     {121, "Page Down"},
      {122, "F1"},          {111, "F12"},        {106, "F16"},         {90, "F20"},
      {72, "Volume Up"},    {73, "Volume Down"}, {74, "Mute"},         {71, "Num Lock"},
      {110, "Menu"},        {57, "Caps Lock"},   {59, "Ctrl"},         {62, "Right Ctrl"},
      {58, "Alt"},          {61, "Right Alt"},   {56, "Shift"},        {60, "Right Shift"},
      {55, "Super"},        {54, "Right Super"}, {40, "K"},            {50, "`"},
      {127, "Key 127"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabels::key(c.code), QString::fromUtf8(c.label)) << c.code;

  // A stored table name reads as the desktop names its key; any other text stays as written.
  EXPECT_EQ(KeyLabels::keyNamed(u"Left Arrow"), "Left");
  EXPECT_EQ(KeyLabels::keyNamed(u"Forward Delete"), "Delete");
  EXPECT_EQ(KeyLabels::keyNamed(u"Command"), "Super");
  EXPECT_EQ(KeyLabels::keyNamed(u"K"), "K");
  EXPECT_EQ(KeyLabels::keyNamed(u"é"), "é");
  EXPECT_EQ(KeyLabels::keyNamed(u""), "");
  // Every key of the table has a name to show, none of them the other platform's words.
  for (auto it = KeyCodeMapper::keyCodeToName().begin(); it != KeyCodeMapper::keyCodeToName().end(); ++it) {
    const QString label = KeyLabels::key(it.key());
    EXPECT_FALSE(label.isEmpty());
    for (const char* word : {"Command", "Option", "Control", "Arrow", "Forward Delete", "Help"})
      EXPECT_FALSE(label.contains(QLatin1String(word))) << label.toStdString();
  }
}

TEST(KeyLabels, ShortcutsJoinModifiersAndKeyWithPlus) {
  struct Case {
    KeyShortcut shortcut;
    const char* label;
  } cases[] = {
      {{8, kLabelCtrl, "C"}, "Ctrl+C"},
      {{6, kLabelCtrl | kLabelShift, "Z"}, "Ctrl+Shift+Z"},
      {{123, kLabelSuper, "Left Arrow"}, "Super+Left"},
      {{51, kLabelAlt, "Delete"}, "Alt+Backspace"},
      {{53, 0, "Escape"}, "Escape"},
      // The stored name wins where it is not the table's name for the key: what was recorded shows.
      {{33, kLabelSuper, "["}, "Super+["},
      {{0, kLabelCtrl, "Ä"}, "Ctrl+Ä"},
      // Without a stored name the key code names the key.
      {{126, kLabelAlt | kLabelShift, ""}, "Alt+Shift+Up"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shortcut.displayName(), QString::fromUtf8(c.label)) << c.label;
}

}  // namespace
}  // namespace corvane
