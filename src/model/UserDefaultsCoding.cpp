#include "model/UserDefaults.h"

#include <QJsonArray>

#include <cmath>

// How each stored value is written in the settings file and read back: kept apart from the file
// handling so that the decoder can be exercised on its own.
namespace corvane {

namespace {

const QString kBool = QStringLiteral("bool");
const QString kDouble = QStringLiteral("double");
const QString kInteger = QStringLiteral("integer");
const QString kString = QStringLiteral("string");
const QString kData = QStringLiteral("data");
const QString kDate = QStringLiteral("date");
const QString kStringList = QStringLiteral("stringList");

// JSON has no NaN, infinity or negative zero; those doubles are written as text.
QJsonValue encodeDouble(double value) {
  if (std::isnan(value)) return QStringLiteral("nan");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  if (value == 0 && std::signbit(value)) return QStringLiteral("-0");
  return value;
}

std::optional<double> decodeDouble(const QJsonValue& json) {
  if (json.isDouble()) return json.toDouble();
  const QString text = json.toString();
  if (text == QLatin1String("nan")) return std::nan("");
  if (text == QLatin1String("inf")) return INFINITY;
  if (text == QLatin1String("-inf")) return -INFINITY;
  if (text == QLatin1String("-0")) return -0.0;
  return std::nullopt;
}

}  // namespace

QJsonObject UserDefaults::encode(const Value& value) {
  QJsonObject json;
  std::visit(
      [&json](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          json.insert(kBool, v);
        } else if constexpr (std::is_same_v<T, double>) {
          json.insert(kDouble, encodeDouble(v));
        } else if constexpr (std::is_same_v<T, qint64>) {
          json.insert(kInteger, QString::number(v));  // text keeps all 64 bits
        } else if constexpr (std::is_same_v<T, QString>) {
          json.insert(kString, v);
        } else if constexpr (std::is_same_v<T, QByteArray>) {
          json.insert(kData, QString::fromLatin1(v.toBase64()));
        } else if constexpr (std::is_same_v<T, QDateTime>) {
          json.insert(kDate, v.toUTC().toString(Qt::ISODateWithMs));
        } else {
          json.insert(kStringList, QJsonArray::fromStringList(v));
        }
      },
      value);
  return json;
}

std::optional<UserDefaults::Value> UserDefaults::decode(const QJsonValue& json) {
  const QJsonObject object = json.toObject();
  if (object.size() != 1) return std::nullopt;
  const QString type = object.begin().key();
  const QJsonValue v = object.begin().value();
  if (type == kBool && v.isBool()) return Value(v.toBool());
  if (type == kDouble) {
    if (auto d = decodeDouble(v)) return Value(*d);
    return std::nullopt;
  }
  if (type == kInteger && v.isString()) {
    bool ok = false;
    const qint64 integer = v.toString().toLongLong(&ok);
    if (ok) return Value(integer);
    return std::nullopt;
  }
  if (type == kString && v.isString()) return Value(v.toString());
  if (type == kData && v.isString()) {
    auto bytes =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes) return Value(*bytes);
    return std::nullopt;
  }
  if (type == kDate && v.isString()) {
    const QDateTime date = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (date.isValid()) return Value(date.toUTC());
    return std::nullopt;
  }
  if (type == kStringList && v.isArray()) {
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
      if (!item.isString()) return std::nullopt;
      list.append(item.toString());
    }
    return Value(list);
  }
  return std::nullopt;
}

}  // namespace corvane
