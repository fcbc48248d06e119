#pragma once

#include "model/DecodeResult.h"
#include "model/KeyShortcut.h"
#include "model/SystemAction.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace corvane {

// What a trigger does: post a shortcut, perform a built-in action, nothing, or
// let the trigger's own input through. Whether the input is swallowed is
// decided where the action is consumed.
class ButtonAction {
 public:
  enum class Kind { keyboardShortcut, systemAction, doNothing, passThrough };

  static ButtonAction keyboardShortcut(KeyShortcut shortcut) { return ButtonAction(std::move(shortcut)); }
  static ButtonAction systemAction(SystemAction action) { return ButtonAction(action); }
  static ButtonAction doNothing() { return ButtonAction(DoNothing{}); }
  static ButtonAction passThrough() { return ButtonAction(PassThrough{}); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  // The payload, when the action is of that kind.
  const KeyShortcut* shortcut() const { return std::get_if<KeyShortcut>(&value_); }
  std::optional<SystemAction> asSystemAction() const {
    if (const auto* action = std::get_if<SystemAction>(&value_)) return *action;
    return std::nullopt;
  }

  // "ks-<modifiers>-<keyCode>", "sa-<stored value>", "doNothing" or "passThrough".
  QString id() const;
  QString displayName() const;

  // {"keyboardShortcut":{"_0":{…}}}, {"systemAction":{"_0":"copy"}}, {"doNothing":{}}, {"passThrough":{}}.
  QJsonObject toJson() const;
  static DecodeResult<ButtonAction> fromJson(const QJsonValue& value);

  friend bool operator==(const ButtonAction&, const ButtonAction&) = default;

 private:
  struct DoNothing {
    friend bool operator==(DoNothing, DoNothing) = default;
  };
  struct PassThrough {
    friend bool operator==(PassThrough, PassThrough) = default;
  };
  // Alternatives in the order of Kind.
  using Value = std::variant<KeyShortcut, SystemAction, DoNothing, PassThrough>;

  explicit ButtonAction(Value value) : value_(std::move(value)) {}

  Value value_;
};

size_t qHash(const ButtonAction& action, size_t seed = 0) noexcept;

}  // namespace corvane
