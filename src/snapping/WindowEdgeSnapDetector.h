#pragma once

#include "model/WindowSnapTarget.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace corvane {

class Displays;
class SettingsStore;
class SnapPreviewPanel;

// Watches left-button drags: classifies each position into an edge or corner zone of
// the screen under the pointer and shows the snap preview for it. The input engine
// reads and clears activeSnapZone on the release and performs the snap. Main thread only.
class WindowEdgeSnapDetector {
 public:
  static constexpr double kEdgeBand = 12;
  static constexpr double kCornerLength = 140;
  static inline const QString kPreviewSubtitle = QStringLiteral("Release mouse to snap");

  static WindowEdgeSnapDetector& shared();
  WindowEdgeSnapDetector(Displays& displays, SettingsStore& settings, SnapPreviewPanel& preview);

  // `location` in global space (y down). Allocates nothing while the zone stays the same.
  void handleMouseDragged(QPointF location);

  // The zone under the pointer during the current drag.
  std::optional<WindowSnapTarget> activeSnapZone;

  // The zone of a point against a visible frame, both in the y-up snap space. The
  // bands have no outer bound: the menu bar counts as top edge.
  static std::optional<WindowSnapTarget> zone(QPointF point, const QRectF& visibleFrame);

 private:
  void clearZone();

  Displays& displays_;
  SettingsStore& settings_;
  SnapPreviewPanel& preview_;
};

}  // namespace corvane
