#pragma once

#include "model/DecodeResult.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QPointF>

namespace corvane {

// One point of a recorded stroke; y grows downward as in screen coordinates.
struct CodablePoint {
  double x = 0;
  double y = 0;

  QPointF toPoint() const { return QPointF(x, y); }

  QJsonObject toJson() const { return QJsonObject{{"x", x}, {"y", y}}; }
  static DecodeResult<CodablePoint> fromJson(const QJsonValue& value);

  friend bool operator==(const CodablePoint&, const CodablePoint&) = default;
};

inline size_t qHash(const CodablePoint& p, size_t seed = 0) noexcept {
  return qHashMulti(seed, p.x, p.y);
}

}  // namespace corvane
