/*
 * Turns input events, or a device's raw events, into kernel events for two virtual devices, a
 * pointer and a keyboard, each with its own stream in EncodedEvents. encode() builds whole frames
 * from one event, while the raw path appends piece by piece and closes the frames at the end;
 * appendAnswered() picks between the two for each raw event by its verdict. All paths share the
 * record of codes held down, which decides what a later release has to write. Fractions of motion
 * and of wheel notches are carried from one event to the next.
 */
#include "platform/linux/input/UinputEncoder.h"

#include "platform/linux/input/EvdevKeyTable.h"
#include "platform/linux/input/EvdevTranslator.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Modifiers go down in this order around a key and come up in the reverse.
constexpr uint64_t kWrappedModifiers[] = {EventFlags::shift, EventFlags::control, EventFlags::option,
                                          EventFlags::command};

// Left and right are set by the event's type, whatever its number field says. Other buttons must
// be 0 to 7, which keeps BTN_LEFT plus the number among the mouse buttons; -1 means there is
// nothing to write.
int buttonOf(const InputEvent& event) {
  switch (event.type()) {
    case EventType::leftMouseDown:
    case EventType::leftMouseUp:
      return 0;
    case EventType::rightMouseDown:
    case EventType::rightMouseUp:
      return 1;
    default: {
      const int64_t n = event.integerField(EventField::mouseEventButtonNumber);
      return n >= 0 && n <= 7 ? int(n) : -1;
    }
  }
}

// Truncates toward zero and keeps the rest; a total a rounding error short of
// a whole unit counts as that unit, so rests add up. A non-finite total moves
// nothing and leaves no rest behind.
int32_t whole(double total, double& rest) {
  // The upper bound also keeps the cast to int32_t below in range.
  if (!std::isfinite(total) || std::abs(total) > 1e9) {
    rest = 0;
    return 0;
  }
  // Steps of 0.7 give 0 with rest 0.7, then 1.4, so 1 with rest 0.4, then 1.1, so 1 with rest 0.1.
  // The rest can be slightly negative when the tolerance rounded a total up.
  const double w = std::trunc(total + std::copysign(1e-6, total));
  rest = total - w;
  return int32_t(w);
}

}  // namespace

void UinputEncoder::put(EncodedEvents& out, bool pointer, uint16_t type, uint16_t code, int32_t value) {
  int& count = pointer ? out.pointerCount : out.keyboardCount;
  if (count >= EncodedEvents::kMax) return;  // more than any one event needs
  input_event& e = (pointer ? out.pointer : out.keyboard)[size_t(count++)];
  e = input_event{};
  e.type = type;
  e.code = code;
  e.value = value;
}

void UinputEncoder::sync(EncodedEvents& out, bool pointer) {
  const int count = pointer ? out.pointerCount : out.keyboardCount;
  if (count == 0) return;
  const input_event& last = (pointer ? out.pointer : out.keyboard)[size_t(count - 1)];
  // This makes a second sync() harmless, so callers may close a stream without knowing whether it
  // is open.
  if (last.type == EV_SYN && last.code == SYN_REPORT) return;  // no empty frames
  put(out, pointer, EV_SYN, SYN_REPORT, 0);
}

void UinputEncoder::key(EncodedEvents& out, uint16_t code, int32_t value) {
  if (code >= KEY_CNT) return;
  if (value == 0) {
    // A release for a key that is not recorded as down writes nothing. A repeat (value 2) is
    // written but leaves the record alone.
    if (!keys_.test(code)) return;
    keys_.reset(code);
  } else if (value == 1) {
    keys_.set(code);
  }
  put(out, false, EV_KEY, code, value);
  sync(out, false);
}

void UinputEncoder::button(EncodedEvents& out, uint16_t code, bool down) {
  // Unlike key(), this writes a release even when the button was not recorded as down.
  buttons_.set(code, down);
  put(out, true, EV_KEY, code, down ? 1 : 0);
  sync(out, true);
}

