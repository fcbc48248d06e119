/*
 * Converts recorded gestures to and from JSON, builds the default triangle and hashes gestures.
 * The creation date is held as seconds and changes form only at the JSON boundary, where the
 * caller's DateForm selects a number or ISO 8601 text. Reading and writing must use the same form,
 * since each branch of the decoder accepts just its own JSON type.
 */
#include "model/CustomGesture.h"

#include "model/JsonCoding.h"
#include "model/ReferenceDate.h"
#include "platform/Platform.h"

namespace corvane {

std::vector<QPointF> CustomGesture::cgPoints() const {
  std::vector<QPointF> points;
  points.reserve(rawPoints.size());
  for (const CodablePoint& p : rawPoints) points.push_back(p.toPoint());
  return points;
}

QDateTime CustomGesture::createdAtDate() const {
  return ReferenceDate::toDateTime(createdAt);
}

std::vector<CustomGesture> CustomGesture::defaultGestures(const QDateTime& now) {
  // The first point is repeated at the end to close the outline. As y grows downward, (100, 20) is
  // the apex above the base at y = 100. The id is a fixed text, so it is the same in every run.
  return {CustomGesture{
      QStringLiteral("default-triangle-gesture"),
      QString::fromUtf8("Triangle (\u25B2)"),
      {{50, 100}, {100, 20}, {150, 100}, {50, 100}},
      true,
      ButtonAction::systemAction(SystemAction::missionControl),
      ReferenceDate::seconds(now),
  }};
}

std::vector<CustomGesture> CustomGesture::defaultGestures() {
  return defaultGestures(Platform::current().clock().currentDate());
}

QJsonObject CustomGesture::toJson(DateForm form) const {
  QJsonValue date = createdAt;
  // Converting to UTC makes the text end in "Z", which gives fromJson the time zone it insists on.
  // Qt::ISODate writes whole seconds, so fractions of createdAt are not carried in this form.
  if (form == DateForm::iso8601) date = createdAtDate().toUTC().toString(Qt::ISODate);
  return QJsonObject{
      {"id", id},
      {"name", name},
      {"rawPoints", json::encodeArray(rawPoints, [](const CodablePoint& p) { return p.toJson(); })},
      {"isEnabled", isEnabled},
      {"action", action.toJson()},
      {"createdAt", date},
  };
}

DecodeResult<CustomGesture> CustomGesture::fromJson(const QJsonValue& value, DateForm form) {
  auto object = json::asObject(value, u"recorded gesture");
  if (!object) return object.error();
  auto id = json::string(*object, u"id");
  auto name = json::string(*object, u"name");
  auto pointList = json::array(*object, u"rawPoints");
  auto enabled = json::boolean(*object, u"isEnabled");
  auto actionValue = json::required(*object, u"action");
  auto dateValue = json::required(*object, u"createdAt");
  // Must come before the results are dereferenced below, because a DecodeResult holds no value
  // after a failure.
  if (auto error = json::firstError(id, name, pointList, enabled, actionValue, dateValue)) return *error;

  auto points = json::decodeArray<CodablePoint>(*pointList, CodablePoint::fromJson);
  if (!points) return json::within(u"rawPoints", points.error());
  auto action = ButtonAction::fromJson(*actionValue);
  if (!action) return json::within(u"action", action.error());

  double createdAt = 0;
  if (form == DateForm::referenceSeconds) {
    auto seconds = json::asNumber(*dateValue, u"createdAt");
    if (!seconds) return seconds.error();
    createdAt = *seconds;
  } else {
    auto text = json::asString(*dateValue, u"createdAt");
    if (!text) return text.error();
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODate);
    // A time without a zone would silently take this machine's zone.
    if (!date.isValid() || date.timeSpec() == Qt::LocalTime)
      return DecodeError{QStringLiteral("\"createdAt\" is not an ISO 8601 date with a time zone.")};
    createdAt = ReferenceDate::seconds(date);
  }
  // The points are moved out of their result rather than copied, so `points` must not be read
  // after this.
  return CustomGesture{*id, *name, std::move(points).value(), *enabled, *action, createdAt};
}

size_t qHash(const CustomGesture& g, size_t seed) noexcept {
  size_t h = qHashMulti(seed, g.id, g.name, g.isEnabled, g.action, g.createdAt);
  // Each point's hash seeds the next, so the order of the points counts as it does in operator==.
  for (const CodablePoint& p : g.rawPoints) h = qHash(p, h);
  return h;
}

}  // namespace corvane
