/*
 * Turns a shelf item's content type into JSON and back, and hashes it. The names from toString
 * serve as the JSON keys and fromString searches the same names, so writing and reading share one
 * spelling. fromJson answers nullopt for input that does not fit the layout and gives no partial
 * result.
 */
#include "shelf/ShelfItemType.h"

#include <QHash>

namespace corvane {

QString ShelfItemType::toString(Kind kind) {
  switch (kind) {
    case Kind::file:
      return QStringLiteral("file");
    case Kind::text:
      return QStringLiteral("text");
    case Kind::url:
      return QStringLiteral("url");
    case Kind::image:
      return QStringLiteral("image");
  }
  return {};
}

std::optional<ShelfItemType::Kind> ShelfItemType::fromString(const QString& raw) {
  // Tries each kind's name in turn, so a kind added to the enum must join this list too, or its
  // JSON cannot be read back.
  for (Kind kind : {Kind::file, Kind::text, Kind::url, Kind::image})
    if (toString(kind) == raw) return kind;
  return std::nullopt;
}

QJsonObject ShelfItemType::toJson() const {
  QJsonObject payload;
  switch (kind_) {
    case Kind::file:
    case Kind::url:
      payload.insert(QStringLiteral("_0"), url_.toString(QUrl::FullyEncoded));
      break;
    case Kind::text:
      payload.insert(QStringLiteral("_0"), text_);
      break;
    case Kind::image:
      break;
  }
  return QJsonObject{{toString(kind_), payload}};
}

std::optional<ShelfItemType> ShelfItemType::fromJson(const QJsonObject& json) {
  if (json.size() != 1) return std::nullopt;
  const auto kind = fromString(json.begin().key());
  if (!kind || !json.begin().value().isObject()) return std::nullopt;
  const QJsonObject payload = json.begin().value().toObject();
  // Image returns before the payload is looked at, since toJson writes an empty object for it:
  // {"image": {}} reads back as image().
  if (*kind == Kind::image) return image();
  const QJsonValue value = payload.value(QStringLiteral("_0"));
  if (!value.isString()) return std::nullopt;
  if (*kind == Kind::text) return text(value.toString());
  const QUrl url(value.toString(), QUrl::StrictMode);
  if (!url.isValid() || url.isEmpty()) return std::nullopt;
  // The local variable url hides the factory of that name, so the call needs the class name.
  return *kind == Kind::file ? file(url) : ShelfItemType::url(url);
}

size_t qHash(const ShelfItemType& type, size_t seed) {
  // The image case hashes its case alone; the others add their payload.
  QtPrivate::QHashCombine combine;
  seed = combine(seed, int(type.kind()));
  switch (type.kind()) {
    case ShelfItemType::Kind::file:
    case ShelfItemType::Kind::url:
      return combine(seed, type.urlValue());
    case ShelfItemType::Kind::text:
      return combine(seed, type.textValue());
    case ShelfItemType::Kind::image:
      return seed;
  }
  return seed;
}

}  // namespace corvane
