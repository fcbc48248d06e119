/*
 * Decodes a point from an object with numeric x and y; both are read before either result is
 * checked.
 */
#include "model/CodablePoint.h"

#include "model/JsonCoding.h"

namespace corvane {

DecodeResult<CodablePoint> CodablePoint::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"point");
  if (!object) return object.error();
  auto x = json::number(*object, u"x");
  auto y = json::number(*object, u"y");
  if (auto error = json::firstError(x, y)) return *error;
  return CodablePoint{*x, *y};
}

}  // namespace corvane
