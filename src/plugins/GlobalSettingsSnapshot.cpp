/*
 * Captures the global settings into a value and turns that value into JSON bytes and back. On the
 * way out, capture copies the settings from the store, toJson writes the fields that are set, and
 * encoded serialises them unless a number is not finite. On the way back, decode parses the bytes
 * and hands the object to fromJson, which reads each field separately and then accepts or rejects
 * the whole. Both directions share the key strings and the list row form, so a change on one side
 * needs the same change on the other.
 */
#include "plugins/GlobalSettingsSnapshot.h"

#include "model/JsonCoding.h"
#include "model/ListTraits.h"
#include "model/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corvane {

namespace {

// Strict on type: a JSON 1 or "true" is an error, not a truth value.
DecodeResult<bool> boolValue(const QJsonValue& value, QStringView what) {
  if (!value.isBool()) return DecodeError{QStringLiteral("%1 is not true or false").arg(what)};
  return value.toBool();
}

// A list field in the settings store's own row form; one bad row fails it.
template <typename T>
DecodeResult<std::optional<std::vector<T>>> optionalList(const QJsonObject& object, QStringView key) {
  return json::optionalField(
      object, key, [](const QJsonValue& value, QStringView what) -> DecodeResult<std::vector<T>> {
        auto array = json::asArray(value, what);
        if (!array) return array.error();
        auto rows = json::decodeArray<T>(*array, [](const QJsonValue& row) -> DecodeResult<T> {
          // Gesture rows need the date form spelled out, since their fromJson takes it as a second
          // argument; the other row types have a single form.
          if constexpr (std::is_same_v<T, CustomGesture>)
            return CustomGesture::fromJson(row, CustomGesture::DateForm::referenceSeconds);
          else
            return T::fromJson(row);
        });
        // The list's own key goes along with the row's error, so the message can say which list
        // was bad.
        if (!rows) return json::within(what, rows.error());
        return std::move(rows).value();
      });
}

template <typename T>
void putList(QJsonObject& object, const QString& key, const std::optional<std::vector<T>>& rows) {
  // An absent list writes no key, while a present but empty one writes []. Reading keeps the two
  // apart: the first comes back as no value, the second as an empty vector.
  if (!rows) return;
  QJsonArray array;
  for (const T& row : *rows) array.append(ListTraits<T>::encode(row));
  object.insert(key, array);
}

}  // namespace

GlobalSettingsSnapshot GlobalSettingsSnapshot::capture(const SettingsStore& store) {
  GlobalSettingsSnapshot snapshot;
  snapshot.radialMenuItems = store.radialMenuItems();
  snapshot.buttonMappings = store.buttonMappings();
  snapshot.scrollSpeed = store.scrollSpeed();
  snapshot.scrollDuration = store.scrollDuration();
  snapshot.smoothScrollEnabled = store.smoothScrollEnabled();
  snapshot.verticalInvert = store.verticalInvert();
  snapshot.horizontalInvert = store.horizontalInvert();
  snapshot.customGestures = store.customGestures();
  return snapshot;
}

QJsonObject GlobalSettingsSnapshot::toJson() const {
  QJsonObject object;
  putList(object, QStringLiteral("radialMenuItems"), radialMenuItems);
  putList(object, QStringLiteral("buttonMappings"), buttonMappings);
  if (scrollSpeed) object.insert(QStringLiteral("scrollSpeed"), *scrollSpeed);
  if (scrollDuration) object.insert(QStringLiteral("scrollDuration"), *scrollDuration);
  if (smoothScrollEnabled) object.insert(QStringLiteral("smoothScrollEnabled"), *smoothScrollEnabled);
  if (verticalInvert) object.insert(QStringLiteral("verticalInvert"), *verticalInvert);
  if (horizontalInvert) object.insert(QStringLiteral("horizontalInvert"), *horizontalInvert);
  putList(object, QStringLiteral("customGestures"), customGestures);
  return object;
}

std::optional<QByteArray> GlobalSettingsSnapshot::encoded() const {
  const QJsonObject object = toJson();
  // Checked before serialising, because Qt writes NaN and infinity as null and the bytes alone
  // would no longer show that a number was lost.
  if (!allFinite(QJsonValue(object))) return std::nullopt;
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

DecodeResult<GlobalSettingsSnapshot> GlobalSettingsSnapshot::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"snapshot");
  if (!object) return object.error();
  auto radial = optionalList<RadialMenuItem>(*object, u"radialMenuItems");
  auto mappings = optionalList<ButtonMapping>(*object, u"buttonMappings");
  auto speed = json::optionalField(*object, u"scrollSpeed", json::asNumber);
  auto duration = json::optionalField(*object, u"scrollDuration", json::asNumber);
  auto smooth = json::optionalField(*object, u"smoothScrollEnabled", boolValue);
  auto vertical = json::optionalField(*object, u"verticalInvert", boolValue);
  auto horizontal = json::optionalField(*object, u"horizontalInvert", boolValue);
  auto gestures = optionalList<CustomGesture>(*object, u"customGestures");
  // Every field is decoded before this test. The dereferences below are valid only once none has
  // failed; each one unwraps the decode result and leaves an optional that may still be empty.
  if (auto error =
          json::firstError(radial, mappings, speed, duration, smooth, vertical, horizontal, gestures))
    return *error;
  // Positional, so the order must follow the field declarations. Swapping the two numbers or two
  // of the three booleans would still compile.
  return GlobalSettingsSnapshot{*radial, *mappings, *speed,      *duration,
                                *smooth, *vertical, *horizontal, *gestures};
}

DecodeResult<GlobalSettingsSnapshot> GlobalSettingsSnapshot::decode(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError)
    return DecodeError{QStringLiteral("not JSON (%1)").arg(error.errorString())};
  // Needed because Qt returns an empty object for a document that holds an array, which fromJson
  // would accept as a snapshot with all fields absent.
  if (!document.isObject()) return DecodeError{QStringLiteral("snapshot is not an object")};
  return fromJson(document.object());
}

}  // namespace corvane
