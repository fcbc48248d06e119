#pragma once

#include "model/DecodeResult.h"

#include <QHashFunctions>
#include <QJsonValue>

#include <cstdint>

namespace corvane {

// A set of modifier keys in the compact layout of button events and function
// keys: shift 1, control 2, option 4, command 8. Other bits are kept as stored.
class EventModifiers {
 public:
  static const EventModifiers shift;
  static const EventModifiers control;
  static const EventModifiers option;
  static const EventModifiers command;

  constexpr EventModifiers() = default;
  constexpr explicit EventModifiers(uint64_t rawValue) : rawValue_(rawValue) {}

  // Shift, control, option and command from event-flag bits; every other flag is ignored.
  static EventModifiers fromCGEventFlags(uint64_t flags);
  // The event-flag bits of shift, control, option and command; other bits add nothing.
  uint64_t eventFlags() const;

  constexpr uint64_t rawValue() const { return rawValue_; }
  constexpr bool isEmpty() const { return rawValue_ == 0; }
  constexpr bool contains(EventModifiers other) const {
    return (rawValue_ & other.rawValue_) == other.rawValue_;
  }
  constexpr void insert(EventModifiers other) { rawValue_ |= other.rawValue_; }
  constexpr void remove(EventModifiers other) { rawValue_ &= ~other.rawValue_; }

  constexpr EventModifiers operator|(EventModifiers other) const {
    return EventModifiers(rawValue_ | other.rawValue_);
  }
  constexpr EventModifiers operator&(EventModifiers other) const {
    return EventModifiers(rawValue_ & other.rawValue_);
  }
  constexpr EventModifiers& operator|=(EventModifiers other) {
    rawValue_ |= other.rawValue_;
    return *this;
  }
  friend constexpr bool operator==(EventModifiers, EventModifiers) = default;

  // The bare number.
  QJsonValue toJson() const;
  static DecodeResult<EventModifiers> fromJson(const QJsonValue& value);

 private:
  uint64_t rawValue_ = 0;
};

inline constexpr EventModifiers EventModifiers::shift{1};
inline constexpr EventModifiers EventModifiers::control{2};
inline constexpr EventModifiers EventModifiers::option{4};
inline constexpr EventModifiers EventModifiers::command{8};

inline size_t qHash(EventModifiers modifiers, size_t seed = 0) noexcept {
  return ::qHash(static_cast<quint64>(modifiers.rawValue()), seed);
}

}  // namespace corvane
