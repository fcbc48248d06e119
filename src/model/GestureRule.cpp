/*
 * Builds the starter set of gesture rules, converts rules to and from JSON, and hashes them.
 * Encoding writes four keys and decoding requires the same four, so a renamed key has to change in
 * both directions. Decoding first checks the presence and plain types of the fields, then the
 * meaning of the shape and action; the first failure returns an error instead of a partial rule.
 */
#include "model/GestureRule.h"

#include "model/JsonCoding.h"
#include "platform/InputEvent.h"

#include <QUuid>

namespace corvane {

std::vector<GestureRule> GestureRule::defaultRules() {
  using S = GestureShapeID;
  using A = SystemAction;
  // Close, reload and new tab as Linux applications bind them.
  auto ctrl = [](uint16_t keyCode, const char* name) {
    // The code and the label are separate fields and must agree with the KeyCodeMapper table,
    // where 13 is W, 15 is R and 17 is T.
    return ButtonAction::keyboardShortcut(
        KeyShortcut{keyCode, EventFlags::control, QString::fromLatin1(name)});
  };
  const std::pair<GestureShapeID, ButtonAction> rows[] = {
      {S::cornerDownRight, ctrl(13, "W")},
      {S::checkmark, ButtonAction::systemAction(A::missionControl)},
      {S::swipeLeft, ButtonAction::systemAction(A::swipeBack)},
      {S::swipeRight, ButtonAction::systemAction(A::swipeForward)},
      {S::swipeUp, ButtonAction::systemAction(A::showDesktop)},
      {S::swipeDown, ButtonAction::systemAction(A::appExpose)},
      {S::circleClockwise, ctrl(15, "R")},
      {S::uShape, ctrl(17, "T")},
      {S::zigzagZ, ButtonAction::systemAction(A::undo)},
      {S::cornerDownLeft, ButtonAction::systemAction(A::appSwitcher)},
      {S::cornerUpRight, ButtonAction::systemAction(A::cycleNextTab)},
      {S::cornerUpLeft, ButtonAction::systemAction(A::cyclePreviousTab)},
      {S::circleCounterClockwise, ButtonAction::systemAction(A::toggleDropShelf)},
  };
  std::vector<GestureRule> rules;
  for (const auto& [shape, action] : rows)
    rules.push_back(GestureRule{json::uuidText(QUuid::createUuid()), shape, true, action});
  return rules;
}

QJsonObject GestureRule::toJson() const {
  return QJsonObject{
      {"id", id}, {"shapeID", toString(shapeID)}, {"isEnabled", isEnabled}, {"action", action.toJson()}};
}

DecodeResult<GestureRule> GestureRule::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"gesture rule");
  if (!object) return object.error();
  auto id = json::string(*object, u"id");
  auto shapeText = json::string(*object, u"shapeID");
  auto enabled = json::boolean(*object, u"isEnabled");
  auto actionValue = json::required(*object, u"action");
  // No result is dereferenced until all four are known to be good. If id is missing and isEnabled
  // is a string, the error names id.
  if (auto error = json::firstError(id, shapeText, enabled, actionValue)) return *error;
  const auto shape = fromString<GestureShapeID>(*shapeText);
  if (!shape) return DecodeError{QStringLiteral("Unknown gesture shape \"%1\".").arg(*shapeText)};
  auto action = ButtonAction::fromJson(*actionValue);
  if (!action) return json::within(u"action", action.error());
  // The id is kept as plain text; it is not checked to be a UUID.
  return GestureRule{*id, *shape, *enabled, *action};
}

// Mixes the same four fields that equality compares.
size_t qHash(const GestureRule& rule, size_t seed) noexcept {
  return qHashMulti(seed, rule.id, static_cast<int>(rule.shapeID), rule.isEnabled, rule.action);
}

}  // namespace corvane
