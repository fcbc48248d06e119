#pragma once

#include "engine/GestureTrailSource.h"

#include <QObject>

namespace corvane {

class GestureManager;
class GestureTrailOverlayView;

// Binds the gesture trail's view to the gesture manager: the view reads the manager's
// stroke and candidate through it and is told of each change.
class GestureManagerTrailSource : public QObject, public GestureTrailSource {
  Q_OBJECT

 public:
  // Attaches itself to `view` as its source; lives as long as `parent`.
  GestureManagerTrailSource(GestureManager& manager, GestureTrailOverlayView& view,
                            QObject* parent = nullptr);

  bool isDrawing() const override;
  const std::vector<QPointF>& currentPoints() const override;
  const std::optional<GestureRecognitionResult>& recognizedCandidate() const override;
  const std::optional<QString>& candidateActionName() const override;

 private:
  GestureManager& manager_;
};

}  // namespace corvane
