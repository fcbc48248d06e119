/*
 * Checks the size text for byte counts from zero up to terabytes, and one negative count.
 */
#include "shelf/ByteCountFormatter.h"

#include <gtest/gtest.h>

using corvane::ByteCountFormatter;

TEST(ByteCountFormatter, FileStyleUsesDecimalUnitsAndAdaptivePrecision) {
  // Rounding can carry into the next unit: 999'499 gives 999 KB, 999'500 gives 1 MB.
  const std::pair<qint64, const char*> cases[] = {
      {0, "Zero KB"},
      {1, "1 byte"},
      {999, "999 bytes"},
      {1000, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {999'499, "999 KB"},
      {999'500, "1 MB"},
      {1'000'000, "1 MB"},
      {1'550'000, "1.6 MB"},
      {1'234'567'890, "1.23 GB"},
      {2'000'000'000, "2 GB"},
      {5'000'000'000'000, "5 TB"},
      {-2000, "-2 KB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteCountFormatter::fileStyle(bytes), text) << bytes;
}
