/*
 * Turns plugin documents into JSON and back. CorvPlugin::decode() parses the bytes and hands the
 * root object to CorvPlugin::fromJson(), which passes the author and the contents to their own
 * fromJson(), and the contents go on to slices, mappings, scroll overrides and gestures. Reading
 * ends at the first group of fields with an error and returns that error, so the caller gets a
 * whole plugin or none. Writing goes down the same tree through toJson(), leaving out absent
 * optional members but keeping empty ones, so that the difference survives a round trip.
 */
#include "plugins/CorvPlugin.h"

#include "model/JsonCoding.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace corvane {

namespace {

// Serves both as the listing order and as the set of values pluginCategoryFromString() searches. A
// new category must be added here and in both switches below; if it is missing here, its text is
// refused on reading although toString() can write it.
constexpr std::array<PluginCategory, 6> kCategories = {PluginCategory::design, PluginCategory::coding,
                                                       PluginCategory::media,  PluginCategory::productivity,
                                                       PluginCategory::gaming, PluginCategory::hardware};

// Strict: the number 1 or the text "true" is an error and is not converted.
DecodeResult<bool> asBool(const QJsonValue& value, QStringView what) {
  if (!value.isBool()) return DecodeError{QStringLiteral("%1 is not true or false").arg(what)};
  return value.toBool();
}

DecodeResult<std::optional<QString>> optString(const QJsonObject& object, QStringView key) {
  return json::optionalField(object, key, json::asString);
}

DecodeResult<std::optional<double>> optNumber(const QJsonObject& object, QStringView key) {
  return json::optionalField(object, key, json::asNumber);
}

DecodeResult<std::optional<bool>> optBool(const QJsonObject& object, QStringView key) {
  return json::optionalField(object, key, asBool);
}

// An optional text that falls back to `fallback` when missing or null.
DecodeResult<QString> stringOr(const QJsonObject& object, QStringView key, const QString& fallback) {
  // Two layers: the result says whether decoding worked, the optional inside it whether the key
  // was there. Only an absent value gets the fallback; a failed decode is passed on.
  auto value = optString(object, key);
  if (!value) return value.error();
  return value->value_or(fallback);
}

// An absent value leaves the key out, while an empty string is written as "".
void put(QJsonObject& object, const QString& key, const std::optional<QString>& value) {
  if (value) object.insert(key, *value);
}

template <class T>
QJsonArray encodeList(const std::vector<T>& values) {
  // Works for element types that have a toJson() member; the order of the vector is kept.
  return json::encodeArray(values, [](const T& value) { return value.toJson(); });
}

// Keeps three outcomes apart: no list gives an empty optional, an empty array gives an optional
// with an empty vector, and a bad element fails the whole list with the key added to its error.
template <class T>
DecodeResult<std::optional<std::vector<T>>> optList(const QJsonObject& object, QStringView key) {
  const std::optional<QJsonValue> value = json::optional(object, key);
  if (!value) return std::optional<std::vector<T>>();
  auto array = json::asArray(*value, key);
  if (!array) return array.error();
  auto list = json::decodeArray<T>(*array, [](const QJsonValue& element) { return T::fromJson(element); });
  if (!list) return json::within(key, list.error());
  return std::optional<std::vector<T>>(std::move(list).value());
}

}  // namespace

// These texts are the document format, read back by pluginCategoryFromString(), so changing one
// makes documents that carry the old text fail to decode.
QString toString(PluginCategory category) {
  switch (category) {
    case PluginCategory::design:
      return QStringLiteral("design");
    case PluginCategory::coding:
      return QStringLiteral("coding");
    case PluginCategory::media:
      return QStringLiteral("media");
    case PluginCategory::productivity:
      return QStringLiteral("productivity");
    case PluginCategory::gaming:
      return QStringLiteral("gaming");
    case PluginCategory::hardware:
      return QStringLiteral("hardware");
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets
  // compilers warn about a category it lacks.
  return QStringLiteral("productivity");
}

// For display only: these texts do not go into documents and are not parsed back. For example,
// hardware is stored as "hardware" but shown as "Mouse Hardware".
QString displayName(PluginCategory category) {
  switch (category) {
    case PluginCategory::design:
      return QStringLiteral("Design & 3D");
    case PluginCategory::coding:
      return QStringLiteral("Coding & Terminal");
    case PluginCategory::media:
      return QStringLiteral("Video & Audio");
    case PluginCategory::productivity:
      return QStringLiteral("Productivity");
    case PluginCategory::gaming:
      return QStringLiteral("Gaming");
    case PluginCategory::hardware:
      return QStringLiteral("Mouse Hardware");
  }
  return QStringLiteral("Productivity");
}

std::optional<PluginCategory> pluginCategoryFromString(QStringView text) {
  // Compares with what toString() writes, so the spellings live in one place. "design" is found,
  // "Design" is not.
  for (PluginCategory category : kCategories)
    if (text == toString(category)) return category;
  return std::nullopt;
}

const std::array<PluginCategory, 6>& allPluginCategories() {
  return kCategories;
}

// --- PluginAuthor ---

QJsonObject PluginAuthor::toJson() const {
  QJsonObject object{{"name", name}};
  put(object, "url", url);
  return object;
}

DecodeResult<PluginAuthor> PluginAuthor::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"author");
  if (!object) return object.error();
  auto name = json::string(*object, u"name");
  auto url = optString(*object, u"url");
  // Both fields are decoded before either is checked, and the values may be dereferenced only
  // after this line has found no error. The readers below follow the same pattern.
  if (auto error = json::firstError(name, url)) return json::within(u"author", *error);
  return PluginAuthor{*name, *url};
}

