#pragma once

#include "model/ButtonAction.h"
#include "model/ButtonEvent.h"
#include "model/DecodeResult.h"

#include <QJsonObject>
#include <QUuid>

#include <vector>

namespace corvane {

// One global button rule: when `event` happens, perform `action`.
struct ButtonMapping {
  QUuid id;
  ButtonEvent event;
  ButtonAction action = ButtonAction::doNothing();
  bool isEnabled = true;
  // The button's own press and release still reach the system besides the action.
  bool clickThrough = false;

  // All five keys are required; the id is the upper-case 36-character UUID text.
  QJsonObject toJson() const;
  static DecodeResult<ButtonMapping> fromJson(const QJsonValue& value);

  // The store's default list; the ids are made once per process.
  static const std::vector<ButtonMapping>& defaults();

  friend bool operator==(const ButtonMapping&, const ButtonMapping&) = default;
};

}  // namespace corvane
