#pragma once

#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>

namespace corvane {

// What the scroll studio's telemetry read-out shows for the simulator's values: texts, colour
// bands, the motion state and the sparkline's points. No widgets, so it is tested directly.
class ScrollTelemetryFormat {
 public:
  ScrollTelemetryFormat() = delete;

  // Colour of the velocity's unit; the thresholds (200, 900, 1800) fall into the lower band.
  enum class VelocityBand { green, cyan, accent, purple };
  static VelocityBand velocityBand(double velocity);

  // The badge's state: the first that holds of stepped, braking, coasting.
  enum class MotionState { stepped, braking, gliding, rest };
  static MotionState motionState(bool isStepped, bool isBraking, bool isCoasting);
  static QString label(MotionState state);
  static QString caption(MotionState state);

  static QString velocityText(double velocity);
  static QString peakText(double peakVelocity);
  static QString coastText(double coastDurationMs, bool isStepped);
  static QString coastFramesText(int64_t coastFrames, bool isStepped);
  static QString traversedText(double distance);
  static QString notchesText(int64_t notchCount);

  // The sparkline's polyline in a frame of `size`: the samples spread evenly across, scaled to
  // the largest (at least 1), 1 pt inside the top and bottom edges. Empty below two samples.
  static QPolygonF sparkline(int count, const std::function<double(int)>& sample, QSizeF size);
};

}  // namespace corvane