void UinputEncoder::encode(const InputEvent& event, EncodedEvents& out) {
  switch (event.type()) {
    case EventType::mouseMoved:
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
      return motion(event, out);
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown: {
      const int b = buttonOf(event);
      if (b < 0) return;
      const uint16_t code = uint16_t(BTN_LEFT + b);
      // A double or triple click is that many clicks, as the desktop counts them itself.
      const int64_t clicks = std::min<int64_t>(event.integerField(EventField::mouseEventClickState), 3);
      // A click state of 3 writes down, up, down, up here and the last down below; the matching up
      // event ends it. A state of 0 or 1 writes a single press.
      for (int64_t i = 1; i < clicks; ++i) {
        button(out, code, true);
        button(out, code, false);
      }
      return button(out, code, true);
    }
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp: {
      const int b = buttonOf(event);
      if (b < 0) return;
      return button(out, uint16_t(BTN_LEFT + b), false);
    }
    case EventType::scrollWheel:
      return wheel(event, out);
    case EventType::keyDown:
    case EventType::keyUp:
      return keyEvent(event, out);
    case EventType::flagsChanged:
      return flagsChanged(event, out);
    case EventType::systemDefined:
      return mediaKey(event, out);
    default:
      return;
  }
}

void UinputEncoder::motion(const InputEvent& event, EncodedEvents& out) {
  // The old rest is added before whole() replaces it. Motion too small for a whole unit writes
  // nothing now but still counts later.
  const int32_t dx = whole(event.doubleField(EventField::mouseEventDeltaX) + restX_, restX_);
  const int32_t dy = whole(event.doubleField(EventField::mouseEventDeltaY) + restY_, restY_);
  if (dx) put(out, true, EV_REL, REL_X, dx);
  if (dy) put(out, true, EV_REL, REL_Y, dy);
  sync(out, true);
}

int32_t UinputEncoder::notches(int64_t hiRes, int64_t& accumulated) {
  // A turn the other way starts a new notch, as the kernel counts it.
  if ((accumulated > 0 && hiRes < 0) || (accumulated < 0 && hiRes > 0)) accumulated = 0;
  accumulated += hiRes;
  // Three turns of half a notch give 0, 1 and 0, with half a notch left over. Division truncates
  // toward zero, so negative turns behave the same way.
  const int64_t n = accumulated / EvdevTranslator::kHiResPerNotch;
  accumulated -= n * EvdevTranslator::kHiResPerNotch;
  return int32_t(n);
}

void UinputEncoder::wheel(const InputEvent& event, EncodedEvents& out) {
  namespace F = EventField;
  const int64_t linesY = event.integerField(F::scrollWheelEventDeltaAxis1);
  const int64_t linesX = event.integerField(F::scrollWheelEventDeltaAxis2);
  const bool continuous = event.integerField(F::scrollWheelEventIsContinuous) != 0;
  int32_t hiResY, hiResX;
  // Whole lines are used only for a wheel that scrolls in steps. Continuous events, and those
  // without any line count, go by their point distance.
  if (!continuous && (linesY != 0 || linesX != 0)) {
    // Clamped while still 64 bits wide, so a huge count cannot wrap around and scroll the other
    // way.
    hiResY = int32_t(std::clamp<int64_t>(linesY, -1000, 1000) * EvdevTranslator::kHiResPerNotch);
    hiResX = int32_t(std::clamp<int64_t>(linesX, -1000, 1000) * EvdevTranslator::kHiResPerNotch);
  } else {
    // Whole points: a smoother's fixed-point value holds its carried rest too,
    // so only the points add up to the distance it scrolls.
    hiResY = int32_t(std::clamp<int64_t>(event.integerField(F::scrollWheelEventPointDeltaAxis1), -100000, 100000) *
                     kHiResPerPoint);
    hiResX = int32_t(std::clamp<int64_t>(event.integerField(F::scrollWheelEventPointDeltaAxis2), -100000, 100000) *
                     kHiResPerPoint);
  }
  // Events count left as positive; the kernel's horizontal wheel counts right.
  hiResX = -hiResX;
  if (hiResY) {
    put(out, true, EV_REL, REL_WHEEL_HI_RES, hiResY);
    // The whole-notch event shares the frame with its high-resolution one. Line and point scrolls
    // feed the same remainder, so two point scrolls of half a notch add up to one REL_WHEEL step.
    if (const int32_t n = notches(hiResY, notchY_)) put(out, true, EV_REL, REL_WHEEL, n);
  }
  if (hiResX) {
    put(out, true, EV_REL, REL_HWHEEL_HI_RES, hiResX);
    if (const int32_t n = notches(hiResX, notchX_)) put(out, true, EV_REL, REL_HWHEEL, n);
  }
  sync(out, true);
}