// --- PluginAction ---

QJsonObject PluginAction::toJson() const {
  QJsonObject object;
  put(object, "shortcut", shortcut);
  put(object, "systemAction", systemAction);
  return object;
}

DecodeResult<PluginAction> PluginAction::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"action");
  if (!object) return object.error();
  auto shortcut = optString(*object, u"shortcut");
  auto systemAction = optString(*object, u"systemAction");
  // Only errors are checked, not presence, so an action with neither member passes, and so does
  // one with both.
  if (auto error = json::firstError(shortcut, systemAction)) return json::within(u"action", *error);
  return PluginAction{*shortcut, *systemAction};
}

// --- PluginRadialSlice ---

QJsonObject PluginRadialSlice::toJson() const {
  QJsonObject object{{"label", label}, {"systemImage", systemImage}};
  put(object, "id", id);
  put(object, "shortcut", shortcut);
  put(object, "systemAction", systemAction);
  put(object, "colorHex", colorHex);
  return object;
}

DecodeResult<PluginRadialSlice> PluginRadialSlice::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"slice");
  if (!object) return object.error();
  auto id = optString(*object, u"id");
  auto label = json::string(*object, u"label");
  auto systemImage = json::string(*object, u"systemImage");
  auto shortcut = optString(*object, u"shortcut");
  auto systemAction = optString(*object, u"systemAction");
  auto colorHex = optString(*object, u"colorHex");
  // Returned without a prefix of its own; optList() adds the name of the list that holds the
  // slice.
  if (auto error = json::firstError(id, label, systemImage, shortcut, systemAction, colorHex)) return *error;
  return PluginRadialSlice{*id, *label, *systemImage, *shortcut, *systemAction, *colorHex};
}

// --- PluginGesture ---

QJsonObject PluginGesture::toJson() const {
  QJsonObject object{{"name", name}, {"points", encodeList(points)}, {"action", action.toJson()}};
  put(object, "id", id);
  return object;
}

DecodeResult<PluginGesture> PluginGesture::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"gesture");
  if (!object) return object.error();
  auto id = optString(*object, u"id");
  auto name = json::string(*object, u"name");
  // Checked before points and action are looked at, so a gesture with a bad name and bad points
  // reports the name.
  if (auto error = json::firstError(id, name)) return *error;
  auto pointsArray = json::array(*object, u"points");
  if (!pointsArray) return pointsArray.error();
  auto points = json::decodeArray<CodablePoint>(*pointsArray, CodablePoint::fromJson);
  if (!points) return json::within(u"points", points.error());
  // The key must be there even when the gesture does nothing: {"action": {}} decodes, a gesture
  // without "action" fails.
  auto actionValue = json::required(*object, u"action");
  if (!actionValue) return actionValue.error();
  auto action = PluginAction::fromJson(*actionValue);
  if (!action) return action.error();
  return PluginGesture{*id, *name, std::move(points).value(), *action};
}

// --- PluginScrollOverrides ---

QJsonObject PluginScrollOverrides::toJson() const {
  QJsonObject object;
  // Tests presence, not value, so a speed of 0 or a false flag is still written.
  if (speed) object.insert("speed", *speed);
  if (duration) object.insert("duration", *duration);
  if (smoothScrollEnabled) object.insert("smoothScrollEnabled", *smoothScrollEnabled);
  if (verticalInvert) object.insert("verticalInvert", *verticalInvert);
  if (horizontalInvert) object.insert("horizontalInvert", *horizontalInvert);
  return object;
}

