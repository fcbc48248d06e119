// The tables between the kernel's input events and InputEvents: the positional
// key table, reading frames, and writing events for the virtual devices.
#include "platform/linux/input/EvdevKeyTable.h"
#include "platform/linux/input/EvdevTranslator.h"
#include "platform/linux/input/UinputEncoder.h"
#include "support/EvdevEvent.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace corvane;
using corvane::test::ev;
namespace F = EventField;

namespace {

// Feeds one translator frame after frame, so held buttons, modifiers and wheel rests carry over
// between reads as they would for a real device. A test that needs a fresh state makes a new
// Reader.
struct Reader {
  EvdevTranslator translator;
  EvdevDeviceState device{7, true, true};
  TranslatedFrame frame;

  // Position (5, 6) and time 99 are fixed so that a test can recognise them in the events. The
  // result refers to the one `frame` member, which the next read fills again: check a frame before
  // reading another.
  const TranslatedFrame& read(std::initializer_list<input_event> events) {
    std::vector<input_event> raw(events);
    translator.translate(raw, device, QPointF(5, 6), 99, frame);
    return frame;
  }
};

// The kernel events as (type, code, value) triples, SYN_REPORTs included.
struct Triple {
  // The kernel's input_event also holds a time and has no operator==; leaving the time out lets
  // whole output lists be compared with EXPECT_EQ.
  uint16_t type, code;
  int32_t value;
  friend bool operator==(const Triple&, const Triple&) = default;
};
std::vector<Triple> triples(std::span<const input_event> events) {
  std::vector<Triple> out;
  for (const input_event& e : events) out.push_back({e.type, e.code, e.value});
  return out;
}
// The end of a kernel frame. Expected lists spell it out, so a missing, extra or misplaced report
// fails the comparison just as a wrong key does.
constexpr Triple kSyn{EV_SYN, SYN_REPORT, 0};

// Adds up one axis over all frames in `events`. The type is checked along with the code because
// code numbers repeat between types: 8 is REL_WHEEL under EV_REL but KEY_7 under EV_KEY.
int64_t sum(std::span<const input_event> events, uint16_t code) {
  int64_t total = 0;
  for (const input_event& e : events)
    if (e.type == EV_REL && e.code == code) total += e.value;
  return total;
}

}  // namespace

TEST(EvdevKeyTable, MapsPositionsBothWaysAndNamesModifiers) {
  struct Case {
    uint16_t linux, virtualKey;
  } cases[] = {
      {KEY_A, 0},       {KEY_Z, 6},       {KEY_Q, 12},     {KEY_1, 18},      {KEY_ENTER, 36},
      {KEY_ESC, 53},    {KEY_F1, 122},    {KEY_F12, 111},  {KEY_LEFT, 123},  {KEY_UP, 126},
      {KEY_KP0, 82},    {KEY_KP9, 92},    {KEY_LEFTMETA, 55}, {KEY_RIGHTCTRL, 62}, {KEY_102ND, 10},
  };
  // Each row is looked up in both directions, so two kernel keys that share a virtual code would
  // fail on the way back. Code 0 is a real key, KEY_A, and must not be mistaken for a miss.
  for (const Case& c : cases) {
    EXPECT_EQ(EvdevKeyTable::virtualKeyCode(c.linux), c.virtualKey) << c.linux;
    EXPECT_EQ(EvdevKeyTable::linuxKeyCode(c.virtualKey), c.linux) << c.virtualKey;
  }
  EXPECT_FALSE(EvdevKeyTable::virtualKeyCode(KEY_POWER));
  EXPECT_FALSE(EvdevKeyTable::virtualKeyCode(BTN_LEFT));
  EXPECT_FALSE(EvdevKeyTable::linuxKeyCode(63));  // fn has no kernel key
  EXPECT_FALSE(EvdevKeyTable::linuxKeyCode(0xFFFF));
  EXPECT_EQ(EvdevKeyTable::modifierFlag(KEY_RIGHTALT), EventFlags::option);
  EXPECT_EQ(EvdevKeyTable::modifierFlag(KEY_LEFTMETA), EventFlags::command);
  EXPECT_EQ(EvdevKeyTable::modifierFlag(KEY_CAPSLOCK), EventFlags::alphaShift);
  EXPECT_EQ(EvdevKeyTable::modifierFlag(KEY_A), 0u);
  // Media keys have numbers of their own, apart from the virtual key codes: 16 is play/pause here,
  // and the same 16 goes into the upper half of systemDefinedData1 in the encoder's media key
  // test.
  EXPECT_EQ(EvdevKeyTable::mediaKey(16), KEY_PLAYPAUSE);
  EXPECT_EQ(EvdevKeyTable::mediaKey(3), KEY_BRIGHTNESSDOWN);
  EXPECT_FALSE(EvdevKeyTable::mediaKey(99));
}

