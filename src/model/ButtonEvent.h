#pragma once

#include "model/ButtonTrigger.h"
#include "model/DecodeResult.h"
#include "model/EventModifiers.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace corvane {

// One thing the user can do with a mouse button: which button (counted from 0:
// left, right, middle, back, forward, …), how, and with which modifier keys down.
struct ButtonEvent {
  int64_t buttonNumber = 0;
  ButtonTrigger trigger = ButtonTrigger::click;
  EventModifiers modifiers;

  // "<button>-<trigger>-<modifier bits>", e.g. "4-hold-9": the key of per-app button mappings.
  QString id() const;
  // Reads id() and the older key forms of stored settings and plugin documents
  // ("button3_click", "b4_hold", "3-doubleclick", "button_5", "7"); absent when unreadable.
  static std::optional<ButtonEvent> fromId(QStringView text);

  // "Left", "Right", "Middle", "Back (B4)", "Fwd (B5)", else "Button <n + 1>".
  QString buttonName() const;
  // The modifiers joined to the button's name ("Ctrl+Shift+Middle"), then the trigger's word.
  QString displayName() const;

  QJsonObject toJson() const;
  static DecodeResult<ButtonEvent> fromJson(const QJsonValue& value);

  friend bool operator==(const ButtonEvent&, const ButtonEvent&) = default;
};

inline size_t qHash(const ButtonEvent& event, size_t seed = 0) noexcept {
  return qHashMulti(seed, static_cast<qint64>(event.buttonNumber), event.trigger, event.modifiers);
}

}  // namespace corvane
