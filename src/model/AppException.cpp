/*
 * Converts one application's overrides to and from JSON, hashes them, and answers which settings
 * are overridden. The rule behind it all is that presence, not value, makes an override: false, 0
 * or an empty list still counts. The reader decodes every field before it builds an object, so a
 * failure never yields a half-filled one. A field added to the struct has to be handled separately
 * in toJson, fromJson, qHash and, if it overrides something, activeOverrideCategories; only
 * operator== picks it up by itself.
 */
#include "model/AppException.h"

#include "model/JsonCoding.h"

#include <algorithm>

namespace corvane {

namespace {

// Strict: a number such as 1 or the text "true" is an error, not a truth value.
DecodeResult<bool> asBool(const QJsonValue& value, QStringView key) {
  if (!value.isBool()) return DecodeError{QStringLiteral("Expected a boolean for \"%1\".").arg(key)};
  return value.toBool();
}

// A single undecodable action fails the whole map, with the entry's key in the error path, as in
// buttonMappings.3-click-0. The keys themselves are not checked here; they are judged later, in
// parsedButtonMappings.
DecodeResult<std::map<QString, ButtonAction>> asActionMap(const QJsonValue& value, QStringView key) {
  auto object = json::asObject(value, key);
  if (!object) return object.error();
  std::map<QString, ButtonAction> map;
  for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
    auto action = ButtonAction::fromJson(it.value());
    if (!action) return json::within(QStringLiteral("buttonMappings.%1").arg(it.key()), action.error());
    map.emplace(it.key(), *action);
  }
  return map;
}

// T supplies the element decoder as T::fromJson. An element's failure fails the whole list and is
// reported under the field's name.
template <class T>
DecodeResult<std::vector<T>> asList(const QJsonValue& value, QStringView key) {
  auto array = json::asArray(value, key);
  if (!array) return array.error();
  auto list = json::decodeArray<T>(*array, [](const QJsonValue& v) { return T::fromJson(v); });
  if (!list) return json::within(key, list.error());
  return list;
}

// Tests presence only, so a stored false or 0 is still written.
template <class T>
void insertIfPresent(QJsonObject& object, const char* key, const std::optional<T>& value) {
  if (value) object.insert(QLatin1String(key), *value);
}

// The flag hashed ahead of the value keeps an absent field apart from a present false or 0, which
// operator== also tells apart.
template <class T>
size_t hashOptional(size_t seed, const std::optional<T>& value) {
  return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

}  // namespace

// The conditions test whether each optional holds something, not what it holds. With scrollSpeed
// absent and smoothScrollEnabled set to false, the scroll category is still active.
QSet<OverrideCategory> AppException::activeOverrideCategories() const {
  QSet<OverrideCategory> categories;
  if (smoothScrollEnabled || scrollDuration || scrollSpeed || scrollAcceleration || verticalInvert ||
      horizontalInvert)
    categories.insert(OverrideCategory::scroll);
  if (cursorSpeed || cursorAcceleration || disableAcceleration) categories.insert(OverrideCategory::cursor);
  if (buttonMappings) categories.insert(OverrideCategory::buttons);
  if (radialMenuItems) categories.insert(OverrideCategory::radialMenu);
  if (functionKeysEnabled || functionKeyMappings) categories.insert(OverrideCategory::keyboard);
  return categories;
}

// Collects the readable entries in map order, sorts small keys that point into that list, then
// copies the entries out in sorted order.
std::vector<AppException::ParsedMapping> AppException::parsedButtonMappings() const {
  std::vector<ParsedMapping> pairs;
  if (!buttonMappings) return pairs;
  struct SortKey {
    int64_t buttonNumber;
    QList<uint> label;  // code points, not UTF-16 units, decide the order
    size_t index;
  };
  std::vector<SortKey> keys;
  for (const auto& [key, action] : *buttonMappings) {
    if (auto event = ButtonEvent::fromId(key)) {
      // The index is read before the push below, so it is the position this pair is about to take.
      keys.push_back({event->buttonNumber, event->displayName().toUcs4(), pairs.size()});
      pairs.push_back({*event, action, key});
    }
  }
  // Two stored keys can decode to the same event, such as "3-click-0" and "button3_click". Both
  // are kept, and the stable sort leaves such ties in map order, so the result does not vary
  // between calls.
  std::stable_sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    if (a.buttonNumber != b.buttonNumber) return a.buttonNumber < b.buttonNumber;
    // Plain QString order would differ beyond the basic plane: U+1F600 is stored as D83D DE00 and
    // would sort before U+FF01, although its code point is larger.
    return a.label < b.label;
  });
  std::vector<ParsedMapping> sorted;
  sorted.reserve(pairs.size());
  for (const SortKey& key : keys) sorted.push_back(pairs[key.index]);
  return sorted;
}

// Does nothing when the list is absent or no row has the id, except that a list which was already
// empty also becomes absent. functionKeysEnabled is left alone, so the keyboard category can stay
// active after the last row goes.
void AppException::removeFunctionKeyMapping(const QUuid& mappingId) {
  if (!functionKeyMappings) return;
  std::erase_if(*functionKeyMappings, [&](const FunctionKeyMapping& m) { return m.id == mappingId; });
  if (functionKeyMappings->empty()) functionKeyMappings.reset();
}

