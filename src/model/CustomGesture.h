#pragma once

#include "model/ButtonAction.h"
#include "model/CodablePoint.h"
#include "model/DecodeResult.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QPointF>
#include <QString>

#include <vector>

namespace corvane {

// A stroke the user recorded (or a plugin supplied), bound to an action.
struct CustomGesture {
  // How "createdAt" is written: the settings store keeps seconds since
  // 2001-01-01 UTC, the settings profile ISO 8601 text.
  enum class DateForm { referenceSeconds, iso8601 };

  // Reported back by the recogniser when a stroke matches.
  QString id;
  // Shown to the user; also the recogniser template's name.
  QString name;
  // As drawn, in drawing order, unscaled.
  std::vector<CodablePoint> rawPoints;
  // A disabled gesture never matches.
  bool isEnabled = true;
  ButtonAction action = ButtonAction::doNothing();
  // Seconds since 2001-01-01 00:00:00 UTC, kept as stored so it reads back exactly.
  double createdAt = 0;

  std::vector<QPointF> cgPoints() const;
  QDateTime createdAtDate() const;

  // The one built-in gesture, a triangle, made at `now`.
  static std::vector<CustomGesture> defaultGestures(const QDateTime& now);
  // The same, made at the platform clock's current date.
  static std::vector<CustomGesture> defaultGestures();

  QJsonObject toJson(DateForm form = DateForm::referenceSeconds) const;
  static DecodeResult<CustomGesture> fromJson(const QJsonValue& value,
                                              DateForm form = DateForm::referenceSeconds);

  friend bool operator==(const CustomGesture&, const CustomGesture&) = default;
};

size_t qHash(const CustomGesture& gesture, size_t seed = 0) noexcept;

}  // namespace corvane