TEST(EvdevTranslator, MovesBecomeMovesOrDragsOfTheHeldButton) {
  Reader r;
  const TranslatedFrame& move = r.read({ev(EV_REL, REL_X, 3), ev(EV_REL, REL_Y, -2)});
  // The kernel reports each axis as a separate event; the two of one frame must join into a single
  // move that carries both deltas.
  ASSERT_EQ(move.count, 1);
  EXPECT_EQ(move.events[0].type(), EventType::mouseMoved);
  EXPECT_EQ(move.events[0].integerField(F::mouseEventDeltaX), 3);
  EXPECT_EQ(move.events[0].integerField(F::mouseEventDeltaY), -2);
  EXPECT_EQ(move.events[0].location(), QPointF(5, 6));
  EXPECT_EQ(move.events[0].timestamp(), 99u);
  EXPECT_EQ(move.events[0].sourceDeviceId(), 7u);

  struct Case {
    uint16_t button;
    EventType down, drag, up;
    // In these rows the number is the code's distance from BTN_LEFT (0x110): BTN_SIDE, 0x113,
    // gives 3 and BTN_TASK, 0x117, gives 7.
    int64_t number;
  } cases[] = {
      {BTN_LEFT, EventType::leftMouseDown, EventType::leftMouseDragged, EventType::leftMouseUp, 0},
      {BTN_RIGHT, EventType::rightMouseDown, EventType::rightMouseDragged, EventType::rightMouseUp, 1},
      {BTN_MIDDLE, EventType::otherMouseDown, EventType::otherMouseDragged, EventType::otherMouseUp, 2},
      {BTN_SIDE, EventType::otherMouseDown, EventType::otherMouseDragged, EventType::otherMouseUp, 3},
      {BTN_TASK, EventType::otherMouseDown, EventType::otherMouseDragged, EventType::otherMouseUp, 7},
  };
  for (const Case& c : cases) {
    const TranslatedFrame& down = r.read({ev(EV_MSC, MSC_SCAN, 1), ev(EV_KEY, c.button, 1)});
    ASSERT_EQ(down.count, 1) << c.number;
    EXPECT_EQ(down.events[0].type(), c.down);
    EXPECT_EQ(down.events[0].integerField(F::mouseEventButtonNumber), c.number);
    // `owner` is indexed by kernel event, not by translated event: entry 0 stands for the scan
    // code, entry 1 for the button press, and the value is the index in `events` of what it
    // became.
    EXPECT_EQ(down.owner[0], TranslatedFrame::kUntranslated);  // the scan code rides along
    EXPECT_EQ(down.owner[1], 0);
    // The release frame moves too: the move comes first, still a drag.
    const TranslatedFrame& up = r.read({ev(EV_KEY, c.button, 0), ev(EV_REL, REL_X, 1)});
    ASSERT_EQ(up.count, 2);
    EXPECT_EQ(up.events[0].type(), c.drag);
    EXPECT_EQ(up.events[0].integerField(F::mouseEventButtonNumber), c.number);
    EXPECT_EQ(up.events[1].type(), c.up);
    // The kernel sent the release first and the move second, but the translated events come the
    // other way round, so the owners cross. With the release first, no button would be held at the
    // move and it could not be a drag.
    EXPECT_EQ(up.owner[0], 1);
    EXPECT_EQ(up.owner[1], 0);
    // The next row uses the same translator: a button left held here would show up in the type of
    // its drag.
    EXPECT_EQ(r.translator.heldButtons(), 0u);
  }
  // A button the engine does not number stays untranslated.
  EXPECT_EQ(r.read({ev(EV_KEY, BTN_0, 1)}).count, 0);
}

