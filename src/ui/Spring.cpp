#include "ui/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {
namespace {

double naturalFrequency(const Spring& s) {
  return 2 * std::numbers::pi / std::max(s.response, 1e-3);
}

}  // namespace

double Spring::value(double t) const {
  if (t <= 0) return 0;
  const double w0 = naturalFrequency(*this);
  const double zeta = std::max(dampingFraction, 0.0);
  if (zeta < 1) {
    const double wd = w0 * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * w0 * t);
    return 1 - decay * (std::cos(wd * t) + (zeta * w0 / wd) * std::sin(wd * t));
  }
  if (zeta == 1) return 1 - std::exp(-w0 * t) * (1 + w0 * t);
  const double root = std::sqrt(zeta * zeta - 1);
  const double r1 = -w0 * (zeta - root);
  const double r2 = -w0 * (zeta + root);
  return 1 + (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r1 - r2);
}

double Spring::settleTime(double tolerance) const {
  const double w0 = naturalFrequency(*this);
  const double zeta = std::clamp(dampingFraction, 0.01, 0.999);
  // The envelope of an underdamped response is e^(-ζω0t)/√(1-ζ²); past the time it falls under
  // the tolerance the response can no longer leave the band.
  const double envelopeTime = std::log(1 / (tolerance * std::sqrt(1 - zeta * zeta))) / (zeta * w0);
  if (dampingFraction < 1) return envelopeTime;
  // Critically or overdamped: walk forward until the monotonic approach is inside the band.
  double t = 0;
  const double dt = response / 200;
  while (1 - value(t) > tolerance && t < 60) t += dt;
  return t;
}

double Spring::peak() const {
  if (dampingFraction >= 1) return 1;
  const double w0 = naturalFrequency(*this);
  const double wd = w0 * std::sqrt(1 - dampingFraction * dampingFraction);
  return value(std::numbers::pi / wd);  // the first maximum of an underdamped response
}

}  // namespace corvane
