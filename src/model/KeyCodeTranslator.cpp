/*
 * Translates between Qt keys and virtual key codes, and between Qt modifiers and event flags. Four
 * constant lists are merged once into three hashes: Qt key to code, the same for keypad keys, and
 * code to Qt key. Lookups only read those hashes, and shortcutFromQt joins code, flags and name
 * into one shortcut. The two directions are not mirror images, since several Qt keys can lead to
 * one code and right-hand modifier codes share a Qt key with the left-hand ones.
 */
#include "model/KeyCodeTranslator.h"

#include "model/KeyCodeMapper.h"
#include "platform/InputEvent.h"

#include <QHash>

namespace corvane {

namespace {

// One row of the lists below; which direction it serves depends on the list it stands in.
struct KeyPair {
  int qtKey;
  uint16_t code;
};

// Both directions: each code here has one Qt key.
constexpr KeyPair kMainKeys[] = {
    {Qt::Key_A, 0},           {Qt::Key_S, 1},           {Qt::Key_D, 2},
    {Qt::Key_F, 3},           {Qt::Key_H, 4},           {Qt::Key_G, 5},
    {Qt::Key_Z, 6},           {Qt::Key_X, 7},           {Qt::Key_C, 8},
    {Qt::Key_V, 9},           {Qt::Key_B, 11},          {Qt::Key_Q, 12},
    {Qt::Key_W, 13},          {Qt::Key_E, 14},          {Qt::Key_R, 15},
    {Qt::Key_Y, 16},          {Qt::Key_T, 17},          {Qt::Key_1, 18},
    {Qt::Key_2, 19},          {Qt::Key_3, 20},          {Qt::Key_4, 21},
    {Qt::Key_6, 22},          {Qt::Key_5, 23},          {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},          {Qt::Key_7, 26},          {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},          {Qt::Key_0, 29},          {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},          {Qt::Key_U, 32},          {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},          {Qt::Key_P, 35},          {Qt::Key_Return, 36},
    {Qt::Key_L, 37},          {Qt::Key_J, 38},          {Qt::Key_Apostrophe, 39},
    {Qt::Key_K, 40},          {Qt::Key_Semicolon, 41},  {Qt::Key_Backslash, 42},
    {Qt::Key_Comma, 43},      {Qt::Key_Slash, 44},      {Qt::Key_N, 45},
    {Qt::Key_M, 46},          {Qt::Key_Period, 47},     {Qt::Key_Tab, 48},
    {Qt::Key_Space, 49},      {Qt::Key_QuoteLeft, 50},  {Qt::Key_Backspace, 51},
    {Qt::Key_Escape, 53},     {Qt::Key_Meta, 55},       {Qt::Key_Shift, 56},
    {Qt::Key_CapsLock, 57},   {Qt::Key_Alt, 58},        {Qt::Key_Control, 59},
    {Qt::Key_F17, 64},        {Qt::Key_Clear, 71},      {Qt::Key_VolumeUp, 72},
    {Qt::Key_VolumeDown, 73}, {Qt::Key_VolumeMute, 74}, {Qt::Key_Enter, 76},
    {Qt::Key_F18, 79},        {Qt::Key_F19, 80},        {Qt::Key_F20, 90},
    {Qt::Key_F5, 96},         {Qt::Key_F6, 97},         {Qt::Key_F7, 98},
    {Qt::Key_F3, 99},         {Qt::Key_F8, 100},        {Qt::Key_F9, 101},
    {Qt::Key_F11, 103},       {Qt::Key_F13, 105},       {Qt::Key_F16, 106},
    {Qt::Key_F14, 107},       {Qt::Key_F10, 109},       {Qt::Key_F12, 111},
    {Qt::Key_F15, 113},       {Qt::Key_Help, 114},      {Qt::Key_Home, 115},
    {Qt::Key_PageUp, 116},    {Qt::Key_Delete, 117},    {Qt::Key_F4, 118},
    {Qt::Key_End, 119},       {Qt::Key_F2, 120},        {Qt::Key_PageDown, 121},
    {Qt::Key_F1, 122},        {Qt::Key_Left, 123},      {Qt::Key_Right, 124},
    {Qt::Key_Down, 125},      {Qt::Key_Up, 126},
};

// Qt key → code only: shifted symbols, right-hand modifiers and PC keys.
constexpr KeyPair kAliases[] = {
    {Qt::Key_Exclam, 18},      {Qt::Key_At, 19},         {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 21},
    {Qt::Key_AsciiCircum, 22}, {Qt::Key_Percent, 23},    {Qt::Key_Plus, 24},       {Qt::Key_ParenLeft, 25},
    {Qt::Key_Ampersand, 26},   {Qt::Key_Underscore, 27}, {Qt::Key_Asterisk, 28},   {Qt::Key_ParenRight, 29},
    {Qt::Key_BraceRight, 30},  {Qt::Key_BraceLeft, 33},  {Qt::Key_QuoteDbl, 39},   {Qt::Key_Colon, 41},
    {Qt::Key_Bar, 42},         {Qt::Key_Less, 43},       {Qt::Key_Question, 44},   {Qt::Key_Greater, 47},
    {Qt::Key_Backtab, 48},     {Qt::Key_AsciiTilde, 50}, {Qt::Key_Super_L, 55},    {Qt::Key_Super_R, 54},
    {Qt::Key_AltGr, 61},       {Qt::Key_Insert, 114},
};

// With Qt::KeypadModifier.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Period, 65}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},  {Qt::Key_Clear, 71},
    {Qt::Key_Slash, 75},  {Qt::Key_Enter, 76},    {Qt::Key_Minus, 78}, {Qt::Key_Equal, 81},
    {Qt::Key_0, 82},      {Qt::Key_1, 83},        {Qt::Key_2, 84},     {Qt::Key_3, 85},
    {Qt::Key_4, 86},      {Qt::Key_5, 87},        {Qt::Key_6, 88},     {Qt::Key_7, 89},
    {Qt::Key_8, 91},      {Qt::Key_9, 92},        {Qt::Key_Comma, 65},
};

// Codes whose Qt key is shared with another code: right-hand modifiers.
constexpr KeyPair kCodeOnly[] = {
    {Qt::Key_Meta, 54},
    {Qt::Key_Shift, 60},
    {Qt::Key_Alt, 61},
    {Qt::Key_Control, 62},
};

// main and keypad take the same Qt key to different codes, Key_5 to 23 and to 87, so they cannot
// be one hash. toQt keeps the keypad modifier in its value so that fromQtKey can find the keypad
// code again.
struct Tables {
  QHash<int, uint16_t> main;
  QHash<int, uint16_t> keypad;
  QHash<uint16_t, QKeyCombination> toQt;
};

// The order of the merge matters because insert replaces an existing entry. Codes 71 and 76 stand
// in both the main and the keypad list, and the keypad rows, coming later, win: toQtKey(76) gives
// Enter with the keypad modifier.
const Tables& tables() {
  static const Tables built = [] {
    Tables t;
    for (const KeyPair& pair : kMainKeys) {
      t.main.insert(pair.qtKey, pair.code);
      t.toQt.insert(pair.code, QKeyCombination(static_cast<Qt::Key>(pair.qtKey)));
    }
    // Aliases stay out of toQt; otherwise code 18 would come back as the exclamation mark instead
    // of the 1 key.
    for (const KeyPair& pair : kAliases) t.main.insert(pair.qtKey, pair.code);
    for (const KeyPair& pair : kKeypadKeys) {
      t.keypad.insert(pair.qtKey, pair.code);
      // The decimal key is the period, not the comma some layouts type with it.
      if (pair.qtKey != Qt::Key_Comma) {
        // Period and comma both carry code 65 and the comma row comes later, so without the test
        // it would replace the period.
        t.toQt.insert(pair.code, QKeyCombination(Qt::KeypadModifier, static_cast<Qt::Key>(pair.qtKey)));
      }
    }
    // These codes lose their side on a round trip: 60 gives Key_Shift, which fromQtKey reads as
    // 56.
    for (const KeyPair& pair : kCodeOnly) {
      t.toQt.insert(pair.code, QKeyCombination(static_cast<Qt::Key>(pair.qtKey)));
    }
    return t;
  }();
  return built;
}

}  // namespace

