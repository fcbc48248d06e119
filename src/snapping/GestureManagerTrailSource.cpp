/*
 * Links the gesture manager and the trail view in both directions: change signals go straight from
 * the manager to the view's slots, and the view reads the current state back through the getters.
 * No state is copied here, so each read reflects the manager at that moment.
 */
#include "snapping/GestureManagerTrailSource.h"

#include "engine/GestureManager.h"
#include "snapping/GestureTrailOverlayView.h"

namespace corvane {

GestureManagerTrailSource::GestureManagerTrailSource(GestureManager& manager, GestureTrailOverlayView& view,
                                                     QObject* parent)
    : QObject(parent), manager_(manager) {
  // setSource reads the drawing state and the points at once, which works because the initializer
  // list has already bound manager_.
  view.setSource(this);
  connect(&manager_, &GestureManager::isDrawingChanged, &view, &GestureTrailOverlayView::drawingChanged);
  connect(&manager_, &GestureManager::currentPointsChanged, &view, &GestureTrailOverlayView::pointsChanged);
  connect(&manager_, &GestureManager::recognizedCandidateChanged, &view,
          &GestureTrailOverlayView::candidateChanged);
  connect(&manager_, &GestureManager::candidateActionNameChanged, &view,
          &GestureTrailOverlayView::candidateChanged);
}

bool GestureManagerTrailSource::isDrawing() const {
  return manager_.isDrawing();
}

const std::vector<QPointF>& GestureManagerTrailSource::currentPoints() const {
  return manager_.currentPoints();
}

const std::optional<GestureRecognitionResult>& GestureManagerTrailSource::recognizedCandidate() const {
  return manager_.recognizedCandidate();
}

const std::optional<QString>& GestureManagerTrailSource::candidateActionName() const {
  return manager_.candidateActionName();
}

}  // namespace corvane
