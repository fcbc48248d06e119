/*
 * Translates modifier sets between the platform's event flags and the compact stored bits, one key
 * at a time because the two layouts are separate. Shift with command becomes 1 + 8 = 9, and
 * eventFlags() turns 9 back into those two flags.
 */
#include "model/EventModifiers.h"

#include "model/JsonCoding.h"
#include "platform/InputEvent.h"

namespace corvane {

EventModifiers EventModifiers::fromCGEventFlags(uint64_t flags) {
  EventModifiers result;
  if (flags & EventFlags::shift) result.insert(shift);
  if (flags & EventFlags::control) result.insert(control);
  if (flags & EventFlags::option) result.insert(option);
  if (flags & EventFlags::command) result.insert(command);
  return result;
}

uint64_t EventModifiers::eventFlags() const {
  uint64_t flags = 0;
  if (contains(shift)) flags |= EventFlags::shift;
  if (contains(control)) flags |= EventFlags::control;
  if (contains(option)) flags |= EventFlags::option;
  if (contains(command)) flags |= EventFlags::command;
  return flags;
}

QJsonValue EventModifiers::toJson() const {
  return json::fromUnsigned(rawValue_);
}

DecodeResult<EventModifiers> EventModifiers::fromJson(const QJsonValue& value) {
  auto raw = json::asInteger<uint64_t>(value, u"modifiers");
  if (!raw) return raw.error();
  // No masking: a stored 17 stays 17, though eventFlags() takes only shift from it.
  return EventModifiers(*raw);
}

}  // namespace corvane
