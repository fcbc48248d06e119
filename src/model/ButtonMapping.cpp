/*
 * Turns button rules into JSON objects and back, and supplies the built-in rules. Decoding takes
 * the keys one at a time and returns at the first failure, so a caller gets a complete rule or a
 * single error, never a half-filled rule. Errors from inside the event or the action go through
 * json::within together with their key, because the nested decoders are not told it.
 */
#include "model/ButtonMapping.h"

#include "model/JsonCoding.h"

namespace corvane {

QJsonObject ButtonMapping::toJson() const {
  return QJsonObject{
      {QStringLiteral("id"), json::uuidText(id)},     {QStringLiteral("event"), event.toJson()},
      {QStringLiteral("action"), action.toJson()},    {QStringLiteral("isEnabled"), isEnabled},
      {QStringLiteral("clickThrough"), clickThrough},
  };
}

DecodeResult<ButtonMapping> ButtonMapping::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"button mapping");
  if (!object) return object.error();
  auto id = json::uuid(*object, u"id");
  if (!id) return id.error();
  auto eventValue = json::required(*object, u"event");
  if (!eventValue) return eventValue.error();
  auto event = ButtonEvent::fromJson(*eventValue);
  if (!event) return json::within(u"event", event.error());
  auto actionValue = json::required(*object, u"action");
  if (!actionValue) return actionValue.error();
  auto action = ButtonAction::fromJson(*actionValue);
  if (!action) return json::within(u"action", action.error());
  auto isEnabled = json::boolean(*object, u"isEnabled");
  if (!isEnabled) return isEnabled.error();
  auto clickThrough = json::boolean(*object, u"clickThrough");
  if (!clickThrough) return clickThrough.error();
  // Aggregate initialisation follows the order in which the header declares the fields. The last
  // two are both bool, so swapping them would still compile.
  return ButtonMapping{*id, *event, *action, *isEnabled, *clickThrough};
}

const std::vector<ButtonMapping>& ButtonMapping::defaults() {
  // Built on the first call; later calls return the same rows. Equality includes the id, so rows
  // built anew would not equal copies taken earlier.
  static const std::vector<ButtonMapping> rows = [] {
    // Rows start enabled, without modifiers or click-through. A button may appear several times
    // with different triggers, as 3 does with click, dragLeft and dragRight.
    auto row = [](int64_t button, ButtonTrigger trigger, SystemAction action) {
      return ButtonMapping{QUuid::createUuid(), ButtonEvent{button, trigger, EventModifiers()},
                           ButtonAction::systemAction(action), true, false};
    };
    return std::vector<ButtonMapping>{
        row(3, ButtonTrigger::click, SystemAction::swipeBack),
        row(4, ButtonTrigger::click, SystemAction::swipeForward),
        row(2, ButtonTrigger::click, SystemAction::missionControl),
        row(3, ButtonTrigger::dragLeft, SystemAction::threeFingerSwipeLeft),
        row(3, ButtonTrigger::dragRight, SystemAction::threeFingerSwipeRight),
        row(4, ButtonTrigger::dragLeft, SystemAction::spaceLeft),
        row(4, ButtonTrigger::dragRight, SystemAction::spaceRight),
        row(4, ButtonTrigger::hold, SystemAction::showRadialMenu),
    };
  }();
  return rows;
}

}  // namespace corvane
