/*
 * Drives a diagnostic logger with a hand-set clock and checks what it keeps and how it prints it.
 * Entries go in through the logging calls and come out either as the full list, oldest first, or
 * as errors and warnings only, newest first, which also feed the text block. Each logger starts
 * with one entry of its own, so the counts below include it until newer entries push it out.
 */
#include "model/DiagnosticLogger.h"

#include <gtest/gtest.h>
#include <QSet>

using namespace corvane;

namespace {

// The time is built in local time and then converted to UTC. The formatted lines show local time,
// so 14:05:09 is expected in whichever zone the test runs.
QDateTime localTime(int h, int m, int s) {
  return QDateTime(QDate(2026, 3, 1), QTime(h, m, s)).toUTC();
}

struct FixedClock {
  QDateTime now = localTime(14, 5, 9);
};

class DiagnosticLoggerTest : public ::testing::Test {
 protected:
  // Must stay declared before logger: members are constructed in order, and the logger asks for
  // the time during construction to stamp its start-up entry.
  FixedClock clock;
  // The lambda reads clock.now at each call, so a test moves time for later entries simply by
  // assigning to it.
  DiagnosticLogger logger{[this] { return clock.now; }};
};

}  // namespace

TEST_F(DiagnosticLoggerTest, StartsWithTheStartUpEntry) {
  const auto entries = logger.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, DiagnosticLogLevel::info);
  EXPECT_EQ(entries[0].category, "System");
  EXPECT_EQ(entries[0].message, "Corvane Diagnostic Event Logging initialized");
  EXPECT_FALSE(entries[0].details.has_value());
  EXPECT_FALSE(entries[0].id.isNull());
  EXPECT_EQ(entries[0].timestamp, clock.now);
}

