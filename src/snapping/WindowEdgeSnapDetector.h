#pragma once

#include "engine/DisplaysSnapshot.h"
#include "model/WindowSnapTarget.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <atomic>
#include <functional>
#include <optional>

namespace corvane {

class Displays;
class MainScheduler;
class SettingsStore;
class SnapPreviewPanel;

// Watches left-button drags: classifies each position into an edge or corner zone of
// the screen under the pointer and shows the snap preview for it. The input engine
// reads and clears the active zone on the release and performs the snap. The drag is
// classified on whichever thread decides it (the input thread, one event at a time);
// the preview is reached on the main thread, and only when the zone changes.
class WindowEdgeSnapDetector {
 public:
  static constexpr double kEdgeBand = 12;
  static constexpr double kCornerLength = 140;
  static inline const QString kPreviewSubtitle = QStringLiteral("Release mouse to snap");

  static WindowEdgeSnapDetector& shared();
  WindowEdgeSnapDetector(Displays& displays, SettingsStore& settings, SnapPreviewPanel& preview,
                         MainScheduler& main);

  // `location` in global space (y down). Any thread, one caller at a time. Allocates nothing
  // while the zone stays the same.
  void handleMouseDragged(QPointF location);

  // The zone under the pointer during the current drag. Any thread.
  std::optional<WindowSnapTarget> activeSnapZone() const;
  // Forgets the zone; the preview is the caller's. Any thread.
  void clearActiveSnapZone();

  // The zone of a point against a visible frame, both in the y-up snap space. The
  // bands have no outer bound: the menu bar counts as top edge.
  static std::optional<WindowSnapTarget> zone(QPointF point, const QRectF& visibleFrame);

 private:
  static constexpr int kNoZone = -1;
  void clearZone();
  // Now on the main thread, else queued there in order.
  void onMain(std::function<void()> fn);

  Displays& source_;
  DisplaysSnapshot displays_;
  SettingsStore& settings_;
  SnapPreviewPanel& preview_;
  MainScheduler& main_;
  QObject context_;
  std::atomic<int> zone_{kNoZone};
};

}  // namespace corvane
