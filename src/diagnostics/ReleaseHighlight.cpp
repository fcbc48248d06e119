/*
 * Converts one release-note line to and from JSON; a bare string is accepted on reading but never
 * written, so it comes back as an object after a round trip.
 */
#include "diagnostics/ReleaseHighlight.h"

#include "model/JsonCoding.h"

namespace corvane {

QJsonObject ReleaseHighlight::toJson() const {
  QJsonObject object;
  if (category) object.insert(QStringLiteral("category"), *category);
  object.insert(QStringLiteral("text"), text);
  return object;
}

DecodeResult<ReleaseHighlight> ReleaseHighlight::fromJson(const QJsonValue& value) {
  if (!value.isObject()) {
    auto bare = json::asString(value, u"highlight");
    if (!bare) return bare.error();
    return ReleaseHighlight{std::nullopt, *bare};
  }
  const QJsonObject object = value.toObject();
  auto text = json::string(object, u"text");
  auto category = json::optionalField(object, u"category", json::asString);
  // Both results must be checked before the dereferences below, which need a decoded value.
  if (auto error = json::firstError(text, category)) return *error;
  return ReleaseHighlight{*category, *text};
}

}  // namespace corvane