TEST_F(DiagnosticLoggerTest, KeepsTheLastHundredInCallOrder) {
  // With the start-up entry this makes 151 entries, of which the last 100 stay. The 51 dropped are
  // the start-up entry and messages 0 to 49, so the first one left is 50.
  for (int i = 0; i < 150; ++i) logger.logInfo("Test", QString::number(i));
  const auto entries = logger.entries();
  ASSERT_EQ(entries.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(entries[i].message, QString::number(i + 50));
  EXPECT_NE(entries[0].id, entries[1].id);
}

TEST_F(DiagnosticLoggerTest, EntryIdsAreDistinctRandomStyleUuidsAcrossLoggers) {
  DiagnosticLogger other{[this] { return clock.now; }};
  QSet<QUuid> seen;
  for (DiagnosticLogger* log : {&logger, &other}) {
    // 99 messages plus the start-up entry fill the limit of 100 exactly, so nothing is dropped and
    // two loggers give 200 ids.
    for (int i = 0; i < 99; ++i) log->logInfo("Test", "m");
    for (const DiagnosticLogEntry& entry : log->entries()) {
      EXPECT_EQ(entry.id.version(), QUuid::Random);
      EXPECT_EQ(entry.id.variant(), QUuid::DCE);
      seen.insert(entry.id);
    }
  }
  EXPECT_EQ(seen.size(), 200);
}

TEST_F(DiagnosticLoggerTest, RecentErrorsAndWarningsAreNewestFirstAndLimited) {
  // The limit applies to the filtered result, but the store holds only 100 entries of any level.
  // Logging 150 pairs of info and problem entries leaves the last 50 pairs, so a limit of 100
  // still yields 50.
  struct Case {
    int logged;
    int limit;
    int expected;
  };
  for (const Case& c :
       {Case{40, 30, 30}, Case{5, 30, 5}, Case{5, 0, 0}, Case{0, 10, 0}, Case{150, 100, 50}}) {
    DiagnosticLogger log([this] { return clock.now; });
    for (int i = 0; i < c.logged; ++i) {
      log.logInfo("Test", "info");
      // Odd numbers become warnings and even ones errors, so the expected run of consecutive
      // numbers proves that both levels are returned in one sequence.
      if (i % 2)
        log.logWarning("Test", QString::number(i));
      else
        log.logError("Test", QString::number(i));
    }
    const auto recent = log.getRecentErrorsAndWarnings(c.limit);
    ASSERT_EQ(static_cast<int>(recent.size()), c.expected) << c.logged << " " << c.limit;
    // Newest first: with 40 logged, index 0 holds "39" and index 29 holds "10".
    for (int i = 0; i < c.expected; ++i) EXPECT_EQ(recent[i].message, QString::number(c.logged - 1 - i));
  }
}

TEST_F(DiagnosticLoggerTest, BlockSaysHealthyWithoutWarnings) {
  const QString healthy =
      QString::fromUtf8("\u2022 No error or warning events recorded in current session (System Healthy).\n");
  EXPECT_EQ(logger.formattedErrorLogBlock(10), healthy);
  logger.logInfo("EventTap", "started");
  EXPECT_EQ(logger.formattedErrorLogBlock(10), healthy);
  logger.logError("EventTap", "failed");
  // A limit of 0 selects no entries, and an empty selection prints the healthy text even though an
  // error is stored.
  EXPECT_EQ(logger.formattedErrorLogBlock(0), healthy);
}

TEST_F(DiagnosticLoggerTest, FormatsOneLinePerEntry) {
  // The level is padded to 7 characters. The category, brackets included, is padded or cut to 14
  // and followed by a space, so messages line up; a long name such as LivenessMonitor loses its
  // closing bracket. Details that are present but empty print nothing.
  struct Case {
    DiagnosticLogLevel level;
    QString category;
    std::optional<QString> details;
    QString expected;
  };
  const Case cases[] = {
      {DiagnosticLogLevel::warning, "EventTap", std::nullopt,
       "  [2026-03-01 14:05:09] [WARNING] [EventTap]     m\n"},
      {DiagnosticLogLevel::error, "Permissions", QString(),
       "  [2026-03-01 14:05:09] [ERROR  ] [Permissions]  m\n"},
      {DiagnosticLogLevel::error, "LivenessMonitor", "d",
       "  [2026-03-01 14:05:09] [ERROR  ] [LivenessMonit m (Details: d)\n"},
      {DiagnosticLogLevel::info, "X", std::nullopt, "  [2026-03-01 14:05:09] [INFO   ] [X]            m\n"},
  };
  for (const Case& c : cases) {
    const DiagnosticLogEntry entry{QUuid::createUuid(), clock.now, c.level, c.category, "m", c.details};
    EXPECT_EQ(entry.formattedLine(), c.expected) << c.category.toStdString();
  }
}

TEST_F(DiagnosticLoggerTest, BlockListsNewestFirstWithTheSameSecond) {
  // Both entries carry the same second, so their order can come only from the order of the calls
  // and not from sorting by time.
  logger.logWarning("EventTap", "first");
  logger.logError("Watchdog", "second", "why");
  clock.now = localTime(14, 5, 10);
  logger.logInfo("EventTap", "ignored");
  EXPECT_EQ(logger.formattedErrorLogBlock(10),
            "  [2026-03-01 14:05:09] [ERROR  ] [Watchdog]     second (Details: why)\n"
            "  [2026-03-01 14:05:09] [WARNING] [EventTap]     first\n");
}

TEST(DiagnosticLogLevelTest, RawTextRoundTrips) {
  for (auto level : {DiagnosticLogLevel::info, DiagnosticLogLevel::warning, DiagnosticLogLevel::error})
    EXPECT_EQ(diagnosticLogLevelFromString(toString(level)), level);
  EXPECT_EQ(toString(DiagnosticLogLevel::warning), "WARNING");
  // The level text must match in case: "INFO" is the stored form, so "info" gives no value.
  EXPECT_FALSE(diagnosticLogLevelFromString("info").has_value());
}

TEST(DiagnosticLoggerShared, IsOneInstance) {
  // Comparing addresses shows that both calls return the same object, not two equal ones.
  EXPECT_EQ(&DiagnosticLogger::shared(), &DiagnosticLogger::shared());
}
