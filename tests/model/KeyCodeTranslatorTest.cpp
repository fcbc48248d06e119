/*
 * Checks the translation between Qt keys with modifiers and the numeric key codes that shortcuts
 * store. fromQtKey and toQtKey are tested against fixed rows and against each other over the
 * KeyCodeMapper table, and modifier flags are mapped in both directions. shortcutFromQt then
 * combines the two: code and flags come from the translation, the name from the key table.
 */
#include "model/KeyCodeTranslator.h"

#include "model/KeyCodeMapper.h"
#include "platform/InputEvent.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(KeyCodeTranslator, QtKeysToCodes) {
  // The keypad modifier selects between two codes for one Qt key: Key_Minus is 27 alone and 78
  // with it. Shifted symbols resolve to the key that carries them, so Key_Exclam gives 18 just
  // like Key_1.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<uint16_t> code;
  } cases[] = {
      {Qt::Key_A, {}, 0},
      {Qt::Key_K, Qt::MetaModifier, 40},
      {Qt::Key_1, {}, 18},
      {Qt::Key_Exclam, Qt::ShiftModifier, 18},
      {Qt::Key_BraceLeft, Qt::ShiftModifier, 33},
      {Qt::Key_Minus, {}, 27},
      {Qt::Key_Minus, Qt::KeypadModifier, 78},
      {Qt::Key_5, Qt::KeypadModifier, 87},
      {Qt::Key_8, Qt::KeypadModifier, 91},
      {Qt::Key_Comma, Qt::KeypadModifier, 65},
      {Qt::Key_Enter, Qt::KeypadModifier, 76},
      {Qt::Key_Return, {}, 36},
      {Qt::Key_Backspace, {}, 51},
      {Qt::Key_Delete, {}, 117},
      {Qt::Key_Backtab, Qt::ShiftModifier, 48},
      // A numeric-pad key without a numeric-pad code (num lock off) is the main key.
      {Qt::Key_Home, Qt::KeypadModifier, 115},
      {Qt::Key_Up, Qt::KeypadModifier, 126},
      {Qt::Key_F1, {}, 122},
      {Qt::Key_F12, {}, 111},
      {Qt::Key_F20, {}, 90},
      {Qt::Key_Meta, {}, 55},
      {Qt::Key_Super_R, {}, 54},
      {Qt::Key_Insert, {}, 114},
      {Qt::Key_Eacute, {}, std::nullopt},
      {Qt::Key_unknown, {}, std::nullopt},
      {Qt::Key_Launch0, {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeTranslator::fromQtKey(c.key, c.modifiers), c.code) << c.key;
}

TEST(KeyCodeTranslator, EveryNamedCodeWithAQtKeyTranslatesBack) {
  int translated = 0;
  const auto& table = KeyCodeMapper::keyCodeToName();
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    const std::optional<QKeyCombination> qt = KeyCodeTranslator::toQtKey(it.key());
    if (!qt) continue;
    ++translated;
    const std::optional<uint16_t> back = KeyCodeTranslator::fromQtKey(qt->key(), qt->keyboardModifiers());
    // Right-hand Shift, Alt and Ctrl need only translate to some code, since Qt reports either
    // side with the same key value.
    const bool rightHandModifier = it.key() >= 60 && it.key() <= 62;
    if (rightHandModifier) {
      EXPECT_TRUE(back.has_value());
    } else {
      EXPECT_EQ(back, it.key()) << it.value().toStdString();
    }
  }
  // Only Fn has no Qt key.
  EXPECT_EQ(translated, 103);
  EXPECT_FALSE(KeyCodeTranslator::toQtKey(63));
  EXPECT_FALSE(KeyCodeTranslator::toQtKey(10));
  EXPECT_EQ(KeyCodeTranslator::toQtKey(78), QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus));
  // Code 65 goes out as the keypad period, though fromQtKey also accepts the keypad comma for it,
  // so more than one Qt key may share a code.
  EXPECT_EQ(KeyCodeTranslator::toQtKey(65), QKeyCombination(Qt::KeypadModifier, Qt::Key_Period));
  EXPECT_EQ(KeyCodeTranslator::toQtKey(27), QKeyCombination(Qt::Key_Minus));
}

TEST(KeyCodeTranslator, ModifiersMapCommandToMeta) {
  struct Case {
    Qt::KeyboardModifiers qt;
    uint64_t flags;
  } cases[] = {
      {Qt::MetaModifier, EventFlags::command},
      {Qt::AltModifier, EventFlags::option},
      {Qt::ControlModifier, EventFlags::control},
      {Qt::ShiftModifier, EventFlags::shift},
      {Qt::MetaModifier | Qt::ShiftModifier, EventFlags::command | EventFlags::shift},
      {{}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyCodeTranslator::eventFlagsFromQt(c.qt), c.flags);
    EXPECT_EQ(KeyCodeTranslator::qtModifiersFromEventFlags(c.flags), c.qt);
  }
  // Keypad and group switch have no flag to map to and drop out; in the other direction the caps
  // lock and numeric pad flags do the same.
  EXPECT_EQ(KeyCodeTranslator::eventFlagsFromQt(Qt::KeypadModifier | Qt::GroupSwitchModifier), 0u);
  EXPECT_EQ(KeyCodeTranslator::qtModifiersFromEventFlags(EventFlags::alphaShift | EventFlags::numericPad),
            Qt::KeyboardModifiers());
}

TEST(KeyCodeTranslator, RecordedShortcutsAreNamedFromTheKeyTable) {
  EXPECT_EQ(KeyCodeTranslator::shortcutFromQt(Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_K),
            (KeyShortcut{40, EventFlags::command | EventFlags::shift, "K"}));
  // The keypad modifier is used up in choosing code 78 and leaves no flag behind; only Control
  // remains.
  EXPECT_EQ(KeyCodeTranslator::shortcutFromQt(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus),
            (KeyShortcut{78, EventFlags::control, "Numpad -"}));
  // Key_At is the 2 key with Shift held: the name is the unshifted one and Shift stays in the
  // flags.
  EXPECT_EQ(KeyCodeTranslator::shortcutFromQt(Qt::ShiftModifier | Qt::Key_At),
            (KeyShortcut{19, EventFlags::shift, "2"}));
  EXPECT_FALSE(KeyCodeTranslator::shortcutFromQt(QKeyCombination(Qt::Key_Eacute)));
}