double PluginScrollOverrides::framesFromSeconds(double seconds) {
  // Rounds to whole frames: 0.22 s gives 13.2, so 13 frames.
  return std::round(seconds * 60.0);
}

double PluginScrollOverrides::secondsFromFrames(double frames) {
  // 13 frames are 0.21666… s, written as 0.217; framesFromSeconds() makes 13.02 of that and rounds
  // back to 13. Rounding to a millisecond shifts the value by at most 0.03 frames, far below the
  // half frame that would change the result.
  return std::round(frames / 60.0 * 1000.0) / 1000.0;
}

// An empty list counts as nothing, but scrollOverrides counts by presence alone, even when none of
// its members is set.
bool PluginContents::holdsNothing() const {
  const bool noRadial = !radialMenu || radialMenu->empty();
  const bool noMappings = !buttonMappings || buttonMappings->empty();
  const bool noGestures = !customGestures || customGestures->empty();
  return noRadial && noMappings && !scrollOverrides && noGestures;
}

DecodeResult<PluginScrollOverrides> PluginScrollOverrides::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"scrollOverrides");
  if (!object) return object.error();
  auto speed = optNumber(*object, u"speed");
  auto duration = optNumber(*object, u"duration");
  auto smooth = optBool(*object, u"smoothScrollEnabled");
  auto vertical = optBool(*object, u"verticalInvert");
  auto horizontal = optBool(*object, u"horizontalInvert");
  if (auto error = json::firstError(speed, duration, smooth, vertical, horizontal))
    return json::within(u"scrollOverrides", *error);
  // The members are filled by position, so this order must match their declaration in the struct.
  return PluginScrollOverrides{*speed, *duration, *smooth, *vertical, *horizontal};
}

// --- PluginContents ---

QJsonObject PluginContents::toJson() const {
  QJsonObject object;
  if (radialMenu) object.insert("radialMenu", encodeList(*radialMenu));
  // A present but empty map is written as an empty object and so stays distinct from an absent
  // one.
  if (buttonMappings) {
    QJsonObject mappings;
    for (const auto& [key, action] : *buttonMappings) mappings.insert(key, action.toJson());
    object.insert("buttonMappings", mappings);
  }
  if (scrollOverrides) object.insert("scrollOverrides", scrollOverrides->toJson());
  if (customGestures) object.insert("customGestures", encodeList(*customGestures));
  return object;
}

DecodeResult<PluginContents> PluginContents::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"contents");
  if (!object) return object.error();
  PluginContents contents;
  auto radial = optList<PluginRadialSlice>(*object, u"radialMenu");
  if (!radial) return json::within(u"contents", radial.error());
  // Copies the optional as it is, so an absent list stays absent and does not become an empty one.
  contents.radialMenu = *radial;

  if (const std::optional<QJsonValue> mappingsValue = json::optional(*object, u"buttonMappings")) {
    auto mappings = json::asObject(*mappingsValue, u"buttonMappings");
    if (!mappings) return json::within(u"contents", mappings.error());
    std::map<QString, PluginAction> decoded;
    // Button keys are taken as they stand and are not compared with a list of known buttons; only
    // the action behind each key is checked.
    for (auto it = mappings->begin(); it != mappings->end(); ++it) {
      auto action = PluginAction::fromJson(it.value());
      // The error names the button key, since one document can hold many mappings.
      if (!action)
        return json::within(QStringLiteral("contents: buttonMappings: %1").arg(it.key()), action.error());
      decoded.insert_or_assign(it.key(), *action);
    }
    contents.buttonMappings = std::move(decoded);
  }

  // An empty object still sets scrollOverrides, which makes holdsNothing() false.
  if (const std::optional<QJsonValue> scrollValue = json::optional(*object, u"scrollOverrides")) {
    auto scroll = PluginScrollOverrides::fromJson(*scrollValue);
    if (!scroll) return json::within(u"contents", scroll.error());
    contents.scrollOverrides = *scroll;
  }

  auto gestures = optList<PluginGesture>(*object, u"customGestures");
  if (!gestures) return json::within(u"contents", gestures.error());
  contents.customGestures = *gestures;
  return contents;
}

// --- CorvPlugin ---

bool CorvPlugin::isGlobal() const {
  // "Global" and "GLOBAL" match too; an empty id does not.
  return targetBundleId == QLatin1String("*") || targetBundleId.toLower() == QLatin1String("global");
}

