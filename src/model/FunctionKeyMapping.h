#pragma once

#include "model/ButtonAction.h"
#include "model/DecodeResult.h"
#include "model/EventModifiers.h"

#include <QJsonObject>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace corvane {

// Binds a function key (1 for F1 … 12 for F12) pressed with a set of modifier keys to an action.
struct FunctionKeyMapping {
  QUuid id;
  // Any stored number is kept; only 1 to 12 can be reached by a key press.
  int64_t functionKey = 1;
  EventModifiers modifiers;
  ButtonAction action = ButtonAction::doNothing();
  bool isEnabled = true;

  // The function-key number of a virtual key code (F1 … F12), absent for any other key.
  static std::optional<int> functionKeyNumber(uint16_t keyCode);

  // All five keys are required; the id is the upper-case 36-character UUID text.
  QJsonObject toJson() const;
  static DecodeResult<FunctionKeyMapping> fromJson(const QJsonValue& value);

  // Built-in lists; the ids are made once per process.
  static const std::vector<FunctionKeyMapping>& defaults();
  static const std::vector<FunctionKeyMapping>& productivityPreset();
  static const std::vector<FunctionKeyMapping>& windowManagementPreset();
  static const std::vector<FunctionKeyMapping>& mediaPreset();

  friend bool operator==(const FunctionKeyMapping&, const FunctionKeyMapping&) = default;
};

}  // namespace corvane