TEST(EvdevTranslator, WheelTakesHiResAndCarriesPartialNotchesAsPoints) {
  Reader r;
  // A hi-res wheel: one notch sends 120 hi-res units and the legacy 1 in one frame.
  const TranslatedFrame& notch = r.read({ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)});
  ASSERT_EQ(notch.count, 1);
  const InputEvent& e = notch.events[0];
  EXPECT_EQ(e.type(), EventType::scrollWheel);
  // One notch in its three measures: 1 whole line, the same as 16.16 fixed point (65536 is 1.0),
  // and 40 points. The legacy 1 and the hi-res 120 describe the same turn, so counting both would
  // give 2 lines.
  EXPECT_EQ(e.integerField(F::scrollWheelEventDeltaAxis1), 1);
  EXPECT_EQ(e.integerField(F::scrollWheelEventFixedPtDeltaAxis1), 65536);
  EXPECT_EQ(e.integerField(F::scrollWheelEventPointDeltaAxis1), 40);
  EXPECT_EQ(e.integerField(F::scrollWheelEventIsContinuous), 0);
  EXPECT_EQ(notch.owner[0], 0);  // the legacy twin belongs to the same event
  EXPECT_EQ(notch.owner[1], 0);

  // Quarter notches scroll by points only; their rests add up to the notch.
  int64_t points = 0;
  // Each -30 is a quarter of 120: -16384 in fixed point and 10 points down, four of which make the
  // -40 checked below. The whole-line delta stays 0 even on the fourth part, when the notch is
  // complete.
  for (int i = 0; i < 4; ++i) {
    const TranslatedFrame& part = r.read({ev(EV_REL, REL_WHEEL_HI_RES, -30)});
    ASSERT_EQ(part.count, 1);
    EXPECT_EQ(part.events[0].integerField(F::scrollWheelEventDeltaAxis1), 0);
    EXPECT_EQ(part.events[0].integerField(F::scrollWheelEventFixedPtDeltaAxis1), -16384);
    points += part.events[0].integerField(F::scrollWheelEventPointDeltaAxis1);
  }
  EXPECT_EQ(points, -40);

  // Right on the kernel's horizontal wheel is left-negative in events.
  const TranslatedFrame& right = r.read({ev(EV_REL, REL_HWHEEL, 1), ev(EV_REL, REL_HWHEEL_HI_RES, 120)});
  // Only the horizontal axis changes sign: the kernel's +120 becomes -1 line and -40 points, while
  // the vertical notch above kept its sign.
  EXPECT_EQ(right.events[0].integerField(F::scrollWheelEventDeltaAxis2), -1);
  EXPECT_EQ(right.events[0].integerField(F::scrollWheelEventPointDeltaAxis2), -40);

  // A legacy wheel counts whole notches.
  r.device.hiResWheel = false;
  // Without a hi-res wheel, REL_WHEEL is the only source, so it must be counted here and not
  // skipped as a twin: -2 notches at 40 points each give -80.
  const TranslatedFrame& legacy = r.read({ev(EV_REL, REL_WHEEL, -2)});
  EXPECT_EQ(legacy.events[0].integerField(F::scrollWheelEventDeltaAxis1), -2);
  EXPECT_EQ(legacy.events[0].integerField(F::scrollWheelEventPointDeltaAxis1), -80);
}