QJsonObject CorvPlugin::toJson() const {
  // These keys are written even when their values are empty or still the defaults, so a document
  // read without "category" comes out with "productivity" spelled out.
  QJsonObject object{{"schemaVersion", schemaVersion},
                     {"id", id},
                     {"name", name},
                     {"author", author.toJson()},
                     {"version", version},
                     {"targetBundleId", targetBundleId},
                     {"targetAppName", targetAppName},
                     {"category", toString(category)},
                     {"description", description},
                     {"icon", icon},
                     {"contents", contents.toJson()}};
  put(object, "minAppVersion", minAppVersion);
  put(object, "downloadUrl", downloadUrl);
  put(object, "file", file);
  put(object, "deepLinkUrl", deepLinkUrl);
  return object;
}

QByteArray CorvPlugin::encoded() const {
  // QJsonObject keeps its keys sorted, so the order of insertion in toJson() has no effect on the
  // bytes.
  return QJsonDocument(toJson()).toJson(QJsonDocument::Indented);
}

// Only id, name and author are required. The fields are checked in groups, and the first group
// with an error ends the reading, so one call reports one error.
DecodeResult<CorvPlugin> CorvPlugin::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"plugin");
  if (!object) return object.error();
  const QJsonObject& o = *object;
  // Starts with the defaults from the struct, which double as fallbacks below; that way they are
  // stated only once.
  CorvPlugin plugin;

  auto schemaVersion = stringOr(o, u"schemaVersion", plugin.schemaVersion);
  auto id = json::string(o, u"id");
  auto name = json::string(o, u"name");
  if (auto error = json::firstError(schemaVersion, id, name)) return *error;
  auto authorValue = json::required(o, u"author");
  if (!authorValue) return authorValue.error();
  auto author = PluginAuthor::fromJson(*authorValue);
  if (!author) return author.error();

  auto version = stringOr(o, u"version", plugin.version);
  auto targetBundleId = stringOr(o, u"targetBundleId", plugin.targetBundleId);
  auto targetAppName = stringOr(o, u"targetAppName", plugin.targetAppName);
  auto categoryText = optString(o, u"category");
  if (auto error = json::firstError(version, targetBundleId, targetAppName, categoryText)) return *error;
  // One dereference opens the decode result, the second the optional text. A missing category
  // keeps the default, but an unknown one is an error.
  if (*categoryText) {
    std::optional<PluginCategory> category = pluginCategoryFromString(**categoryText);
    if (!category) return DecodeError{QStringLiteral("category: unknown category '%1'").arg(**categoryText)};
    plugin.category = *category;
  }

  auto description = stringOr(o, u"description", QString());
  auto icon = stringOr(o, u"icon", plugin.icon);
  auto minAppVersion = optString(o, u"minAppVersion");
  if (auto error = json::firstError(description, icon, minAppVersion)) return *error;

  // Without "contents" the plugin still decodes, with contents for which holdsNothing() is true.
  if (const std::optional<QJsonValue> contentsValue = json::optional(o, u"contents")) {
    auto contents = PluginContents::fromJson(*contentsValue);
    if (!contents) return contents.error();
    plugin.contents = std::move(contents).value();
  }

  auto downloadUrl = optString(o, u"downloadUrl");
  auto file = optString(o, u"file");
  auto deepLinkUrl = optString(o, u"deepLinkUrl");
  if (auto error = json::firstError(downloadUrl, file, deepLinkUrl)) return *error;

  // Each result read here has passed one of the checks above. A field added later needs such a
  // check before it is dereferenced.
  plugin.schemaVersion = *schemaVersion;
  plugin.id = *id;
  plugin.name = *name;
  plugin.author = *author;
  plugin.version = *version;
  plugin.targetBundleId = *targetBundleId;
  plugin.targetAppName = *targetAppName;
  plugin.description = *description;
  plugin.icon = *icon;
  plugin.minAppVersion = *minAppVersion;
  plugin.downloadUrl = *downloadUrl;
  plugin.file = *file;
  plugin.deepLinkUrl = *deepLinkUrl;
  return plugin;
}

DecodeResult<CorvPlugin> CorvPlugin::decode(const QByteArray& bytes) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return DecodeError{QStringLiteral("not JSON: %1").arg(parseError.errorString())};
  // Valid JSON can also have an array at the root: "[]" parses without an error and is refused
  // here.
  if (!document.isObject()) return DecodeError{QStringLiteral("plugin is not a JSON object")};
  return fromJson(document.object());
}

// Encodes the whole plugin on each call, so the cost grows with its slices, mappings and gesture
// points.
size_t qHash(const CorvPlugin& plugin, size_t seed) noexcept {
  // Every field takes part, as in equality; the compact encoding holds them all.
  return qHash(QJsonDocument(plugin.toJson()).toJson(QJsonDocument::Compact), seed);
}

}  // namespace corvane