void UinputEncoder::keyEvent(const InputEvent& event, EncodedEvents& out) {
  const auto code =
      EvdevKeyTable::linuxKeyCode(uint16_t(event.integerField(EventField::keyboardEventKeycode)));
  if (!code) return;
  const bool down = event.type() == EventType::keyDown;
  // A release needs no modifiers around it, as those added for the press went up right after it. A
  // modifier key is itself the thing to hold, so it is not wrapped either.
  if (!down || EvdevKeyTable::modifierFlag(*code)) {
    key(out, *code, down ? 1 : 0);
    return;
  }
  // The modifiers the event names and the keyboard does not already hold go
  // down just before the key and up just after it, so none is left held.
  uint16_t wrapped[std::size(kWrappedModifiers)];
  int count = 0;
  for (uint64_t flag : kWrappedModifiers) {
    if (!(event.flags() & flag)) continue;
    // The result is used unchecked: a flag added to kWrappedModifiers must have a key in the
    // table.
    const uint16_t modifier = *EvdevKeyTable::modifierKey(flag);
    bool held = false;
    // Looks for any held key with this flag, not just the one modifierKey() names, so a user's own
    // modifier is neither pressed twice nor let go below.
    for (uint16_t k = 0; k < 128 && !held; ++k)
      held = keys_.test(k) && EvdevKeyTable::modifierFlag(k) == flag;
    if (held) continue;
    wrapped[count++] = modifier;
    keys_.set(modifier);
    put(out, false, EV_KEY, modifier, 1);
  }
  // The modifiers get a report of their own before the key. Shift with a letter, nothing held,
  // gives three frames: shift down, letter down, shift up.
  sync(out, false);
  // The key itself stays down after this call; its own keyUp event releases it.
  key(out, *code, event.integerField(EventField::keyboardEventAutorepeat) ? 2 : 1);
  for (int i = count - 1; i >= 0; --i) {
    // Cleared along with the release, or the next key would take the modifier as held and go out
    // without it.
    keys_.reset(wrapped[i]);
    put(out, false, EV_KEY, wrapped[i], 0);
  }
  sync(out, false);
}

void UinputEncoder::flagsChanged(const InputEvent& event, EncodedEvents& out) {
  const auto code =
      EvdevKeyTable::linuxKeyCode(uint16_t(event.integerField(EventField::keyboardEventKeycode)));
  if (!code) return;
  const uint64_t flag = EvdevKeyTable::modifierFlag(*code);
  if (!flag) return;
  if (*code == KEY_CAPSLOCK) {
    // Caps lock toggles on a press: one press and release when the state should change.
    key(out, *code, 1);
    key(out, *code, 0);
    return;
  }
  // The event's flags, not its type, tell press from release. key() drops the release if the
  // modifier was not down.
  key(out, *code, (event.flags() & flag) ? 1 : 0);
}

void UinputEncoder::mediaKey(const InputEvent& event, EncodedEvents& out) {
  if (event.integerField(EventField::systemDefinedSubtype) != 8) return;
  const int64_t data = event.integerField(EventField::systemDefinedData1);
  // The key sits in bits 16 to 31 and the state in bits 8 to 15: data of 0x00100A00 means key 0x10
  // with state 0x0A, a press. Other states than the two below write nothing.
  const auto code = EvdevKeyTable::mediaKey(uint32_t((data >> 16) & 0xFFFF));
  if (!code) return;
  const int64_t state = (data >> 8) & 0xFF;
  if (state == 0x0A)
    key(out, *code, 1);
  else if (state == 0x0B)
    key(out, *code, 0);
}

// Writes no report, as several raw events may belong to one frame; the caller must end with
// finishFrame().
void UinputEncoder::appendRawEvent(const input_event& raw, bool deviceHasHiResWheel,
                                   bool deviceHasHiResHWheel, EncodedEvents& out) {
  switch (raw.type) {
    case EV_REL:
      if (raw.code == REL_WHEEL || raw.code == REL_HWHEEL) {
        // The same cut as the translator's, and no overflow in the hi-res twin.
        const int32_t notches = EvdevTranslator::clampNotches(raw.value);
        put(out, true, EV_REL, raw.code, notches);
        // The high-resolution twin is made up only for a device that sends none itself; otherwise
        // the same turn would count twice.
        if ((raw.code == REL_WHEEL && !deviceHasHiResWheel) || (raw.code == REL_HWHEEL && !deviceHasHiResHWheel))
          put(out, true, EV_REL, raw.code == REL_WHEEL ? REL_WHEEL_HI_RES : REL_HWHEEL_HI_RES,
              notches * EvdevTranslator::kHiResPerNotch);
        break;
      }
      if (raw.code == REL_WHEEL_HI_RES || raw.code == REL_HWHEEL_HI_RES) {
        constexpr int32_t kMaxHiRes = EvdevTranslator::kMaxNotchesPerFrame * EvdevTranslator::kHiResPerNotch;
        put(out, true, EV_REL, raw.code, std::clamp(raw.value, -kMaxHiRes, kMaxHiRes));
        break;
      }
      put(out, true, EV_REL, raw.code, raw.value);
      break;
    case EV_KEY: {
      // The range check must come before set(), which throws for a code beyond the bitset.
      if (raw.code >= KEY_CNT || !EvdevTranslator::isKeyValue(raw.value)) break;
      const bool pointer = isPointerButton(raw.code);
      // Raw presses and releases keep the same record as encoded ones, so release() and
      // releaseAll() cover both. A repeat changes nothing in it.
      if (raw.value != 2) (pointer ? buttons_ : keys_).set(raw.code, raw.value != 0);
      put(out, pointer, EV_KEY, raw.code, raw.value);
      break;
    }
    default:
      break;  // scan codes, LEDs and the like: the virtual devices announce none
  }
}

