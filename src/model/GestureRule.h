#pragma once

#include "model/ButtonAction.h"
#include "model/DecodeResult.h"
#include "model/GestureShapeID.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace corvane {

// A built-in stroke shape bound to an action. Several rules may name one
// shape; the first enabled one answers.
struct GestureRule {
  QString id;
  GestureShapeID shapeID = GestureShapeID::swipeLeft;
  bool isEnabled = true;
  ButtonAction action = ButtonAction::doNothing();

  // The thirteen default rows, each with a newly made id on every call.
  static std::vector<GestureRule> defaultRules();

  QJsonObject toJson() const;
  static DecodeResult<GestureRule> fromJson(const QJsonValue& value);

  friend bool operator==(const GestureRule&, const GestureRule&) = default;
};

size_t qHash(const GestureRule& rule, size_t seed = 0) noexcept;

}  // namespace corvane
