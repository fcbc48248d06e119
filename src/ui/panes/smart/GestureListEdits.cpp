/*
 * Applies single edits to lists of gestures and rules, and assembles a gesture from what was typed
 * and drawn. The functions keep no state: they work on the list passed in, and storing the result
 * is left to the caller. Edits from a row go by position, a save goes by id.
 */
#include "ui/panes/smart/GestureListEdits.h"

#include <QUuid>

#include <algorithm>

namespace corvane {
namespace {

// Shared by both replaceAt overloads. Writing an equal value counts as no change, so the caller
// can skip storing it.
template <typename T>
bool replace(std::vector<T>& list, int index, const T& value) {
  if (index < 0 || size_t(index) >= list.size() || list[size_t(index)] == value) return false;
  list[size_t(index)] = value;
  return true;
}

bool isSpaceOrTab(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

bool GestureListEdits::replaceAt(std::vector<CustomGesture>& gestures, int index, const CustomGesture& gesture) {
  return replace(gestures, index, gesture);
}

bool GestureListEdits::replaceAt(std::vector<GestureRule>& rules, int index, const GestureRule& rule) {
  return replace(rules, index, rule);
}

bool GestureListEdits::removeAt(std::vector<CustomGesture>& gestures, int index) {
  if (index < 0 || size_t(index) >= gestures.size()) return false;
  gestures.erase(gestures.begin() + index);
  return true;
}

void GestureListEdits::save(std::vector<CustomGesture>& gestures, const CustomGesture& gesture) {
  // Matching by id still finds the right entry if the list was reordered during the edit. If the
  // entry was removed meanwhile, the gesture is appended again.
  const auto same = std::find_if(gestures.begin(), gestures.end(),
                                 [&](const CustomGesture& stored) { return stored.id == gesture.id; });
  if (same != gestures.end())
    *same = gesture;
  else
    gestures.push_back(gesture);
}

CustomGesture GestureListEdits::buildGesture(const QString& typedName, const std::vector<QPointF>& points,
                                             const ButtonAction& action,
                                             const std::optional<CustomGesture>& initial, const QString& newId,
                                             double createdAt) {
  CustomGesture gesture;
  // Trimmed before the test for emptiness, so a name of nothing but blanks falls back like an
  // empty one.
  const QString trimmed = trimSpacesAndTabs(typedName);
  if (!trimmed.isEmpty())
    gesture.name = trimmed;
  else
    gesture.name = initial ? initial->name : QStringLiteral("Custom Gesture");
  gesture.id = initial ? initial->id : newId;
  gesture.rawPoints.reserve(points.size());
  for (const QPointF& p : points) gesture.rawPoints.push_back(CodablePoint{p.x(), p.y()});
  gesture.isEnabled = initial ? initial->isEnabled : true;
  gesture.action = action;
  gesture.createdAt = initial ? initial->createdAt : createdAt;
  return gesture;
}

QString GestureListEdits::newGestureId() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString GestureListEdits::trimSpacesAndTabs(const QString& text) {
  // Two spaces, "L", a space and a tab make five characters: begin stops at 2, end at 3, and one
  // character is kept. With blanks only, begin meets end and the result is empty.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isSpaceOrTab(text[begin])) ++begin;
  while (end > begin && isSpaceOrTab(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

}  // namespace corvane
