#pragma once
// Turns the kernel's input frames (the events between two SYN_REPORTs) into
// InputEvents in the engine's numbering: moves and drags with their deltas,
// buttons 0 to 7, wheel turns with line, point and fixed-point deltas, keys
// through the positional key table, and the modifier flags of the keyboards
// read. Pure: no device, no clock, no allocation.

#include "platform/InputEvent.h"

#include <linux/input.h>

#include <array>
#include <cstdint>
#include <span>

namespace corvane {

// What one device's frames need beyond the frame itself.
struct EvdevDeviceState {
  uint64_t sourceId = 0;
  // The device reports REL_WHEEL_HI_RES / REL_HWHEEL_HI_RES (its legacy wheel values are then ignored).
  bool hiResWheel = false;
  bool hiResHWheel = false;
  // Sub-point rests of the wheel's point deltas, in 1/120 of a point.
  int64_t pointRestY = 0;
  int64_t pointRestX = 0;
};

// One frame, translated.
struct TranslatedFrame {
  static constexpr int kMaxEvents = 8;
  static constexpr int kMaxRaw = 64;
  static constexpr uint8_t kUntranslated = 0xFF;

  int count = 0;
  std::array<InputEvent, kMaxEvents> events;
  // For each raw event of the frame, which event it became part of (kUntranslated: none).
  std::array<uint8_t, kMaxRaw> owner{};
};

class EvdevTranslator {
 public:
  // Wheel units of one notch on hi-res axes, and the points a notch scrolls.
  static constexpr int kHiResPerNotch = 120;
  static constexpr int kPointsPerNotch = 40;
  // The most notches one frame may turn: a free-spinning wheel gives a few; a value beyond
  // this comes from a broken or hostile device and is cut to it.
  static constexpr int kMaxNotchesPerFrame = 32;
  // A key or button value is 0 (release), 1 (press) or 2 (repeat); any other is ignored.
  static bool isKeyValue(int32_t value) { return value >= 0 && value <= 2; }
  // A legacy wheel value cut to kMaxNotchesPerFrame.
  static int32_t clampNotches(int64_t notches);
  // The location of an event whose position the window system does not tell (a guessed top
  // left corner would be the menu bar).
  static constexpr QPointF kUnknownLocation = kUnknownEventLocation;

  // `frame` holds at most kMaxRaw events and no SYN_REPORT. The events carry
  // `location`, the modifier flags, `timestampNs` and the device's source id.
  void translate(std::span<const input_event> frame, EvdevDeviceState& device, QPointF location,
                 uint64_t timestampNs, TranslatedFrame& out);

  // The modifier flags of every keyboard read so far (caps lock included).
  uint64_t modifierFlags() const;
  // Mouse buttons held on any device, bit n for button n.
  uint32_t heldButtons() const { return buttons_; }
  // Forgets held buttons and keys (a device resynchronised or went away).
  void reset();

  // Button number (0…7) of a kernel button code; -1 for others.
  static int buttonNumber(uint16_t code);

 private:
  InputEvent& add(TranslatedFrame& out, EventType type, QPointF location, uint64_t timestampNs,
                  uint64_t sourceId);
  void addWheel(TranslatedFrame& out, EvdevDeviceState& device, int64_t hiResY, int64_t hiResX,
                QPointF location, uint64_t timestampNs);

  uint32_t buttons_ = 0;
  uint32_t heldModifierKeys_ = 0;  // one bit per left/right modifier key
  bool capsLock_ = false;
};

}  // namespace corvane