std::optional<uint16_t> KeyCodeTranslator::fromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const Tables& t = tables();
  // The keypad hash is asked first, and only with the keypad modifier, so Key_Plus is 69 there and
  // 24 otherwise. A key it does not list, such as an arrow, falls through to the main hash.
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    const auto keypad = t.keypad.constFind(qtKey);
    if (keypad != t.keypad.constEnd()) return *keypad;
  }
  const auto main = t.main.constFind(qtKey);
  if (main == t.main.constEnd()) return std::nullopt;
  return *main;
}

std::optional<QKeyCombination> KeyCodeTranslator::toQtKey(uint16_t keyCode) {
  const Tables& t = tables();
  const auto it = t.toQt.constFind(keyCode);
  if (it == t.toQt.constEnd()) return std::nullopt;
  // The only modifier the result can hold is the keypad one; Ctrl, Shift, Alt and Meta have to be
  // added from qtModifiersFromEventFlags.
  return *it;
}

// Maps four modifiers one by one, Alt to option and Meta to command. The keypad modifier has no
// flag here and is dropped, so the key code alone carries that difference.
uint64_t KeyCodeTranslator::eventFlagsFromQt(Qt::KeyboardModifiers modifiers) {
  uint64_t flags = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) flags |= EventFlags::shift;
  if (modifiers.testFlag(Qt::ControlModifier)) flags |= EventFlags::control;
  if (modifiers.testFlag(Qt::AltModifier)) flags |= EventFlags::option;
  if (modifiers.testFlag(Qt::MetaModifier)) flags |= EventFlags::command;
  return flags;
}

// Reverse of eventFlagsFromQt for the same four flags; other bits are ignored.
Qt::KeyboardModifiers KeyCodeTranslator::qtModifiersFromEventFlags(uint64_t flags) {
  Qt::KeyboardModifiers modifiers;
  if (flags & EventFlags::shift) modifiers |= Qt::ShiftModifier;
  if (flags & EventFlags::control) modifiers |= Qt::ControlModifier;
  if (flags & EventFlags::option) modifiers |= Qt::AltModifier;
  if (flags & EventFlags::command) modifiers |= Qt::MetaModifier;
  return modifiers;
}

std::optional<KeyShortcut> KeyCodeTranslator::shortcutFromQt(QKeyCombination combination) {
  // The Qt modifiers are passed as they came, because the keypad modifier is lost once they are
  // turned into flags.
  const std::optional<uint16_t> code = fromQtKey(combination.key(), combination.keyboardModifiers());
  if (!code) return std::nullopt;
  // The name follows the code, not the typed symbol: Ctrl+Shift with the exclamation mark gives
  // code 18 and the name "1". F17 has code 64, which the name table lacks, so it is called "Key
  // 64".
  return KeyShortcut{*code, eventFlagsFromQt(combination.keyboardModifiers()), KeyCodeMapper::name(*code)};
}

}  // namespace corvane
