/*
 * Each translate() call works through one raw frame in a fixed order: at most one motion event,
 * then button and key events in raw order, then at most one wheel event. Held buttons and
 * modifiers live in the translator and so span devices and frames, while the wheel's point rests
 * stay with each device. The button and key pass updates the held state before it adds an event,
 * because add() stamps the modifier flags as they stand at that moment. The owner table links raw
 * events to the event they became part of.
 */
#include "platform/linux/input/EvdevTranslator.h"

#include "platform/linux/input/EvdevKeyTable.h"

#include <algorithm>

namespace corvane {

namespace {

// A key's index here is its bit in heldModifierKeys_, so right control is bit 3. Caps lock is
// absent because it toggles instead of being held.
constexpr uint16_t kModifierKeys[] = {KEY_LEFTSHIFT, KEY_RIGHTSHIFT, KEY_LEFTCTRL, KEY_RIGHTCTRL,
                                      KEY_LEFTALT,   KEY_RIGHTALT,   KEY_LEFTMETA, KEY_RIGHTMETA};

int modifierBit(uint16_t code) {
  for (int i = 0; i < int(std::size(kModifierKeys)); ++i)
    if (kModifierKeys[i] == code) return i;
  return -1;
}

EventType downType(int button) {
  if (button == 0) return EventType::leftMouseDown;
  if (button == 1) return EventType::rightMouseDown;
  return EventType::otherMouseDown;
}

EventType upType(int button) {
  if (button == 0) return EventType::leftMouseUp;
  if (button == 1) return EventType::rightMouseUp;
  return EventType::otherMouseUp;
}

// Truncating division that moves the rest into `rest`.
int64_t takeWhole(int64_t total, int64_t unit, int64_t& rest) {
  const int64_t whole = total / unit;
  // The rest keeps the sign of the total: -50 over a unit of 120 gives 0 whole and a rest of -50,
  // so slow turns add up alike in both directions.
  rest = total - whole * unit;
  return whole;
}

}  // namespace

int32_t EvdevTranslator::clampNotches(int64_t notches) {
  // Clamped while still 64 bits wide, so that a huge sum cannot wrap when it is narrowed.
  return int32_t(std::clamp<int64_t>(notches, -kMaxNotchesPerFrame, kMaxNotchesPerFrame));
}

int EvdevTranslator::buttonNumber(uint16_t code) {
  // The kernel numbers these eight codes in a row, so the difference gives left 0, right 1, middle
  // 2 and so on up to 7.
  return code >= BTN_LEFT && code <= BTN_TASK ? int(code - BTN_LEFT) : -1;
}

uint64_t EvdevTranslator::modifierFlags() const {
  uint64_t flags = capsLock_ ? EventFlags::alphaShift : 0;
  // Both sides of a modifier set the same flag, so releasing left shift while right shift is held
  // leaves shift set.
  for (int i = 0; i < int(std::size(kModifierKeys)); ++i)
    if (heldModifierKeys_ & (1u << i)) flags |= EvdevKeyTable::modifierFlag(kModifierKeys[i]);
  return flags;
}

// Caps lock survives, since it is a toggled state and not a key being held down.
void EvdevTranslator::reset() {
  buttons_ = 0;
  heldModifierKeys_ = 0;
}

InputEvent& EvdevTranslator::add(TranslatedFrame& out, EventType type, QPointF location, uint64_t timestampNs,
                                 uint64_t sourceId) {
  // Callers must make sure that count is below kMaxEvents; it is not checked here. The whole slot
  // is replaced, so a reused frame carries no fields over from its last use.
  InputEvent& event = out.events[size_t(out.count++)];
  event = InputEvent(type, location, modifierFlags());
  event.setTimestamp(timestampNs);
  event.setSourceDeviceId(sourceId);
  return event;
}

void EvdevTranslator::addWheel(TranslatedFrame& out, EvdevDeviceState& device, int64_t hiResY, int64_t hiResX,
                               QPointF location, uint64_t timestampNs) {
  namespace F = EventField;
  InputEvent& event = add(out, EventType::scrollWheel, location, timestampNs, device.sourceId);
  // Lines only for whole notches: a part of a notch scrolls by points alone, so
  // that a reader taking lines before points never counts one turn twice.
  const int64_t linesY = hiResY % kHiResPerNotch == 0 ? hiResY / kHiResPerNotch : 0;
  const int64_t linesX = hiResX % kHiResPerNotch == 0 ? hiResX / kHiResPerNotch : 0;
  // One hi-res unit is worth 40/120 of a point: the first gives 0 points and a rest of 40, the
  // third brings the sum to 120 and gives 1 point. Without the carried rest, a slow turn would
  // never scroll by points.
  const int64_t pointsY =
      takeWhole(hiResY * kPointsPerNotch + device.pointRestY, kHiResPerNotch, device.pointRestY);
  const int64_t pointsX =
      takeWhole(hiResX * kPointsPerNotch + device.pointRestX, kHiResPerNotch, device.pointRestX);
  // The kernel's horizontal wheel counts right as positive; events count left as positive.
  event.setIntegerField(F::scrollWheelEventDeltaAxis1, linesY);
  event.setIntegerField(F::scrollWheelEventDeltaAxis2, -linesX);
  // Multiplied before dividing, so that parts of a notch survive: 120 units give 65536, a quarter
  // turn of 30 units gives 16384.
  event.setIntegerField(F::scrollWheelEventFixedPtDeltaAxis1, hiResY * 65536 / kHiResPerNotch);
  event.setIntegerField(F::scrollWheelEventFixedPtDeltaAxis2, -hiResX * 65536 / kHiResPerNotch);
  event.setIntegerField(F::scrollWheelEventPointDeltaAxis1, pointsY);
  event.setIntegerField(F::scrollWheelEventPointDeltaAxis2, -pointsX);
  event.setIntegerField(F::scrollWheelEventIsContinuous, 0);
}

void EvdevTranslator::translate(std::span<const input_event> frame, EvdevDeviceState& device, QPointF location,
                                uint64_t timestampNs, TranslatedFrame& out) {
  namespace F = EventField;
  out.count = 0;
  // Keeps every index below within out.owner; raw events past kMaxRaw are not looked at.
  const size_t n = std::min(frame.size(), size_t(TranslatedFrame::kMaxRaw));
  for (size_t i = 0; i < n; ++i) out.owner[i] = TranslatedFrame::kUntranslated;

  // Motion first, with the buttons held before this frame: it happened while they were.
  int64_t dx = 0, dy = 0;
  // Kept apart from the sums, because deltas that cancel to zero still make a motion event.
  bool moved = false;
  int64_t wheel = 0, wheelHiRes = 0, hwheel = 0, hwheelHiRes = 0;
  bool hasWheel = false, hasWheelHiRes = false, hasHWheel = false, hasHWheelHiRes = false;
  for (size_t i = 0; i < n; ++i) {
    if (frame[i].type != EV_REL) continue;
    switch (frame[i].code) {
      case REL_X:
        dx += frame[i].value;
        moved = true;
        break;
      case REL_Y:
        dy += frame[i].value;
        moved = true;
        break;
      case REL_WHEEL:
        wheel += frame[i].value;
        hasWheel = true;
        break;
      case REL_WHEEL_HI_RES:
        wheelHiRes += frame[i].value;
        hasWheelHiRes = true;
        break;
      case REL_HWHEEL:
        hwheel += frame[i].value;
        hasHWheel = true;
        break;
      case REL_HWHEEL_HI_RES:
        hwheelHiRes += frame[i].value;
        hasHWheelHiRes = true;
        break;
      default:
        break;
    }
  }

  if (moved) {
    const int index = out.count;
    EventType type = EventType::mouseMoved;
    int64_t button = 0;
    // A drag names one button even when several are held: left before right, right before the
    // others, then the lowest number. With buttons 3 and 4 held, buttons_ is 24 and its trailing
    // zeros give 3.
    if (buttons_ & 1u) {
      type = EventType::leftMouseDragged;
    } else if (buttons_ & 2u) {
      type = EventType::rightMouseDragged;
      button = 1;
    } else if (buttons_) {
      type = EventType::otherMouseDragged;
      button = __builtin_ctz(buttons_);
    }
    InputEvent& event = add(out, type, location, timestampNs, device.sourceId);
    event.setIntegerField(F::mouseEventDeltaX, dx);
    event.setIntegerField(F::mouseEventDeltaY, dy);
    if (type != EventType::mouseMoved) event.setIntegerField(F::mouseEventButtonNumber, button);
    for (size_t i = 0; i < n; ++i)
      if (frame[i].type == EV_REL && (frame[i].code == REL_X || frame[i].code == REL_Y))
        out.owner[i] = uint8_t(index);
  }

  for (size_t i = 0; i < n && out.count < TranslatedFrame::kMaxEvents; ++i) {
    const input_event& raw = frame[i];
    if (raw.type != EV_KEY || !isKeyValue(raw.value)) continue;
    const int button = buttonNumber(raw.code);
    if (button >= 0) {
      if (raw.value == 2) continue;  // buttons do not repeat
      const bool down = raw.value != 0;
      const uint32_t bit = 1u << button;
      if (down == bool(buttons_ & bit)) continue;  // no change (a resynchronised state)
      buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
      // Taken before add(), which advances count past the slot this event gets.
      out.owner[i] = uint8_t(out.count);
      InputEvent& event = add(out, down ? downType(button) : upType(button), location, timestampNs,
                              device.sourceId);
      event.setIntegerField(F::mouseEventButtonNumber, button);
      event.setIntegerField(F::mouseEventClickState, 1);
      continue;
    }
    const std::optional<uint16_t> keyCode = EvdevKeyTable::virtualKeyCode(raw.code);
    const uint64_t modifier = EvdevKeyTable::modifierFlag(raw.code);
    if (modifier) {
      if (raw.value == 2) continue;
      const bool down = raw.value != 0;
      if (raw.code == KEY_CAPSLOCK) {
        // Only the press flips the lock. The release can still send a flagsChanged event, with the
        // flags unchanged.
        if (down) capsLock_ = !capsLock_;
      } else {
        const uint32_t bit = 1u << modifierBit(raw.code);
        heldModifierKeys_ = down ? (heldModifierKeys_ | bit) : (heldModifierKeys_ & ~bit);
      }
      // The held state is already updated here, so a modifier without a virtual key code still
      // shows in the flags of later events.
      if (!keyCode) continue;
      out.owner[i] = uint8_t(out.count);
      InputEvent& event = add(out, EventType::flagsChanged, location, timestampNs, device.sourceId);
      event.setIntegerField(F::keyboardEventKeycode, *keyCode);
      continue;
    }
    if (!keyCode) continue;
    out.owner[i] = uint8_t(out.count);
    InputEvent& event =
        add(out, raw.value ? EventType::keyDown : EventType::keyUp, location, timestampNs, device.sourceId);
    event.setIntegerField(F::keyboardEventKeycode, *keyCode);
    // A repeat goes out as keyDown just like a first press; this field alone tells them apart.
    event.setIntegerField(F::keyboardEventAutorepeat, raw.value == 2 ? 1 : 0);
  }

  // A hi-res axis counts alone; a legacy wheel stands for whole notches. Both are cut to what
  // a real wheel can turn in one frame.
  constexpr int64_t kMaxHiRes = int64_t(kMaxNotchesPerFrame) * kHiResPerNotch;
  // Needs both a device that reports hi-res values and such a value in this frame, otherwise the
  // legacy sum is used. REL_WHEEL 1 beside REL_WHEEL_HI_RES 120 thus counts as 120 units on a
  // hi-res device, not 240, and a lone REL_WHEEL 1 also becomes 120.
  const bool useHiResY = device.hiResWheel && hasWheelHiRes;
  const bool useHiResX = device.hiResHWheel && hasHWheelHiRes;
  // Either branch ends within 3840 units each way, 32 notches of 120.
  const int64_t unitsY = useHiResY ? std::clamp(wheelHiRes, -kMaxHiRes, kMaxHiRes)
                                   : int64_t(clampNotches(wheel)) * kHiResPerNotch;
  const int64_t unitsX = useHiResX ? std::clamp(hwheelHiRes, -kMaxHiRes, kMaxHiRes)
                                   : int64_t(clampNotches(hwheel)) * kHiResPerNotch;
  if ((hasWheel || hasWheelHiRes || hasHWheel || hasHWheelHiRes) && out.count < TranslatedFrame::kMaxEvents) {
    const int index = out.count;
    // Turns that cancel to zero add no event, and their raw events then stay kUntranslated.
    if (unitsY != 0 || unitsX != 0) addWheel(out, device, unitsY, unitsX, location, timestampNs);
    // The legacy twin of a hi-res value belongs to the same event, used or not.
    const uint8_t owner = out.count > index ? uint8_t(index) : TranslatedFrame::kUntranslated;
    for (size_t i = 0; i < n; ++i)
      if (frame[i].type == EV_REL && (frame[i].code == REL_WHEEL || frame[i].code == REL_WHEEL_HI_RES ||
                                       frame[i].code == REL_HWHEEL || frame[i].code == REL_HWHEEL_HI_RES))
        out.owner[i] = owner;
  }
}

}  // namespace corvane
