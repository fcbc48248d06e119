#pragma once

#include "model/CustomGesture.h"
#include "model/GestureRule.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace corvane {

// The edits the Gestures sub-tab makes to the recorded gestures and the built-in rules, and the
// gesture the record sheet hands back. Rows address entries by position; a position the list no
// longer has (it changed after the rows were drawn) changes nothing. Each edit returns whether the
// list changed, so the host stores it only then.
class GestureListEdits {
 public:
  static bool replaceAt(std::vector<CustomGesture>& gestures, int index, const CustomGesture& gesture);
  static bool replaceAt(std::vector<GestureRule>& rules, int index, const GestureRule& rule);
  static bool removeAt(std::vector<CustomGesture>& gestures, int index);
  // A saved gesture replaces the first entry with its id in place, else is appended.
  static void save(std::vector<CustomGesture>& gestures, const CustomGesture& gesture);

  // The gesture a save of the record sheet makes. The name is the typed one without surrounding
  // spaces and tabs, else the edited gesture's, else "Custom Gesture". An edit keeps its id, its
  // switch and its date; a new recording takes newId, is enabled and is dated createdAt (seconds
  // since 2001-01-01 UTC).
  static CustomGesture buildGesture(const QString& typedName, const std::vector<QPointF>& points,
                                    const ButtonAction& action, const std::optional<CustomGesture>& initial,
                                    const QString& newId, double createdAt);
  // A fresh identifier as the records carry it: 36 upper-case hexadecimal characters with hyphens.
  static QString newGestureId();
  // The text with spaces and tabs (not line breaks) cut from both ends.
  static QString trimSpacesAndTabs(const QString& text);
};

}  // namespace corvane
