/*
 * Decodes the release feed, writes single releases back to JSON and picks the one to offer.
 * feedFromJson() parses the bytes and hands the array elements to fromJson(), which in turn passes
 * any highlights to ReleaseHighlight. Errors travel back as return values, and the list that comes
 * out is what pickOffered() takes, in feed order.
 */
#include "diagnostics/ReleaseItem.h"

#include "model/JsonCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corvane {

namespace {
// Has the signature optionalField() takes for its decoder. The type test comes first because
// toBool() turns a number or a string such as "true" into false without an error.
DecodeResult<bool> asBool(const QJsonValue& value, QStringView what) {
  if (!value.isBool()) return DecodeError{QStringLiteral("%1 is not a boolean").arg(what)};
  return value.toBool();
}

DecodeResult<std::vector<ReleaseHighlight>> asHighlights(const QJsonValue& value, QStringView what) {
  auto array = json::asArray(value, what);
  if (!array) return array.error();
  auto list = json::decodeArray<ReleaseHighlight>(*array, ReleaseHighlight::fromJson);
  // decodeArray() is not told the field name, so it is joined to the element's error here.
  if (!list) return json::within(what, list.error());
  return std::move(list).value();
}

void insertIfPresent(QJsonObject& object, const char* key, const std::optional<QString>& value) {
  if (value) object.insert(QLatin1String(key), *value);
}
}  // namespace

QStringList ReleaseItem::highlightTexts() const {
  QStringList texts;
  if (highlights) {
    for (const ReleaseHighlight& h : *highlights) texts.append(h.text);
  }
  return texts;
}

QJsonObject ReleaseItem::toJson() const {
  QJsonObject o;
  insertIfPresent(o, "tag", tag);
  o.insert(QStringLiteral("gitTag"), gitTag);
  insertIfPresent(o, "version", version);
  insertIfPresent(o, "shortVersion", shortVersion);
  insertIfPresent(o, "date", date);
  insertIfPresent(o, "isoDate", isoDate);
  if (isLatest) o.insert(QStringLiteral("isLatest"), *isLatest);
  insertIfPresent(o, "title", title);
  insertIfPresent(o, "dmgFile", dmgFile);
  insertIfPresent(o, "zipFile", zipFile);
  insertIfPresent(o, "dmgSize", dmgSize);
  insertIfPresent(o, "zipSize", zipSize);
  // An absent list leaves the key out, while an empty one is written as [], so the two stay
  // distinct.
  if (highlights) {
    o.insert(QStringLiteral("highlights"),
             json::encodeArray(*highlights, [](const ReleaseHighlight& h) { return h.toJson(); }));
  }
  return o;
}

DecodeResult<ReleaseItem> ReleaseItem::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"release");
  if (!object) return object.error();
  const QJsonObject& o = *object;
  auto text = [&o](QStringView key) { return json::optionalField(o, key, json::asString); };
  auto tag = text(u"tag");
  auto gitTag = json::string(o, u"gitTag");
  auto version = text(u"version");
  auto shortVersion = text(u"shortVersion");
  auto date = text(u"date");
  auto isoDate = text(u"isoDate");
  auto isLatest = json::optionalField(o, u"isLatest", asBool);
  auto title = text(u"title");
  auto dmgFile = text(u"dmgFile");
  auto zipFile = text(u"zipFile");
  auto dmgSize = text(u"dmgSize");
  auto zipSize = text(u"zipSize");
  auto highlights = json::optionalField(o, u"highlights", asHighlights);
  if (auto error = json::firstError(tag, gitTag, version, shortVersion, date, isoDate, isLatest, title,
                                    dmgFile, zipFile, dmgSize, zipSize, highlights)) {
    return *error;
  }
  // The values are matched to the members by position, so this order must follow the declaration.
  // Swapping neighbours of the same type, such as version and shortVersion, would still compile.
  return ReleaseItem{*tag,   *gitTag,  *version, *shortVersion, *date,    *isoDate,   *isLatest,
                     *title, *dmgFile, *zipFile, *dmgSize,      *zipSize, *highlights};
}

DecodeResult<std::vector<ReleaseItem>> ReleaseItem::feedFromJson(const QByteArray& document) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(document, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return DecodeError{QStringLiteral("The release feed is not JSON: %1").arg(parseError.errorString())};
  }
  if (!doc.isArray()) return DecodeError{QStringLiteral("The release feed is not an array")};
  return json::decodeArray<ReleaseItem>(doc.array(), ReleaseItem::fromJson);
}

std::optional<ReleaseItem> ReleaseItem::pickOffered(const std::vector<ReleaseItem>& feed) {
  if (feed.empty()) return std::nullopt;
  for (const ReleaseItem& item : feed) {
    // An absent flag counts as not latest: with flags absent, true, true the second release is
    // returned.
    if (item.isLatest.value_or(false)) return item;
  }
  return feed.front();
}

}  // namespace corvane
