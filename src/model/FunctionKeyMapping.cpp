/*
 * Translates key codes to function-key numbers, stores function-key rules as JSON and supplies
 * four ready-made lists. Decoding stops at the first bad field and returns its error, so a rule is
 * either complete or not produced. The lists share one builder and are each built on first use,
 * then returned by reference for the rest of the process.
 */
#include "model/FunctionKeyMapping.h"

#include "model/JsonCoding.h"

#include <initializer_list>
#include <utility>

namespace corvane {

namespace {

// Every row gets a fresh id, no modifiers and the enabled state. The callers keep the result in a
// static, which is what holds the ids steady between calls.
std::vector<FunctionKeyMapping> makeList(std::initializer_list<std::pair<int, SystemAction>> rows) {
  std::vector<FunctionKeyMapping> list;
  for (const auto& [key, action] : rows) {
    list.push_back(FunctionKeyMapping{QUuid::createUuid(), key, EventModifiers(),
                                      ButtonAction::systemAction(action), true});
  }
  return list;
}

}  // namespace

// The codes do not follow the key numbers (122 gives 1, 120 gives 2, 99 gives 3), so each needs
// its own case. Other codes give nullopt, which callers must check before using the number.
std::optional<int> FunctionKeyMapping::functionKeyNumber(uint16_t keyCode) {
  switch (keyCode) {
    case 122:
      return 1;
    case 120:
      return 2;
    case 99:
      return 3;
    case 118:
      return 4;
    case 96:
      return 5;
    case 97:
      return 6;
    case 98:
      return 7;
    case 100:
      return 8;
    case 101:
      return 9;
    case 109:
      return 10;
    case 103:
      return 11;
    case 111:
      return 12;
    default:
      return std::nullopt;
  }
}

QJsonObject FunctionKeyMapping::toJson() const {
  // The cast below selects QJsonValue's 64-bit integer constructor, whatever integer type the
  // field has.
  return QJsonObject{
      {QStringLiteral("id"), json::uuidText(id)},
      {QStringLiteral("functionKey"), static_cast<qint64>(functionKey)},
      {QStringLiteral("modifiers"), modifiers.toJson()},
      {QStringLiteral("action"), action.toJson()},
      {QStringLiteral("isEnabled"), isEnabled},
  };
}

DecodeResult<FunctionKeyMapping> FunctionKeyMapping::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"function-key mapping");
  if (!object) return object.error();
  auto id = json::uuid(*object, u"id");
  if (!id) return id.error();
  auto functionKey = json::integer<int64_t>(*object, u"functionKey");
  if (!functionKey) return functionKey.error();
  auto modifiersValue = json::required(*object, u"modifiers");
  if (!modifiersValue) return modifiersValue.error();
  auto modifiers = EventModifiers::fromJson(*modifiersValue);
  // Returned without json::within, because EventModifiers::fromJson already passes the name
  // "modifiers" to the number reader; the action's error below does get its key added.
  if (!modifiers) return modifiers.error();
  auto actionValue = json::required(*object, u"action");
  if (!actionValue) return actionValue.error();
  auto action = ButtonAction::fromJson(*actionValue);
  if (!action) return json::within(u"action", action.error());
  auto isEnabled = json::boolean(*object, u"isEnabled");
  if (!isEnabled) return isEnabled.error();
  return FunctionKeyMapping{*id, *functionKey, *modifiers, *action, *isEnabled};
}

const std::vector<FunctionKeyMapping>& FunctionKeyMapping::defaults() {
  static const std::vector<FunctionKeyMapping> list = makeList({
      {1, SystemAction::missionControl},
      {2, SystemAction::launchpad},
      {3, SystemAction::showDesktop},
      {4, SystemAction::showRadialMenu},
  });
  return list;
}

// The first four rows repeat the default list's keys and actions but carry ids of their own, so
// they do not compare equal to the default rows.
const std::vector<FunctionKeyMapping>& FunctionKeyMapping::productivityPreset() {
  static const std::vector<FunctionKeyMapping> list = makeList({
      {1, SystemAction::missionControl},
      {2, SystemAction::launchpad},
      {3, SystemAction::showDesktop},
      {4, SystemAction::showRadialMenu},
      {5, SystemAction::smartZoom},
      {6, SystemAction::appSwitcher},
  });
  return list;
}

// Reuses keys 1 to 4 with other actions than the default list: key 1 is switchAppWindows here and
// missionControl there.
const std::vector<FunctionKeyMapping>& FunctionKeyMapping::windowManagementPreset() {
  static const std::vector<FunctionKeyMapping> list = makeList({
      {1, SystemAction::switchAppWindows},
      {2, SystemAction::focusNextWindow},
      {3, SystemAction::spaceLeft},
      {4, SystemAction::spaceRight},
  });
  return list;
}

// Keys 7 to 12 occur in none of the other three lists, so these rows share no key with them.
const std::vector<FunctionKeyMapping>& FunctionKeyMapping::mediaPreset() {
  static const std::vector<FunctionKeyMapping> list = makeList({
      {7, SystemAction::previousTrack},
      {8, SystemAction::playPause},
      {9, SystemAction::nextTrack},
      {10, SystemAction::mute},
      {11, SystemAction::volumeDown},
      {12, SystemAction::volumeUp},
  });
  return list;
}

}  // namespace corvane