// Absent fields leave no key behind. A present but empty map or list is written as {} or [], which
// keeps it distinct from inheriting the global setting.
QJsonObject AppException::toJson() const {
  QJsonObject object{
      {"id", json::uuidText(id)},
      {"bundleIdentifier", bundleIdentifier},
      {"appName", appName},
  };
  insertIfPresent(object, "smoothScrollEnabled", smoothScrollEnabled);
  insertIfPresent(object, "scrollDuration", scrollDuration);
  insertIfPresent(object, "scrollSpeed", scrollSpeed);
  insertIfPresent(object, "scrollAcceleration", scrollAcceleration);
  insertIfPresent(object, "verticalInvert", verticalInvert);
  insertIfPresent(object, "horizontalInvert", horizontalInvert);
  insertIfPresent(object, "cursorSpeed", cursorSpeed);
  insertIfPresent(object, "cursorAcceleration", cursorAcceleration);
  insertIfPresent(object, "disableAcceleration", disableAcceleration);
  if (buttonMappings) {
    QJsonObject map;
    // Keys go out exactly as stored, older forms and unreadable ones included, so saving does not
    // lose or rename entries.
    for (const auto& [key, action] : *buttonMappings) map.insert(key, action.toJson());
    object.insert("buttonMappings", map);
  }
  if (radialMenuItems)
    object.insert("radialMenuItems", json::encodeArray(*radialMenuItems, [](const RadialMenuItem& item) {
                    return item.toJson();
                  }));
  insertIfPresent(object, "functionKeysEnabled", functionKeysEnabled);
  if (functionKeyMappings)
    object.insert(
        "functionKeyMappings",
        json::encodeArray(*functionKeyMappings, [](const FunctionKeyMapping& m) { return m.toJson(); }));
  return object;
}

DecodeResult<AppException> AppException::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"app exception");
  if (!object) return object.error();
  const QJsonObject& o = *object;
  auto id = json::uuid(o, u"id");
  auto bundle = json::string(o, u"bundleIdentifier");
  auto name = json::string(o, u"appName");
  auto smooth = json::optionalField(o, u"smoothScrollEnabled", asBool);
  auto duration = json::optionalField(o, u"scrollDuration", json::asNumber);
  auto speed = json::optionalField(o, u"scrollSpeed", json::asNumber);
  auto acceleration = json::optionalField(o, u"scrollAcceleration", json::asNumber);
  auto vertical = json::optionalField(o, u"verticalInvert", asBool);
  auto horizontal = json::optionalField(o, u"horizontalInvert", asBool);
  auto cursorSpeed = json::optionalField(o, u"cursorSpeed", json::asNumber);
  auto cursorAcceleration = json::optionalField(o, u"cursorAcceleration", json::asNumber);
  auto disable = json::optionalField(o, u"disableAcceleration", asBool);
  auto buttons = json::optionalField(o, u"buttonMappings", asActionMap);
  auto radial = json::optionalField(o, u"radialMenuItems", asList<RadialMenuItem>);
  auto functionKeys = json::optionalField(o, u"functionKeysEnabled", asBool);
  auto functionRows = json::optionalField(o, u"functionKeyMappings", asList<FunctionKeyMapping>);
  // This check must name every result above, because the assignments below dereference them
  // without looking again.
  if (auto error = json::firstError(id, bundle, name, smooth, duration, speed, acceleration, vertical,
                                    horizontal, cursorSpeed, cursorAcceleration, disable, buttons, radial,
                                    functionKeys, functionRows))
    return *error;

  AppException exception;
  exception.id = *id;
  exception.bundleIdentifier = *bundle;
  exception.appName = *name;
  // From here on the dereferenced result is itself an optional, so an absent field stays absent.
  exception.smoothScrollEnabled = *smooth;
  exception.scrollDuration = *duration;
  exception.scrollSpeed = *speed;
  exception.scrollAcceleration = *acceleration;
  exception.verticalInvert = *vertical;
  exception.horizontalInvert = *horizontal;
  exception.cursorSpeed = *cursorSpeed;
  exception.cursorAcceleration = *cursorAcceleration;
  exception.disableAcceleration = *disable;
  exception.buttonMappings = *buttons;
  exception.radialMenuItems = *radial;
  exception.functionKeysEnabled = *functionKeys;
  exception.functionKeyMappings = *functionRows;
  return exception;
}

// Each step feeds the previous hash in as the seed, so the order of fields and of list elements
// matters.
size_t qHash(const AppException& e, size_t seed) noexcept {
  size_t h = qHashMulti(seed, e.id, e.bundleIdentifier, e.appName);
  h = hashOptional(h, e.smoothScrollEnabled);
  h = hashOptional(h, e.scrollDuration);
  h = hashOptional(h, e.scrollSpeed);
  h = hashOptional(h, e.scrollAcceleration);
  h = hashOptional(h, e.verticalInvert);
  h = hashOptional(h, e.horizontalInvert);
  h = hashOptional(h, e.cursorSpeed);
  h = hashOptional(h, e.cursorAcceleration);
  h = hashOptional(h, e.disableAcceleration);
  h = hashOptional(h, e.functionKeysEnabled);
  // Without the presence flag an absent map and an empty one would hash alike, since the loop adds
  // nothing for either. The two lists below do the same.
  h = qHashMulti(h, e.buttonMappings.has_value());
  if (e.buttonMappings) {
    for (const auto& [key, action] : *e.buttonMappings) h = qHashMulti(h, key, action);
  }
  h = qHashMulti(h, e.radialMenuItems.has_value());
  if (e.radialMenuItems) {
    for (const RadialMenuItem& item : *e.radialMenuItems) h = qHash(item, h);
  }
  h = qHashMulti(h, e.functionKeyMappings.has_value());
  if (e.functionKeyMappings) {
    // Only the id and the function key are mixed in. Equal rows still hash alike, and rows that
    // differ elsewhere are told apart by operator==.
    for (const FunctionKeyMapping& m : *e.functionKeyMappings) h = qHashMulti(h, m.id, m.functionKey);
  }
  return h;
}

}  // namespace corvane
