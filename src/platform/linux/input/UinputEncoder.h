#pragma once
// Writes InputEvents, and frames passed on from the devices, as the kernel
// events of the virtual pointer and keyboard: motion with sub-pixel rests
// carried, buttons (a multi-click as that many clicks), pixel scrolling as
// hi-res wheel units with the legacy notch beside them once the units make one,
// keys with their modifiers pressed and released around them, media keys. It
// remembers what it holds down so that everything can be let go at once.
// Pure: the caller writes the result and keeps calls on one thread at a time.

#include "platform/EventTapService.h"
#include "platform/InputEvent.h"
#include "platform/linux/input/EvdevTranslator.h"

#include <linux/input.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

namespace corvane {

// Kernel events for the two virtual devices, in order, each device's frames
// closed with SYN_REPORT.
struct EncodedEvents {
  static constexpr int kMax = 96;
  int pointerCount = 0;
  int keyboardCount = 0;
  std::array<input_event, kMax> pointer;
  std::array<input_event, kMax> keyboard;

  void clear() { pointerCount = keyboardCount = 0; }
  std::span<const input_event> pointerEvents() const { return {pointer.data(), size_t(pointerCount)}; }
  std::span<const input_event> keyboardEvents() const { return {keyboard.data(), size_t(keyboardCount)}; }
};

class UinputEncoder {
 public:
  // Hi-res wheel units per point of pixel scrolling (a notch: 120 units, 40 points).
  static constexpr int kHiResPerPoint = 3;

  // Appends what `event` stands for; events the devices cannot express add nothing.
  void encode(const InputEvent& event, EncodedEvents& out);
  // Appends a frame as a device sent it (no SYN_REPORT inside), split between
  // the two devices. A wheel without hi-res values gains them, because the
  // virtual pointer announces hi-res and must then send both.
  void appendRaw(std::span<const input_event> frame, bool deviceHasHiResWheel, bool deviceHasHiResHWheel,
                 EncodedEvents& out);
  // The same for one event of a frame; finishFrame() then closes the frame.
  void appendRawEvent(const input_event& raw, bool deviceHasHiResWheel, bool deviceHasHiResHWheel,
                      EncodedEvents& out);
  void finishFrame(EncodedEvents& out);
  // Appends a frame the taps answered: raw events of unchanged or untranslated
  // parts as they came, nothing for swallowed events, and changed events
  // (`changed`, by event index) encoded anew in their place.
  void appendAnswered(std::span<const input_event> frame, const TranslatedFrame& translated,
                      std::span<const bool> changed, std::span<const TapVerdict> verdicts, bool deviceHasHiResWheel,
                      bool deviceHasHiResHWheel, EncodedEvents& out);
  // Appends the release of every button and key still held down.
  void releaseAll(EncodedEvents& out);
  // Appends the release of those of `codes` still held down.
  void release(const std::bitset<KEY_CNT>& codes, EncodedEvents& out);

  bool holdsAnything() const { return buttons_.any() || keys_.any(); }
  // Whether a kernel code belongs to the pointer (buttons) rather than the keyboard.
  static bool isPointerButton(uint16_t code) { return code >= BTN_MISC && code < KEY_OK; }

 private:
  void put(EncodedEvents& out, bool pointer, uint16_t type, uint16_t code, int32_t value);
  void sync(EncodedEvents& out, bool pointer);
  void key(EncodedEvents& out, uint16_t code, int32_t value);
  void button(EncodedEvents& out, uint16_t code, bool down);
  void motion(const InputEvent& event, EncodedEvents& out);
  void wheel(const InputEvent& event, EncodedEvents& out);
  void keyEvent(const InputEvent& event, EncodedEvents& out);
  void flagsChanged(const InputEvent& event, EncodedEvents& out);
  void mediaKey(const InputEvent& event, EncodedEvents& out);
  int32_t notches(int64_t hiRes, int64_t& accumulated);

  double restX_ = 0, restY_ = 0;          // sub-pixel motion
  int64_t notchY_ = 0, notchX_ = 0;       // hi-res units toward the next legacy notch
  std::bitset<KEY_CNT> buttons_;
  std::bitset<KEY_CNT> keys_;
};

}  // namespace corvane
