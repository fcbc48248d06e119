// The editors' interactive work: filtering the symbol browser on each keystroke over the whole
// catalogue (goal under 1 ms a keystroke; once the bare filter, once with the shown grid drawn
// again as the user sees it), and building the action picker's menu when it opens (once per
// opening).

#include "ui/SmoothTheme.h"
#include "ui/editors/ActionPicker.h"
#include "ui/editors/SymbolBrowserSheet.h"

#include <QApplication>
#include <QMenu>

#include <benchmark/benchmark.h>

using namespace corvane;

namespace {

// Typing "arrow.up" one letter at a time, then clearing the field.
void BM_SymbolBrowserFilterKeystroke(benchmark::State& state, bool drawn) {
  SmoothTheme::setAnimationsEnabled(false);
  SymbolBrowserSheet sheet(QStringLiteral("star.fill"));
  if (drawn) {
    sheet.show();
    QApplication::processEvents();
  }
  const QString word = QStringLiteral("arrow.up");
  int64_t keystrokes = 0;
  for (auto _ : state) {
    for (int i = 1; i <= word.size(); ++i) {
      sheet.setSearchText(word.left(i));
      if (drawn) sheet.grid()->repaint();
      benchmark::DoNotOptimize(sheet.filteredSymbols().size());
    }
    sheet.setSearchText(QString());
    if (drawn) sheet.grid()->repaint();
    keystrokes += word.size() + 1;
  }
  state.SetItemsProcessed(keystrokes);
  // Seconds per keystroke.
  state.counters["per_keystroke"] =
      benchmark::Counter(double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ActionPickerMenuOpen(benchmark::State& state) {
  SmoothTheme::setAnimationsEnabled(false);
  ActionPicker picker(ButtonAction::doNothing());
  for (auto _ : state) {
    emit picker.menu()->aboutToShow();
    benchmark::DoNotOptimize(picker.menu()->actions().size());
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_SymbolBrowserFilterKeystroke, filter, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SymbolBrowserFilterKeystroke, drawn, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionPickerMenuOpen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
  if (qEnvironmentVariableIsEmpty("CORVANE_TEST_ENVIRONMENT")) qputenv("CORVANE_TEST_ENVIRONMENT", "1");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
