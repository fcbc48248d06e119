#pragma once
// One positional table between the kernel's key codes and the virtual key
// codes that events and shortcuts carry. Both sides name key positions, not
// characters, so the table holds for every keyboard layout. Reading and
// posting share it, so a key read and a key posted always agree.

#include <cstdint>
#include <optional>

namespace corvane {

class EvdevKeyTable {
 public:
  EvdevKeyTable() = delete;

  // The virtual key code of a kernel key code; absent for keys without one.
  static std::optional<uint16_t> virtualKeyCode(uint16_t linuxCode);
  // The kernel key code of a virtual key code; absent for codes without one.
  static std::optional<uint16_t> linuxKeyCode(uint16_t virtualKeyCode);
  // The event flag a modifier key holds (shift, control, option, command) or
  // locks (caps lock: alphaShift); 0 for any other key.
  static uint64_t modifierFlag(uint16_t linuxCode);
  // The left-hand kernel key that produces one modifier flag; absent for other bits.
  static std::optional<uint16_t> modifierKey(uint64_t flag);
  // The kernel key of a media or brightness key type as system-defined events
  // carry it (0 volume up, 1 volume down, 2/3 brightness up/down, 7 mute,
  // 16 play/pause, 17 next, 18 previous, 19 fast forward, 20 rewind).
  static std::optional<uint16_t> mediaKey(uint32_t keyType);
};

}  // namespace corvane
