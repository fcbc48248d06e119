#include "model/DiagnosticLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace corvane;

// Real threads: several writers and a reader race on one logger; the sanitizer
// build checks the locking, the assertions check that nothing is lost or torn.
TEST(DiagnosticLoggerThreaded, WritersAndReadersShareTheRing) {
  DiagnosticLogger logger;
  constexpr int writers = 4;
  constexpr int perWriter = 500;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop.load()) {
      const QString block = logger.formattedErrorLogBlock(50);
      EXPECT_FALSE(block.isEmpty());
      EXPECT_LE(logger.getRecentErrorsAndWarnings(200).size(), 100u);
    }
  });
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([&logger, w] {
      for (int i = 0; i < perWriter; ++i) {
        const QString message = QStringLiteral("%1:%2").arg(w).arg(i);
        if (i % 3 == 0)
          logger.logError("Test", message, QStringLiteral("details"));
        else if (i % 3 == 1)
          logger.logWarning("Test", message);
        else
          logger.logInfo("Test", message);
      }
    });
  }
  for (auto& t : threads) t.join();
  stop = true;
  reader.join();

  const auto entries = logger.entries();
  ASSERT_EQ(entries.size(), 100u);
  // Each writer's entries keep their own order.
  std::vector<int> last(writers, -1);
  for (const auto& entry : entries) {
    const auto parts = entry.message.split(':');
    ASSERT_EQ(parts.size(), 2);
    const int w = parts[0].toInt();
    const int i = parts[1].toInt();
    EXPECT_GT(i, last[w]);
    last[w] = i;
  }
}