void UinputEncoder::finishFrame(EncodedEvents& out) {
  sync(out, true);
  sync(out, false);
}

void UinputEncoder::appendRaw(std::span<const input_event> frame, bool deviceHasHiResWheel,
                              bool deviceHasHiResHWheel, EncodedEvents& out) {
  for (const input_event& raw : frame) appendRawEvent(raw, deviceHasHiResWheel, deviceHasHiResHWheel, out);
  finishFrame(out);
}

void UinputEncoder::appendAnswered(std::span<const input_event> frame, const TranslatedFrame& translated,
                                   std::span<const bool> changed, std::span<const TapVerdict> verdicts,
                                   bool deviceHasHiResWheel, bool deviceHasHiResHWheel, EncodedEvents& out) {
  uint32_t encoded = 0;  // events already written in their changed form
  for (size_t i = 0; i < frame.size() && i < size_t(TranslatedFrame::kMaxRaw); ++i) {
    const uint8_t owner = translated.owner[i];
    // The untranslated test comes first because that marker is no index into verdicts or changed.
    if (owner == TranslatedFrame::kUntranslated || (verdicts[owner] == TapVerdict::pass && !changed[owner])) {
      appendRawEvent(frame[i], deviceHasHiResWheel, deviceHasHiResHWheel, out);
      continue;
    }
    if (verdicts[owner] == TapVerdict::swallow) {
      // A release is never withheld from a button whose press went out: the desktop would keep it
      // held, and the kernel would drop the user's next press of it as a repeat.
      const input_event& raw = frame[i];
      if (raw.type == EV_KEY && raw.value == 0 && raw.code < KEY_CNT && isPointerButton(raw.code) &&
          buttons_.test(raw.code))
        appendRawEvent(raw, deviceHasHiResWheel, deviceHasHiResHWheel, out);
      continue;
    }
    // One event can own several raw ones, such as the REL_X and REL_Y of one motion. It is written
    // once, at the place of the first, and the others are skipped.
    if (encoded & (1u << owner)) continue;
    encoded |= 1u << owner;
    // Closes the raw events gathered so far, so they go out before the changed event and not in
    // one frame with it.
    finishFrame(out);
    encode(translated.events[owner], out);
  }
  finishFrame(out);
}

void UinputEncoder::release(const std::bitset<KEY_CNT>& codes, EncodedEvents& out) {
  // Only codes that are both asked for and recorded as down are let go; the others stay held.
  const std::bitset<KEY_CNT> buttons = buttons_ & codes, keys = keys_ & codes;
  if (buttons.none() && keys.none()) return;
  for (uint16_t code = 0; code < KEY_CNT; ++code) {
    if (buttons.test(code)) put(out, true, EV_KEY, code, 0);
    if (keys.test(code)) put(out, false, EV_KEY, code, 0);
  }
  // Clearing the record means a later keyUp for one of these keys is dropped by key() rather than
  // written twice.
  buttons_ &= ~codes;
  keys_ &= ~codes;
  sync(out, true);
  sync(out, false);
}

void UinputEncoder::releaseAll(EncodedEvents& out) {
  for (uint16_t code = 0; code < KEY_CNT; ++code) {
    if (buttons_.test(code)) put(out, true, EV_KEY, code, 0);
    if (keys_.test(code)) put(out, false, EV_KEY, code, 0);
  }
  // Only the held codes are forgotten; the carried motion and notch remainders stay.
  buttons_.reset();
  keys_.reset();
  sync(out, true);
  sync(out, false);
}

}  // namespace corvane
