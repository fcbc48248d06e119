/*
 * Turns recorded input events into one line of text each. Every line starts with the time, the tap
 * and the type name, and then carries the fields that matter for that kind of event. The list form
 * applies the single form to each event with one shared origin, so the times in a timeline can be
 * compared with each other.
 */
#pragma once
// Posted events as short lines, so tests compare whole timelines at once:
//   "25 hid keyUp k8 f0x100000 s0"   (ms since `origin`, tap, type, key, flags, source state)

#include "platform/sim/SimEventPoster.h"

#include <QString>

#include <cmath>
#include <string>
#include <vector>

namespace corvane::testing {

inline std::string eventTypeName(EventType type) {
  switch (type) {
    case EventType::keyDown:
      return "keyDown";
    case EventType::keyUp:
      return "keyUp";
    case EventType::flagsChanged:
      return "flagsChanged";
    case EventType::systemDefined:
      return "systemDefined";
    case EventType::leftMouseDown:
      return "leftMouseDown";
    case EventType::leftMouseUp:
      return "leftMouseUp";
    case EventType::otherMouseDown:
      return "otherMouseDown";
    case EventType::otherMouseUp:
      return "otherMouseUp";
    case EventType::scrollWheel:
      return "scroll";
    default:
      // A type without a name here still gives a distinct text, built from its number.
      return "type" + std::to_string(uint32_t(type));
  }
}

inline std::string describe(const PostedEvent& posted, double origin) {
  const InputEvent& e = posted.event;
  namespace F = EventField;
  // Rounds to the nearest millisecond, since clock arithmetic in doubles can land just below a
  // whole value: 0.0249999 s prints as 25 where truncation would give 24.
  QString text = QString::asprintf("%lld %s %s", (long long)std::llround((posted.time - origin) * 1000),
                                   posted.location == EventTapLocation::hid ? "hid" : "session",
                                   eventTypeName(e.type()).c_str());
  switch (e.type()) {
    case EventType::keyDown:
    case EventType::keyUp:
    case EventType::flagsChanged:
      text +=
          QString::asprintf(" k%lld f0x%llx s%lld", (long long)e.integerField(F::keyboardEventKeycode),
                            (unsigned long long)e.flags(), (long long)e.integerField(F::eventSourceStateID));
      break;
    case EventType::systemDefined:
      // The first data word is printed in hex and the second in decimal.
      text += QString::asprintf(" f0x%llx sub%lld d1=0x%llx d2=%lld", (unsigned long long)e.flags(),
                                (long long)e.integerField(F::systemDefinedSubtype),
                                (unsigned long long)e.integerField(F::systemDefinedData1),
                                (long long)e.integerField(F::systemDefinedData2));
      break;
    case EventType::scrollWheel:
      // `%g` drops trailing zeros, so a location of (150.0, 20.5) reads "(150,20.5)". It keeps six
      // significant digits.
      text +=
          QString::asprintf(" (%g,%g) p%lld,%lld fp%lld,%lld c%lld ph%lld", e.location().x(),
                            e.location().y(), (long long)e.integerField(F::scrollWheelEventPointDeltaAxis1),
                            (long long)e.integerField(F::scrollWheelEventPointDeltaAxis2),
                            (long long)e.integerField(F::scrollWheelEventFixedPtDeltaAxis1),
                            (long long)e.integerField(F::scrollWheelEventFixedPtDeltaAxis2),
                            (long long)e.integerField(F::scrollWheelEventIsContinuous),
                            (long long)e.integerField(F::scrollWheelEventScrollPhase));
      break;
    default:
      // Covers the mouse buttons and also any type without a case of its own. Button 3 pressed
      // once at (5, 6) at the origin on the hid tap reads "0 hid otherMouseDown (5,6) b3 c1".
      text += QString::asprintf(" (%g,%g) b%lld c%lld", e.location().x(), e.location().y(),
                                (long long)e.integerField(F::mouseEventButtonNumber),
                                (long long)e.integerField(F::mouseEventClickState));
      break;
  }
  return text.toStdString();
}

// Keeps the order of the input, and an empty list gives an empty result.
inline std::vector<std::string> describe(const std::vector<PostedEvent>& events, double origin) {
  std::vector<std::string> lines;
  for (const PostedEvent& e : events) lines.push_back(describe(e, origin));
  return lines;
}

}  // namespace corvane::testing
