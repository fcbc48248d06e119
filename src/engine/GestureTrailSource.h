#pragma once

#include "engine/GestureRecognizer.h"

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace corvane {

// What the gesture trail draws, read from the gesture manager: whether a stroke is
// being drawn, its points in global space (y down, starting with the start point), the
// shape the live recognition sees and the name of the action it would run. Whoever
// binds the trail to the manager calls the trail view's change slots.
class GestureTrailSource {
 public:
  virtual ~GestureTrailSource() = default;
  virtual bool isDrawing() const = 0;
  virtual const std::vector<QPointF>& currentPoints() const = 0;
  virtual const std::optional<GestureRecognitionResult>& recognizedCandidate() const = 0;
  virtual const std::optional<QString>& candidateActionName() const = 0;
};

}  // namespace corvane
