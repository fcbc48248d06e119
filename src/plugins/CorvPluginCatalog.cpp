/*
 * Reads the catalogue envelope: decode() parses the bytes and requires an object at the root, and
 * fromJson() checks the envelope fields before it hands each element of the list to
 * CorvPlugin::fromJson().
 */
#include "plugins/CorvPluginCatalog.h"

#include "model/JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace corvane {

DecodeResult<CorvPluginCatalog> CorvPluginCatalog::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"catalog");
  if (!object) return object.error();
  auto version = json::string(*object, u"version");
  auto lastUpdated = json::optionalField(*object, u"lastUpdated", json::asString);
  // Kept as the document states it and not compared with the length of the list, so the two may
  // differ.
  auto totalPlugins = json::optionalField(*object, u"totalPlugins", json::asInteger<qint64>);
  auto pluginsArray = json::array(*object, u"plugins");
  // "version" and "plugins" must be present; the other two may be missing.
  if (auto error = json::firstError(version, lastUpdated, totalPlugins, pluginsArray)) return *error;
  auto plugins = json::decodeArray<CorvPlugin>(*pluginsArray, CorvPlugin::fromJson);
  if (!plugins) return json::within(u"plugins", plugins.error());
  return CorvPluginCatalog{*version, *lastUpdated, *totalPlugins, std::move(plugins).value()};
}

DecodeResult<CorvPluginCatalog> CorvPluginCatalog::decode(const QByteArray& bytes) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  // Tested first, so that broken text is reported with the parser's message and not as a wrong
  // root type.
  if (parseError.error != QJsonParseError::NoError)
    return DecodeError{QStringLiteral("not JSON: %1").arg(parseError.errorString())};
  if (!document.isObject()) return DecodeError{QStringLiteral("catalog is not a JSON object")};
  return fromJson(document.object());
}

}  // namespace corvane
