// GestureRecognizer::recognize with the 13 built-in and 20 recorded templates
// on a 200-point stroke; the live candidate is recomputed while the stroke is drawn.
#include "engine/GestureRecognizer.h"

#include "../tests/engine/GestureShapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace corvane;

namespace {

void addRecordedTemplates(GestureRecognizer& recognizer) {
  std::vector<GestureRecognizer::GestureTemplate> templates;
  // Each recorded shape must yield a template, since the result is dereferenced without a check.
  for (const auto& shape : testing::recordedShapes())
    templates.push_back(
        *GestureRecognizer::customTemplate(shape.name, shape.name, testing::densify(shape.corners)));
  recognizer.setCustomTemplates(std::move(templates));
}

// Dividing by count - 1 closes the circle: with 200 points, i = 0 and i = 199 both land on (500,
// 280), a full turn apart. The count must be at least 2, as 1 gives 0/0.
std::vector<QPointF> circleStroke(int count) {
  std::vector<QPointF> points;
  for (int i = 0; i < count; ++i) {
    const double theta = 2 * std::numbers::pi * i / (count - 1) - std::numbers::pi / 2;
    points.emplace_back(500 + 120 * std::cos(theta), 400 + 120 * std::sin(theta));
  }
  return points;
}

void BM_Recognize200Points(benchmark::State& state) {
  GestureRecognizer recognizer;
  addRecordedTemplates(recognizer);
  const auto stroke = circleStroke(200);
  // The figure only holds for this template set; an error raised before the loop keeps its body
  // from running.
  if (recognizer.builtInTemplates().size() != 13 || recognizer.customTemplates().size() != 20)
    state.SkipWithError("unexpected template counts");
  for (auto _ : state) {
    auto result = recognizer.recognize(stroke, 0.7);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Recognize200Points)->Unit(benchmark::kMicrosecond);

void BM_UpdateTwentyTemplates(benchmark::State& state) {
  GestureRecognizer recognizer;
  // Fetched outside the loop, so the timing covers only building the templates and installing
  // them.
  const auto shapes = testing::recordedShapes();
  for (auto _ : state) {
    // Made afresh in each iteration because setCustomTemplates is handed the vector by move. The
    // corners go in as they are, without the densify step of addRecordedTemplates.
    std::vector<GestureRecognizer::GestureTemplate> templates;
    for (const auto& shape : shapes)
      templates.push_back(*GestureRecognizer::customTemplate(shape.name, shape.name, shape.corners));
    recognizer.setCustomTemplates(std::move(templates));
  }
}
BENCHMARK(BM_UpdateTwentyTemplates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
