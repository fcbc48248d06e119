#pragma once
// A tapped or posted input event as a plain value (no heap), keeping the original
// event numbering: event types, field numbers, flag bits and virtual key codes, so
// every table of the engine carries over unchanged. Only a real backend translates.

#include <QPointF>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace corvane {

enum class EventType : uint32_t {
  null = 0,
  leftMouseDown = 1,
  leftMouseUp = 2,
  rightMouseDown = 3,
  rightMouseUp = 4,
  mouseMoved = 5,
  leftMouseDragged = 6,
  rightMouseDragged = 7,
  keyDown = 10,
  keyUp = 11,
  flagsChanged = 12,
  systemDefined = 14,  // media and brightness keys
  scrollWheel = 22,
  tabletPointer = 23,
  tabletProximity = 24,
  otherMouseDown = 25,
  otherMouseUp = 26,
  otherMouseDragged = 27,
  tapDisabledByTimeout = 0xFFFFFFFE,
  tapDisabledByUserInput = 0xFFFFFFFF,
};

// Event field numbers.
namespace EventField {
constexpr uint32_t mouseEventNumber = 0;
constexpr uint32_t mouseEventClickState = 1;
constexpr uint32_t mouseEventPressure = 2;
constexpr uint32_t mouseEventButtonNumber = 3;
constexpr uint32_t mouseEventDeltaX = 4;
constexpr uint32_t mouseEventDeltaY = 5;
constexpr uint32_t mouseEventInstantMouser = 6;
constexpr uint32_t mouseEventSubtype = 7;
constexpr uint32_t keyboardEventAutorepeat = 8;
constexpr uint32_t keyboardEventKeycode = 9;
constexpr uint32_t keyboardEventKeyboardType = 10;
constexpr uint32_t scrollWheelEventDeltaAxis1 = 11;
constexpr uint32_t scrollWheelEventDeltaAxis2 = 12;
constexpr uint32_t scrollWheelEventDeltaAxis3 = 13;
constexpr uint32_t eventTargetUnixProcessID = 40;
constexpr uint32_t eventSourceUnixProcessID = 41;
constexpr uint32_t eventSourceUserData = 42;
constexpr uint32_t eventSourceStateID = 45;
constexpr uint32_t scrollWheelEventIsContinuous = 88;
constexpr uint32_t scrollWheelEventFixedPtDeltaAxis1 = 93;
constexpr uint32_t scrollWheelEventFixedPtDeltaAxis2 = 94;
constexpr uint32_t scrollWheelEventFixedPtDeltaAxis3 = 95;
constexpr uint32_t scrollWheelEventPointDeltaAxis1 = 96;
constexpr uint32_t scrollWheelEventPointDeltaAxis2 = 97;
constexpr uint32_t scrollWheelEventPointDeltaAxis3 = 98;
constexpr uint32_t scrollWheelEventScrollPhase = 99;
constexpr uint32_t scrollWheelEventScrollCount = 100;
constexpr uint32_t scrollWheelEventMomentumPhase = 123;
// Carried by system-defined events (media keys): their subtype and two data words.
constexpr uint32_t systemDefinedSubtype = 0x10000;
constexpr uint32_t systemDefinedData1 = 0x10001;
constexpr uint32_t systemDefinedData2 = 0x10002;
}  // namespace EventField

// Event flag bits.
namespace EventFlags {
constexpr uint64_t alphaShift = 0x10000;
constexpr uint64_t shift = 0x20000;
constexpr uint64_t control = 0x40000;
constexpr uint64_t option = 0x80000;
constexpr uint64_t command = 0x100000;
constexpr uint64_t numericPad = 0x200000;
constexpr uint64_t help = 0x400000;
constexpr uint64_t secondaryFn = 0x800000;
constexpr uint64_t modifierMask = shift | control | option | command;
}  // namespace EventFlags

// The value posted events of this program carry in eventSourceUserData ('CORV').
constexpr int64_t kSyntheticEventTag = 0x434F5256;

// The location of an event whose position the window system does not tell: far outside every
// display, so no screen region, window, edge or menu bar claims it.
constexpr QPointF kUnknownEventLocation{-1.0e7, -1.0e7};

