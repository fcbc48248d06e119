/*
 * Turns raw telemetry values into display text, colour bands and polyline points. motionState
 * reduces three flags to one state, which label and caption then put into words; the other
 * functions each work on their own arguments. Nothing is kept between calls, so they can run in
 * any order and at any rate.
 */
#include "ui/panes/scroll/ScrollTelemetryFormat.h"

#include "ui/panes/scroll/ScrollText.h"

#include <algorithm>
#include <cmath>

namespace corvane {

ScrollTelemetryFormat::VelocityBand ScrollTelemetryFormat::velocityBand(double velocity) {
  // Tested from the highest threshold down, so the first match is the right band: 900 is cyan, 901
  // is accent. The sign counts, so negative velocities end up green, as does NaN.
  if (velocity > 1800) return VelocityBand::purple;
  if (velocity > 900) return VelocityBand::accent;
  if (velocity > 200) return VelocityBand::cyan;
  return VelocityBand::green;
}

ScrollTelemetryFormat::MotionState ScrollTelemetryFormat::motionState(bool isStepped, bool isBraking,
                                                                      bool isCoasting) {
  if (isStepped) return MotionState::stepped;
  if (isBraking) return MotionState::braking;
  if (isCoasting) return MotionState::gliding;
  return MotionState::rest;
}

QString ScrollTelemetryFormat::label(MotionState state) {
  switch (state) {
    case MotionState::stepped:
      return QStringLiteral("STEPPED");
    case MotionState::braking:
      return QStringLiteral("BRAKING");
    case MotionState::gliding:
      return QStringLiteral("GLIDING");
    case MotionState::rest:
      // Leaves the switch for the return below, which also covers a value outside the enum.
      break;
  }
  return QStringLiteral("REST");
}

QString ScrollTelemetryFormat::caption(MotionState state) {
  switch (state) {
    case MotionState::stepped:
      return QStringLiteral("Notched");
    case MotionState::braking:
      return QStringLiteral("Decelerating");
    case MotionState::gliding:
      return QStringLiteral("Momentum");
    case MotionState::rest:
      break;
  }
  return QStringLiteral("Spin Wheel");
}

QString ScrollTelemetryFormat::velocityText(double velocity) {
  // Rounds to the nearest whole number: 1234.6 gives "1235".
  return QString::asprintf("%.0f", velocity);
}

QString ScrollTelemetryFormat::peakText(double peakVelocity) {
  return QStringLiteral("Peak: ") + wholeNumberText(peakVelocity) + QStringLiteral(" px/s");
}

QString ScrollTelemetryFormat::coastText(double coastDurationMs, bool isStepped) {
  return isStepped ? QStringLiteral("0") : QString::asprintf("%.0f", coastDurationMs);
}

QString ScrollTelemetryFormat::coastFramesText(int64_t coastFrames, bool isStepped) {
  return isStepped ? QStringLiteral("Stepped (0f)")
                   : QString::number(coastFrames) + QStringLiteral(" frames");
}

QString ScrollTelemetryFormat::traversedText(double distance) {
  // Only the size of the distance is shown: -340.4 gives "340".
  return QString::asprintf("%.0f", std::abs(distance));
}

QString ScrollTelemetryFormat::notchesText(int64_t notchCount) {
  return QString::number(notchCount) +
         (notchCount == 1 ? QStringLiteral(" wheel notch") : QStringLiteral(" wheel notches"));
}

QPolygonF ScrollTelemetryFormat::sparkline(int count, const std::function<double(int)>& sample, QSizeF size) {
  QPolygonF points;
  // A single sample would make the step below divide by zero.
  if (count < 2) return points;
  double scale = 1;
  // Starting at 1 avoids dividing by zero when all samples are 0, and keeps tiny values from
  // filling the whole height. Each index is sampled again below, so `sample` must give the same
  // answer both times.
  for (int i = 0; i < count; ++i) scale = std::max(scale, sample(i));
  const double w = size.width();
  const double h = size.height();
  const double step = w / (count - 1);
  points.reserve(count);
  // With h = 20 and scale 100, a sample of 100 lands at 20 - 18 - 1 = 1, 50 at 10 and 0 at 19; y
  // grows downwards, hence the subtraction.
  for (int i = 0; i < count; ++i) points << QPointF(i * step, h - (sample(i) / scale) * (h - 2) - 1);
  return points;
}

}  // namespace corvane
