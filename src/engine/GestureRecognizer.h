#pragma once

#include "model/GestureShapeID.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace corvane {

struct CustomGesture;

// What a recognised stroke is.
struct GestureRecognitionResult {
  QString identifier;
  std::optional<GestureShapeID> shapeID;
  double score = 0;  // 0 to 1, higher is closer
  QString name;
  bool isCustom = false;

  friend bool operator==(const GestureRecognitionResult&, const GestureRecognitionResult&) = default;
};

// Template matcher for drawn strokes: resample to a fixed count, scale into a
// square, centre, and compare point by point. Two direction gates per template
// tell apart strokes of the same outline drawn the other way. Angles are in
// screen coordinates (y grows downward): 0 right, pi/2 down, -pi/2 up.
class GestureRecognizer {
 public:
  static constexpr int kPointCount = 32;
  static constexpr double kMinimumPathLength = 35;
  // Strokes whose ends are at most this far apart are closed: no net-direction gate.
  static constexpr double kClosedStrokeDistance = 25;

  struct GestureTemplate {
    QString identifier;
    std::optional<GestureShapeID> shapeID;
    QString name;
    std::vector<QPointF> normalizedPoints;
    std::optional<double> expectedStartAngle;
    std::optional<double> expectedNetAngle;
    bool isCustom = false;
  };

  // Built with the built-in templates loaded and no recorded ones. recognize() may run on any
  // thread while the main thread replaces the recorded templates: each call reads one immutable
  // set of them, swapped in whole.
  GestureRecognizer();
  static GestureRecognizer& shared();

  // The best template whose score reaches the threshold. Allocates nothing.
  std::optional<GestureRecognitionResult> recognize(std::span<const QPointF> points, double threshold) const;

  // Rebuilds the recorded templates from the gestures, in their order; disabled
  // gestures and those with fewer than two points get none.
  void updateCustomTemplates(std::span<const CustomGesture> gestures);
  // The template a recorded stroke becomes, or absent for fewer than two points.
  static std::optional<GestureTemplate> customTemplate(const QString& identifier, const QString& name,
                                                       std::span<const QPointF> points);
  void setCustomTemplates(std::vector<GestureTemplate> templates);

  const std::vector<GestureTemplate>& builtInTemplates() const { return builtInTemplates_; }
  // The recorded templates now; valid until they are next replaced, so for the thread that replaces them.
  const std::vector<GestureTemplate>& customTemplates() const { return *customSnapshot(); }

  static double pathLength(std::span<const QPointF> points);
  static std::vector<QPointF> resample(std::span<const QPointF> points, int n = kPointCount);
  static std::vector<QPointF> normalize(std::span<const QPointF> points);

 private:
  void loadDefaultTemplates();
  std::shared_ptr<const std::vector<GestureTemplate>> customSnapshot() const;

  std::vector<GestureTemplate> builtInTemplates_;
  mutable std::mutex customMutex_;  // held only to copy or swap the pointer
  std::shared_ptr<const std::vector<GestureTemplate>> customTemplates_;  // never null; guarded by customMutex_
};

}  // namespace corvane
