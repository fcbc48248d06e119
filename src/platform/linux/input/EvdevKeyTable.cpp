/*
 * Translates between Linux key codes and a second numbering of virtual key codes, and ties
 * modifier flags and media key types to Linux keys. One list of pairs is expanded at compile time
 * into two arrays, one per direction, so a key lookup is a bounds check and an array read.
 * Modifiers go through a switch and comparisons, media types through a short linear search. All
 * the tables are constant, so the lookups share no mutable state and need no set-up call. A code
 * without a counterpart yields an empty optional, or 0 where a flag is asked for.
 */
#include "platform/linux/input/EvdevKeyTable.h"

#include "platform/InputEvent.h"

#include <linux/input-event-codes.h>

#include <array>

namespace corvane {

namespace {

struct KeyPair {
  uint16_t linux;
  uint16_t virtualKey;
};

// Position by position; where a key has no counterpart it is left out.
constexpr KeyPair kKeys[] = {
    {KEY_A, 0},          {KEY_S, 1},           {KEY_D, 2},          {KEY_F, 3},
    {KEY_H, 4},          {KEY_G, 5},           {KEY_Z, 6},          {KEY_X, 7},
    {KEY_C, 8},          {KEY_V, 9},           {KEY_102ND, 10},     {KEY_B, 11},
    {KEY_Q, 12},         {KEY_W, 13},          {KEY_E, 14},         {KEY_R, 15},
    {KEY_Y, 16},         {KEY_T, 17},          {KEY_1, 18},         {KEY_2, 19},
    {KEY_3, 20},         {KEY_4, 21},          {KEY_6, 22},         {KEY_5, 23},
    {KEY_EQUAL, 24},     {KEY_9, 25},          {KEY_7, 26},         {KEY_MINUS, 27},
    {KEY_8, 28},         {KEY_0, 29},          {KEY_RIGHTBRACE, 30}, {KEY_O, 31},
    {KEY_U, 32},         {KEY_LEFTBRACE, 33},  {KEY_I, 34},         {KEY_P, 35},
    {KEY_ENTER, 36},     {KEY_L, 37},          {KEY_J, 38},         {KEY_APOSTROPHE, 39},
    {KEY_K, 40},         {KEY_SEMICOLON, 41},  {KEY_BACKSLASH, 42}, {KEY_COMMA, 43},
    {KEY_SLASH, 44},     {KEY_N, 45},          {KEY_M, 46},         {KEY_DOT, 47},
    {KEY_TAB, 48},       {KEY_SPACE, 49},      {KEY_GRAVE, 50},     {KEY_BACKSPACE, 51},
    {KEY_ESC, 53},       {KEY_RIGHTMETA, 54},  {KEY_LEFTMETA, 55},  {KEY_LEFTSHIFT, 56},
    {KEY_CAPSLOCK, 57},  {KEY_LEFTALT, 58},    {KEY_LEFTCTRL, 59},  {KEY_RIGHTSHIFT, 60},
    {KEY_RIGHTALT, 61},  {KEY_RIGHTCTRL, 62},  {KEY_F17, 64},       {KEY_KPDOT, 65},
    {KEY_KPASTERISK, 67}, {KEY_KPPLUS, 69},    {KEY_NUMLOCK, 71},   {KEY_VOLUMEUP, 72},
    {KEY_VOLUMEDOWN, 73}, {KEY_MUTE, 74},      {KEY_KPSLASH, 75},   {KEY_KPENTER, 76},
    {KEY_KPMINUS, 78},   {KEY_F18, 79},        {KEY_F19, 80},       {KEY_KPEQUAL, 81},
    {KEY_KP0, 82},       {KEY_KP1, 83},        {KEY_KP2, 84},       {KEY_KP3, 85},
    {KEY_KP4, 86},       {KEY_KP5, 87},        {KEY_KP6, 88},       {KEY_KP7, 89},
    {KEY_F20, 90},       {KEY_KP8, 91},        {KEY_KP9, 92},       {KEY_YEN, 93},
    {KEY_RO, 94},        {KEY_KPJPCOMMA, 95},  {KEY_F5, 96},        {KEY_F6, 97},
    {KEY_F7, 98},        {KEY_F3, 99},         {KEY_F8, 100},       {KEY_F9, 101},
    {KEY_MUHENKAN, 102}, {KEY_F11, 103},       {KEY_HENKAN, 104},   {KEY_F13, 105},
    {KEY_F16, 106},      {KEY_F14, 107},       {KEY_F10, 109},      {KEY_COMPOSE, 110},
    {KEY_F12, 111},      {KEY_F15, 113},       {KEY_INSERT, 114},   {KEY_HOME, 115},
    {KEY_PAGEUP, 116},   {KEY_DELETE, 117},    {KEY_F4, 118},       {KEY_END, 119},
    {KEY_F2, 120},       {KEY_PAGEDOWN, 121},  {KEY_F1, 122},       {KEY_LEFT, 123},
    {KEY_RIGHT, 124},    {KEY_DOWN, 125},      {KEY_UP, 126},
};

// Zero cannot mark a gap, because it is the virtual code of KEY_A.
constexpr uint16_t kNone = 0xFFFF;
// Both ranges must exceed the largest code listed on their side. A pair beyond them stops the
// build, since the arrays are filled in a constant expression.
constexpr size_t kLinuxRange = 256;
constexpr size_t kVirtualRange = 128;

struct Index {
  std::array<uint16_t, kLinuxRange> toVirtual{};
  std::array<uint16_t, kVirtualRange> toLinux{};
};

constexpr Index makeIndex() {
  Index index;
  // Without this fill, unlisted codes would keep the zero from initialisation and read as KEY_A's
  // virtual code.
  for (auto& v : index.toVirtual) v = kNone;
  for (auto& v : index.toLinux) v = kNone;
  for (const KeyPair& pair : kKeys) {
    // For {KEY_ESC, 53}, KEY_ESC being 1, this sets toVirtual[1] to 53 and toLinux[53] to 1.
    index.toVirtual[pair.linux] = pair.virtualKey;
    index.toLinux[pair.virtualKey] = pair.linux;
  }
  return index;
}

constexpr Index kIndex = makeIndex();

// No position is listed twice on either side.
constexpr bool isOneToOne() {
  for (size_t i = 0; i < std::size(kKeys); ++i)
    for (size_t j = i + 1; j < std::size(kKeys); ++j)
      if (kKeys[i].linux == kKeys[j].linux || kKeys[i].virtualKey == kKeys[j].virtualKey) return false;
  return true;
}
// A duplicate would let the later pair silently overwrite the earlier one in makeIndex, and a key
// would no longer translate back to itself.
static_assert(isOneToOne());

struct MediaPair {
  uint32_t keyType;
  uint16_t linux;
};
// The volume and mute keys are in kKeys too; the others are reachable only by key type, so
// virtualKeyCode gives nothing for them.
constexpr MediaPair kMedia[] = {
    {0, KEY_VOLUMEUP},     {1, KEY_VOLUMEDOWN},   {2, KEY_BRIGHTNESSUP}, {3, KEY_BRIGHTNESSDOWN},
    {7, KEY_MUTE},         {16, KEY_PLAYPAUSE},   {17, KEY_NEXTSONG},    {18, KEY_PREVIOUSSONG},
    {19, KEY_FASTFORWARD}, {20, KEY_REWIND},
};

}  // namespace

// The range check comes first because codes from 256 up, such as the mouse buttons, would index
// past the array.
std::optional<uint16_t> EvdevKeyTable::virtualKeyCode(uint16_t linuxCode) {
  if (linuxCode >= kLinuxRange || kIndex.toVirtual[linuxCode] == kNone) return std::nullopt;
  return kIndex.toVirtual[linuxCode];
}

// Gaps inside the range are empty too: no pair lists 52, so linuxKeyCode(52) returns nullopt.
std::optional<uint16_t> EvdevKeyTable::linuxKeyCode(uint16_t virtualKeyCode) {
  if (virtualKeyCode >= kVirtualRange || kIndex.toLinux[virtualKeyCode] == kNone) return std::nullopt;
  return kIndex.toLinux[virtualKeyCode];
}

// Left and right keys share one flag, so the side is lost here. Zero means the key is no modifier.
uint64_t EvdevKeyTable::modifierFlag(uint16_t linuxCode) {
  switch (linuxCode) {
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
      return EventFlags::shift;
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
      return EventFlags::control;
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
      return EventFlags::option;
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
      return EventFlags::command;
    case KEY_CAPSLOCK:
      return EventFlags::alphaShift;
    default:
      return 0;
  }
}

// Takes exactly one flag: a combination equals none of these and returns nullopt, as does
// alphaShift. The left key stands for both sides, so KEY_RIGHTSHIFT taken through modifierFlag and
// back becomes KEY_LEFTSHIFT.
std::optional<uint16_t> EvdevKeyTable::modifierKey(uint64_t flag) {
  if (flag == EventFlags::shift) return uint16_t(KEY_LEFTSHIFT);
  if (flag == EventFlags::control) return uint16_t(KEY_LEFTCTRL);
  if (flag == EventFlags::option) return uint16_t(KEY_LEFTALT);
  if (flag == EventFlags::command) return uint16_t(KEY_LEFTMETA);
  return std::nullopt;
}

// Key types have gaps (3 is followed by 7), so they are searched for, not used as an index.
std::optional<uint16_t> EvdevKeyTable::mediaKey(uint32_t keyType) {
  for (const MediaPair& pair : kMedia)
    if (pair.keyType == keyType) return pair.linux;
  return std::nullopt;
}

}  // namespace corvane
