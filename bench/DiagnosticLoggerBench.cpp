/*
 * Times DiagnosticLogger once maxEntries warnings have been logged: adding another warning, and
 * formatting the error log block with arguments of 30 and 100.
 */
#include "model/DiagnosticLogger.h"

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

void fill(DiagnosticLogger& logger) {
  // Odd entries carry a detail text and even ones none: i = 5 gives "restart 2 of 3", i = 4 gives
  // nullopt.
  for (int i = 0; i < DiagnosticLogger::maxEntries; ++i)
    logger.logWarning(
        QStringLiteral("LivenessMonitor"), QStringLiteral("Event tap stalled, restarting it"),
        i % 2 ? std::optional<QString>(QStringLiteral("restart %1 of 3").arg(i % 3)) : std::nullopt);
}

void BM_LogWarning(benchmark::State& state) {
  DiagnosticLogger logger;
  fill(logger);
  // Built before the loop, so the timing covers the logging call alone.
  const QString category = QStringLiteral("EventTap");
  const QString message = QStringLiteral("Tap disabled by timeout");
  for (auto _ : state) logger.logWarning(category, message);
}
BENCHMARK(BM_LogWarning);

void BM_FormattedErrorLogBlockFullLog(benchmark::State& state) {
  DiagnosticLogger logger;
  fill(logger);
  for (auto _ : state)
    benchmark::DoNotOptimize(logger.formattedErrorLogBlock(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_FormattedErrorLogBlockFullLog)->Arg(30)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