class InputEvent {
 public:
  static constexpr int kMaxFields = 24;

  InputEvent() = default;
  explicit InputEvent(EventType type, QPointF location = {}, uint64_t flags = 0)
      : type_(type), location_(location), flags_(flags) {}

  EventType type() const { return type_; }
  void setType(EventType type) { type_ = type; }
  QPointF location() const { return location_; }
  void setLocation(QPointF location) { location_ = location; }
  uint64_t flags() const { return flags_; }
  void setFlags(uint64_t flags) { flags_ = flags; }
  // Nanoseconds of the platform's monotonic clock when the event happened.
  uint64_t timestamp() const { return timestamp_; }
  void setTimestamp(uint64_t ns) { timestamp_ = ns; }

  // The device the event came from, where the platform can tell.
  std::optional<uint64_t> sourceDeviceId() const {
    return hasSourceDevice_ ? std::optional<uint64_t>(sourceDevice_) : std::nullopt;
  }
  void setSourceDeviceId(std::optional<uint64_t> id) {
    hasSourceDevice_ = id.has_value();
    sourceDevice_ = id.value_or(0);
  }

  // Integer and double views of one field: setting either sets both (the double
  // view of an integer is exact; the integer view of a double truncates and
  // saturates). An unset field reads as 0.
  int64_t integerField(uint32_t field) const {
    const Slot* slot = find(field);
    return slot ? slot->integer : 0;
  }
  double doubleField(uint32_t field) const {
    const Slot* slot = find(field);
    return slot ? slot->real : 0.0;
  }
  bool hasField(uint32_t field) const { return find(field) != nullptr; }
  void setIntegerField(uint32_t field, int64_t value) {
    if (Slot* slot = findOrAdd(field)) {
      slot->integer = value;
      slot->real = static_cast<double>(value);
    }
  }
  void setDoubleField(uint32_t field, double value) {
    if (Slot* slot = findOrAdd(field)) {
      slot->real = value;
      slot->integer = saturatingInt(value);
    }
  }

  bool isSynthetic() const { return integerField(EventField::eventSourceUserData) == kSyntheticEventTag; }

  static int64_t saturatingInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double maxValue = 9.2233720368547748e18;  // first double above INT64_MAX
    if (value >= maxValue) return std::numeric_limits<int64_t>::max();
    if (value <= -maxValue) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
  }

  friend bool operator==(const InputEvent& a, const InputEvent& b) {
    if (a.type_ != b.type_ || a.location_ != b.location_ || a.flags_ != b.flags_ ||
        a.hasSourceDevice_ != b.hasSourceDevice_ || a.sourceDevice_ != b.sourceDevice_ ||
        a.fieldCount_ != b.fieldCount_)
      return false;
    for (int i = 0; i < a.fieldCount_; ++i) {
      const Slot* other = b.find(a.slots_[i].field);
      if (!other || other->integer != a.slots_[i].integer || !(other->real == a.slots_[i].real)) return false;
    }
    return true;
  }

 private:
  struct Slot {
    uint32_t field = 0;
    int64_t integer = 0;
    double real = 0.0;
  };

  const Slot* find(uint32_t field) const {
    for (int i = 0; i < fieldCount_; ++i)
      if (slots_[i].field == field) return &slots_[i];
    return nullptr;
  }
  Slot* findOrAdd(uint32_t field) {
    for (int i = 0; i < fieldCount_; ++i)
      if (slots_[i].field == field) return &slots_[i];
    if (fieldCount_ == kMaxFields) return nullptr;  // more fields than any event carries
    Slot& slot = slots_[fieldCount_++];
    slot.field = field;
    return &slot;
  }

  EventType type_ = EventType::null;
  QPointF location_;
  uint64_t flags_ = 0;
  uint64_t timestamp_ = 0;
  uint64_t sourceDevice_ = 0;
  bool hasSourceDevice_ = false;
  int fieldCount_ = 0;
  std::array<Slot, kMaxFields> slots_{};
};

}  // namespace corvane