// What a broken or hostile device sends: a wheel that turns billions of notches in one frame,
// and key values that are neither press, release nor repeat.
TEST(EvdevTranslator, HugeWheelValuesAreCutAndImpossibleKeyValuesIgnored) {
  constexpr int kMax = EvdevTranslator::kMaxNotchesPerFrame;
  struct Case {
    const char* name;
    bool hiRes;
    std::vector<input_event> frame;
    // The expected whole notches. It is 64 bits wide because the checks below multiply it by
    // 65536, which could pass the 32-bit range for a large limit.
    int64_t lines;
  };
  const Case cases[] = {
      {"legacy, largest", false, {ev(EV_REL, REL_WHEEL, INT32_MAX)}, kMax},
      {"legacy, smallest", false, {ev(EV_REL, REL_WHEEL, INT32_MIN)}, -kMax},
      {"legacy, summed past the largest", false, {ev(EV_REL, REL_WHEEL, INT32_MAX), ev(EV_REL, REL_WHEEL, INT32_MAX)}, kMax},
      {"hi-res, largest", true, {ev(EV_REL, REL_WHEEL_HI_RES, INT32_MAX)}, kMax},
      {"hi-res, smallest", true, {ev(EV_REL, REL_WHEEL_HI_RES, INT32_MIN)}, -kMax},
      {"a real fast spin", false, {ev(EV_REL, REL_WHEEL, 5)}, 5},
  };
  // Every row gets a new Reader, so that no wheel rest from an earlier row changes the result.
  // Lines, points and fixed point must all agree with the cut number of notches; cutting just one
  // of them would let the others through at full size.
  for (const Case& c : cases) {
    Reader r;
    r.device.hiResWheel = c.hiRes;
    std::vector<input_event> frame = c.frame;
    r.translator.translate(frame, r.device, QPointF(5, 6), 99, r.frame);
    ASSERT_EQ(r.frame.count, 1) << c.name;
    const InputEvent& e = r.frame.events[0];
    EXPECT_EQ(e.integerField(F::scrollWheelEventDeltaAxis1), c.lines) << c.name;
    EXPECT_EQ(e.integerField(F::scrollWheelEventPointDeltaAxis1), c.lines * EvdevTranslator::kPointsPerNotch) << c.name;
    EXPECT_EQ(e.integerField(F::scrollWheelEventFixedPtDeltaAxis1), c.lines * 65536) << c.name;
  }

  Reader r;
  // Valid key values are 0 for release, 1 for press and 2 for repeat; -1 and 3 lie just outside. A
  // button, a plain key and a modifier are each tried, and the held state is checked too: a press
  // wrongly remembered would turn later moves into drags or add Shift to every later event.
  for (int32_t value : {-1, 3, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(r.read({ev(EV_KEY, BTN_LEFT, value)}).count, 0) << value;
    EXPECT_EQ(r.translator.heldButtons(), 0u) << value;
    EXPECT_EQ(r.read({ev(EV_KEY, KEY_A, value)}).count, 0) << value;
    EXPECT_EQ(r.read({ev(EV_KEY, KEY_LEFTSHIFT, value)}).count, 0) << value;
    EXPECT_EQ(r.translator.modifierFlags(), 0u) << value;
  }
  // A real press still follows.
  EXPECT_EQ(r.read({ev(EV_KEY, BTN_LEFT, 1)}).events[0].type(), EventType::leftMouseDown);
}

TEST(EvdevTranslator, KeysUseTheTableAndModifiersReachMouseEvents) {
  Reader r;
  const TranslatedFrame& shift = r.read({ev(EV_KEY, KEY_LEFTSHIFT, 1)});
  ASSERT_EQ(shift.count, 1);
  // A modifier reports a change of flags instead of a key down, and the flags already include the
  // modifier just pressed.
  EXPECT_EQ(shift.events[0].type(), EventType::flagsChanged);
  EXPECT_EQ(shift.events[0].integerField(F::keyboardEventKeycode), 56);
  EXPECT_EQ(shift.events[0].flags(), EventFlags::shift);
  r.read({ev(EV_KEY, KEY_RIGHTMETA, 1)});

  const TranslatedFrame& a = r.read({ev(EV_KEY, KEY_A, 1)});
  EXPECT_EQ(a.events[0].type(), EventType::keyDown);
  EXPECT_EQ(a.events[0].integerField(F::keyboardEventKeycode), 0);
  EXPECT_EQ(a.events[0].flags(), EventFlags::shift | EventFlags::command);
  // Value 2 is the kernel's repeat. It is a key down like the first press, told apart only by the
  // autorepeat field.
  const TranslatedFrame& repeat = r.read({ev(EV_KEY, KEY_A, 2)});
  EXPECT_EQ(repeat.events[0].type(), EventType::keyDown);
  EXPECT_EQ(repeat.events[0].integerField(F::keyboardEventAutorepeat), 1);

  // The mouse button comes from the same translator as the keys, which is how a click knows that
  // Shift and Command are held.
  const TranslatedFrame& click = r.read({ev(EV_KEY, BTN_EXTRA, 1)});
  EXPECT_EQ(click.events[0].flags(), EventFlags::shift | EventFlags::command);

  r.read({ev(EV_KEY, KEY_LEFTSHIFT, 0)});
  r.read({ev(EV_KEY, KEY_RIGHTMETA, 0)});
  r.read({ev(EV_KEY, KEY_CAPSLOCK, 1)});
  r.read({ev(EV_KEY, KEY_CAPSLOCK, 0)});
  // Shift and Command went with their releases, but Caps Lock is a toggle: its press sets the flag
  // and its release leaves it on.
  EXPECT_EQ(r.translator.modifierFlags(), EventFlags::alphaShift);
  EXPECT_EQ(r.read({ev(EV_KEY, KEY_F1, 0)}).events[0].type(), EventType::keyUp);
  // Keys the table lacks stay untranslated and pass as they are.
  EXPECT_EQ(r.read({ev(EV_KEY, KEY_POWER, 1)}).count, 0);
}

TEST(UinputEncoder, PointerEventsBecomeKernelEvents) {
  // One encoder serves all rows, and `out.clear()` empties only the output. Rests of pixels and
  // held buttons stay in the encoder, so the order of the rows counts: the half pixel left by
  // "move" is still there after the last row.
  UinputEncoder encoder;
  EncodedEvents out;
  struct Case {
    const char* name;
    InputEvent event;
    std::vector<Triple> pointer;
  };
  InputEvent move(EventType::mouseMoved);
  move.setDoubleField(F::mouseEventDeltaX, 2.5);
  move.setDoubleField(F::mouseEventDeltaY, -1);
  InputEvent back(EventType::otherMouseDown);
  back.setIntegerField(F::mouseEventButtonNumber, 3);
  InputEvent doubleClick(EventType::leftMouseDown);
  // Kernel events have no click count. A press with click state 2 therefore has to be written as
  // press, release, press, each in its own frame, and the button stays down after the last one.
  doubleClick.setIntegerField(F::mouseEventClickState, 2);
  InputEvent lineUp(EventType::scrollWheel);
  lineUp.setIntegerField(F::scrollWheelEventDeltaAxis1, 1);
  InputEvent pixelsLeft(EventType::scrollWheel);
  pixelsLeft.setIntegerField(F::scrollWheelEventIsContinuous, 1);
  pixelsLeft.setIntegerField(F::scrollWheelEventPointDeltaAxis2, 10);
  // 10 points of the 40 in a notch are 10 * 120 / 40 = 30 hi-res units, negative because the
  // horizontal axis is mirrored. That is less than a whole notch, so no legacy REL_HWHEEL goes
  // with it.
  pixelsLeft.setIntegerField(F::scrollWheelEventFixedPtDeltaAxis2, 10 * 65536);
  InputEvent ended(EventType::scrollWheel);
  ended.setIntegerField(F::scrollWheelEventIsContinuous, 1);
  // A phase change without any movement writes nothing at all, not even an empty SYN_REPORT.
  ended.setIntegerField(F::scrollWheelEventScrollPhase, 4);
  InputEvent unnumbered(EventType::otherMouseDown);
  unnumbered.setIntegerField(F::mouseEventButtonNumber, 12);

  const Case cases[] = {
      {"move", move, {{EV_REL, REL_X, 2}, {EV_REL, REL_Y, -1}, kSyn}},
      {"back", back, {{EV_KEY, BTN_SIDE, 1}, kSyn}},
      {"double click",
       doubleClick,
       {{EV_KEY, BTN_LEFT, 1}, kSyn, {EV_KEY, BTN_LEFT, 0}, kSyn, {EV_KEY, BTN_LEFT, 1}, kSyn}},
      {"line", lineUp, {{EV_REL, REL_WHEEL_HI_RES, 120}, {EV_REL, REL_WHEEL, 1}, kSyn}},
      {"pixels left", pixelsLeft, {{EV_REL, REL_HWHEEL_HI_RES, -30}, kSyn}},
      {"phase end", ended, {}},
      {"button 12", unnumbered, {}},
  };
  for (const Case& c : cases) {
    out.clear();
    encoder.encode(c.event, out);
    EXPECT_EQ(triples(out.pointerEvents()), c.pointer) << c.name;
    EXPECT_EQ(out.keyboardCount, 0) << c.name;
  }
  // The half pixel of the first move is carried into the next.
  out.clear();
  encoder.encode(move, out);
  EXPECT_EQ(triples(out.pointerEvents()), (std::vector<Triple>{{EV_REL, REL_X, 3}, {EV_REL, REL_Y, -1}, kSyn}));
}

TEST(UinputEncoder, SmoothPixelsSumToWholeNotchesWithTheLegacyNotchBeside) {
  UinputEncoder encoder;
  EncodedEvents out;
  // 40 points in uneven frames, as a smoother sends one notch: whole points,
  // and a fixed-point value that also holds the rest it carries.
  const double frames[] = {7.3, 9.9, 8.15, 6.05, 4.4, 2.7, 1.5};
  double total = 0, rest = 0;
  // The whole points sent are 7, 10, 8, 6, 4, 3 and 2, together 40. The fixed-point values repeat
  // the rest carried from the frame before and add up to 42.55, so an encoder that summed those
  // would send about 127 hi-res units instead of 120. The 1e-7 keeps a last 2.0 that floating
  // point made slightly smaller from being cut to 1.
  for (double pixels : frames) {
    const double carried = pixels + rest;
    const int64_t points = int64_t(carried + 1e-7);
    rest = carried - double(points);
    InputEvent event(EventType::scrollWheel);
    event.setIntegerField(F::scrollWheelEventIsContinuous, 1);
    event.setIntegerField(F::scrollWheelEventFixedPtDeltaAxis1, int64_t(std::lround(carried * 65536)));
    event.setIntegerField(F::scrollWheelEventPointDeltaAxis1, points);
    encoder.encode(event, out);
    total += pixels;
  }
  // Guards the test's own numbers: if the frames are edited and no longer make one notch, this
  // fails first. `out` is never cleared in the loop, so the sums cover all seven frames.
  ASSERT_NEAR(total, 40.0, 1e-9);
  EXPECT_EQ(sum(out.pointerEvents(), REL_WHEEL_HI_RES), 120);
  EXPECT_EQ(sum(out.pointerEvents(), REL_WHEEL), 1);
  // Every frame that has a legacy notch has its hi-res value too.
  bool hiRes = false;
  // The flag is reset at each SYN_REPORT, so the hi-res value must be in the same frame as the
  // legacy notch and also come before it.
  for (const input_event& e : out.pointerEvents()) {
    if (e.type == EV_SYN) hiRes = false;
    if (e.type == EV_REL && e.code == REL_WHEEL_HI_RES) hiRes = true;
    if (e.type == EV_REL && e.code == REL_WHEEL) {
      EXPECT_TRUE(hiRes);
    }
  }
}

TEST(UinputEncoder, KeysCarryTheirModifiersAroundThemAndMediaKeysPress) {
  UinputEncoder encoder;
  EncodedEvents out;
  InputEvent copy(EventType::keyDown, {}, EventFlags::command | EventFlags::shift);
  copy.setIntegerField(F::keyboardEventKeycode, 8);  // C
  encoder.encode(copy, out);
  // The modifiers go down in a frame before the key and up in one after it, in reverse order, so
  // whoever reads the device sees C pressed while both are held. C itself gets no release here.
  EXPECT_EQ(triples(out.keyboardEvents()),
            (std::vector<Triple>{{EV_KEY, KEY_LEFTSHIFT, 1},
                                 {EV_KEY, KEY_LEFTMETA, 1},
                                 kSyn,
                                 {EV_KEY, KEY_C, 1},
                                 kSyn,
                                 {EV_KEY, KEY_LEFTMETA, 0},
                                 {EV_KEY, KEY_LEFTSHIFT, 0},
                                 kSyn}));
  EXPECT_TRUE(encoder.holdsAnything());  // C until its release

  // A modifier already held (a flags-changed press) is not pressed again nor let go.
  out.clear();
  InputEvent control(EventType::flagsChanged, {}, EventFlags::control);
  control.setIntegerField(F::keyboardEventKeycode, 59);
  encoder.encode(control, out);
  // The numericPad flag stands for no key that could be pressed, so it must add nothing around the
  // arrow.
  InputEvent left(EventType::keyDown, {}, EventFlags::control | EventFlags::numericPad);
  left.setIntegerField(F::keyboardEventKeycode, 123);
  encoder.encode(left, out);
  EXPECT_EQ(triples(out.keyboardEvents()),
            (std::vector<Triple>{{EV_KEY, KEY_LEFTCTRL, 1}, kSyn, {EV_KEY, KEY_LEFT, 1}, kSyn}));

  out.clear();
  InputEvent play(EventType::systemDefined, {}, 0xA00);
  play.setIntegerField(F::systemDefinedSubtype, 8);
  // The upper half of data1 is the media key, 16 for play/pause; the lower half tells the press,
  // 0xA00, from the release, 0xB00.
  play.setIntegerField(F::systemDefinedData1, (16 << 16) | 0xA00);
  encoder.encode(play, out);
  play.setIntegerField(F::systemDefinedData1, (16 << 16) | 0xB00);
  encoder.encode(play, out);
  EXPECT_EQ(triples(out.keyboardEvents()),
            (std::vector<Triple>{{EV_KEY, KEY_PLAYPAUSE, 1}, kSyn, {EV_KEY, KEY_PLAYPAUSE, 0}, kSyn}));

  // Letting go releases what is still held: C, the control key and the left arrow.
  out.clear();
  // All releases share one frame, in rising key code (29, 46, 105) and not in the order pressed.
  // Play/pause is absent because its release was already sent.
  encoder.releaseAll(out);
  EXPECT_EQ(triples(out.keyboardEvents()),
            (std::vector<Triple>{
                {EV_KEY, KEY_LEFTCTRL, 0}, {EV_KEY, KEY_C, 0}, {EV_KEY, KEY_LEFT, 0}, kSyn}));
  EXPECT_FALSE(encoder.holdsAnything());
}

TEST(UinputEncoder, RawFramesSplitBetweenTheDevicesAndLegacyWheelsGainHiRes) {
  UinputEncoder encoder;
  EncodedEvents out;
  const input_event frame[] = {ev(EV_MSC, MSC_SCAN, 90001), ev(EV_KEY, BTN_SIDE, 1), ev(EV_REL, REL_X, 4),
                               ev(EV_REL, REL_WHEEL, -1), ev(EV_KEY, KEY_VOLUMEUP, 1)};
  // Both devices get a SYN_REPORT of their own, though the frame passed in has none, and the scan
  // code goes to neither. The wheel step of -1 gains -120 hi-res units right after it.
  encoder.appendRaw(frame, false, false, out);
  EXPECT_EQ(triples(out.pointerEvents()),
            (std::vector<Triple>{{EV_KEY, BTN_SIDE, 1},
                                 {EV_REL, REL_X, 4},
                                 {EV_REL, REL_WHEEL, -1},
                                 {EV_REL, REL_WHEEL_HI_RES, -120},
                                 kSyn}));
  EXPECT_EQ(triples(out.keyboardEvents()), (std::vector<Triple>{{EV_KEY, KEY_VOLUMEUP, 1}, kSyn}));
  // A hi-res device's frame goes out as it came.
  out.clear();
  const input_event hiRes[] = {ev(EV_REL, REL_WHEEL, 1), ev(EV_REL, REL_WHEEL_HI_RES, 120)};
  encoder.appendRaw(hiRes, true, true, out);
  EXPECT_EQ(triples(out.pointerEvents()),
            (std::vector<Triple>{{EV_REL, REL_WHEEL, 1}, {EV_REL, REL_WHEEL_HI_RES, 120}, kSyn}));
  // Passed on as they came, a broken device's values are cut the same way, without overflow,
  // and impossible key values go nowhere.
  out.clear();
  const input_event broken[] = {ev(EV_REL, REL_WHEEL, INT32_MAX), ev(EV_REL, REL_HWHEEL, INT32_MIN),
                                ev(EV_KEY, BTN_EXTRA, -1), ev(EV_KEY, KEY_A, -1)};
  // The limit has to be applied before the multiplication by 120, since INT32_MAX * 120 does not
  // fit in 32 bits. The hi-res axis has the matching limit of kMax * 120 units.
  encoder.appendRaw(broken, false, false, out);
  constexpr int kMax = EvdevTranslator::kMaxNotchesPerFrame;
  EXPECT_EQ(triples(out.pointerEvents()), (std::vector<Triple>{{EV_REL, REL_WHEEL, kMax},
                                                               {EV_REL, REL_WHEEL_HI_RES, kMax * 120},
                                                               {EV_REL, REL_HWHEEL, -kMax},
                                                               {EV_REL, REL_HWHEEL_HI_RES, -kMax * 120},
                                                               kSyn}));
  EXPECT_TRUE(out.keyboardEvents().empty());
  out.clear();
  const input_event brokenHiRes[] = {ev(EV_REL, REL_WHEEL_HI_RES, INT32_MIN)};
  encoder.appendRaw(brokenHiRes, true, true, out);
  EXPECT_EQ(triples(out.pointerEvents()), (std::vector<Triple>{{EV_REL, REL_WHEEL_HI_RES, -kMax * 120}, kSyn}));
  // The button and key passed on are released when everything is let go.
  out.clear();
  // The release list also shows what was never counted as held: BTN_EXTRA and KEY_A came with the
  // value -1 and are not in it.
  encoder.releaseAll(out);
  EXPECT_EQ(triples(out.pointerEvents()), (std::vector<Triple>{{EV_KEY, BTN_SIDE, 0}, kSyn}));
  EXPECT_EQ(triples(out.keyboardEvents()), (std::vector<Triple>{{EV_KEY, KEY_VOLUMEUP, 0}, kSyn}));
}
