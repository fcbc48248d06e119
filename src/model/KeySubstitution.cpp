/*
 * Writes and reads a key substitution as JSON and supplies the default list; reading stops at the
 * first field that fails, in the order id, sourceKey, targetKey.
 */
#include "model/KeySubstitution.h"

#include "model/JsonCoding.h"

namespace corvane {

QJsonObject KeySubstitution::toJson() const {
  return QJsonObject{
      {QStringLiteral("id"), json::uuidText(id)},
      {QStringLiteral("sourceKey"), sourceKey},
      {QStringLiteral("targetKey"), targetKey},
  };
}

DecodeResult<KeySubstitution> KeySubstitution::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"key substitution");
  if (!object) return object.error();
  auto id = json::uuid(*object, u"id");
  if (!id) return id.error();
  auto source = json::string(*object, u"sourceKey");
  if (!source) return source.error();
  auto target = json::string(*object, u"targetKey");
  if (!target) return target.error();
  return KeySubstitution{*id, *source, *target};
}

// The id takes part in operator==, so lists from two calls compare unequal though their keys
// match.
std::vector<KeySubstitution> KeySubstitution::defaults() {
  return {KeySubstitution{QUuid::createUuid(), QStringLiteral("Caps Lock"), QStringLiteral("Escape")}};
}

}  // namespace corvane
