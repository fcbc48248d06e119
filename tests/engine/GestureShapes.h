#pragma once

// Strokes for recogniser tests: polylines in a 200 x 200 box (y downward),
// densified and optionally scaled, moved and jittered.

#include <QPointF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace corvane::testing {

struct NamedShape {
  QString name;
  std::vector<QPointF> corners;
};

// Points along the polyline about `spacing` units apart, like a pointer sampled while drawing.
inline std::vector<QPointF> densify(const std::vector<QPointF>& corners, double spacing = 10) {
  std::vector<QPointF> out;
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const QPointF d = corners[i + 1] - corners[i];
    const int perSegment = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / spacing)));
    for (int k = 0; k < perSegment; ++k) {
      const double t = double(k) / perSegment;
      out.push_back(corners[i] + t * (corners[i + 1] - corners[i]));
    }
  }
  out.push_back(corners.back());
  return out;
}

// The stroke drawn again: scaled about the origin, moved, each point shaken by
// up to `jitter` units of the 200-unit box (so jitter keeps its share at every scale).
inline std::vector<QPointF> redraw(const std::vector<QPointF>& points, double scale, QPointF offset,
                                   double jitter, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> shake(-jitter, jitter);
  std::vector<QPointF> out;
  out.reserve(points.size());
  for (const QPointF& p : points) out.push_back((p + QPointF(shake(random), shake(random))) * scale + offset);
  return out;
}

inline std::vector<QPointF> parametric(int count, double (*fx)(double), double (*fy)(double)) {
  std::vector<QPointF> out;
  for (int i = 0; i <= count; ++i) {
    const double t = double(i) / count;
    out.emplace_back(fx(t), fy(t));
  }
  return out;
}

// Twenty recorded strokes that differ from each other and from the built-in shapes.
inline std::vector<NamedShape> recordedShapes() {
  constexpr double pi = std::numbers::pi;
  std::vector<NamedShape> shapes = {
      {"triangle", {{50, 100}, {100, 20}, {150, 100}, {50, 100}}},
      {"square", {{40, 40}, {160, 40}, {160, 160}, {40, 160}, {40, 40}}},
      {"star", {{100, 10}, {155, 190}, {10, 75}, {190, 75}, {45, 190}, {100, 10}}},
      {"N", {{40, 180}, {40, 20}, {160, 180}, {160, 20}}},
      {"M", {{20, 180}, {50, 20}, {100, 120}, {150, 20}, {180, 180}}},
      {"W", {{20, 20}, {50, 180}, {100, 80}, {150, 180}, {180, 20}}},
      {"caret", {{20, 180}, {100, 20}, {180, 180}}},
      {"diamond", {{100, 20}, {180, 100}, {100, 180}, {20, 100}, {100, 20}}},
      {"S", {{170, 30}, {30, 30}, {30, 100}, {170, 100}, {170, 170}, {30, 170}}},
      {"two", {{30, 40}, {170, 40}, {170, 100}, {30, 170}, {170, 170}}},
      {"seven", {{30, 30}, {170, 30}, {60, 180}}},
      {"arrowUp", {{100, 190}, {100, 20}, {40, 80}}},
      {"hook", {{160, 20}, {160, 150}, {100, 180}, {40, 150}}},
      {"bracket", {{160, 20}, {40, 20}, {40, 180}, {160, 180}}},
      {"sawtooth", {{20, 160}, {60, 40}, {60, 160}, {100, 40}, {100, 160}, {140, 40}, {140, 160}, {180, 40}}},
      {"reverseN", {{160, 180}, {160, 20}, {40, 180}, {40, 20}}},
      {"lightning", {{120, 10}, {60, 100}, {140, 100}, {80, 190}}},
  };
  shapes.push_back({"spiral", parametric(
                                  60, [](double t) { return 100 + 90 * t * std::cos(4 * pi * t); },
                                  [](double t) { return 100 + 90 * t * std::sin(4 * pi * t); })});
  shapes.push_back({"figureEight", parametric(
                                       60, [](double t) { return 100 + 80 * std::sin(2 * pi * t); },
                                       [](double t) { return 100 + 80 * std::sin(4 * pi * t) / 2; })});
  shapes.push_back({"wave", parametric(
                                60, [](double t) { return 10 + 180 * t; },
                                [](double t) { return 100 + 60 * std::sin(4 * pi * t); })});
  return shapes;
}

}  // namespace corvane::testing
