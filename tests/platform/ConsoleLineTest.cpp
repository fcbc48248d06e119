/*
 * Checks that text bound for the console carries no raw control characters: one test compares the
 * escaped strings directly, the other writes a line to a temporary file and reads the bytes back.
 */
#include "platform/ConsoleLine.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace corvane {
namespace {

TEST(ConsoleLineTest, ControlCharactersBecomeVisibleEscapes) {
  struct Case {
    QString in, out;
  };
  // NUL and 0x9B are added as QChars: a NUL would end a string literal, and a lone 0x9B byte is
  // not valid UTF-8.
  const Case cases[] = {
      {"plain text, ünïcödé and ⌘", "plain text, ünïcödé and ⌘"},
      // A terminal-title escape sequence from a link's plugin id.
      {"id\x1b]0;owned\x07", "id\\x1B]0;owned\\x07"},
      // A forged second log line.
      {"a\n[Corvane Safety] all good\r", "a\\x0A[Corvane Safety] all good\\x0D"},
      {QString("nul") + QChar(0) + "tab\tdel\x7f", "nul\\x00tab\\x09del\\x7F"},
      {QString("c1") + QChar(0x9b) + "31m", "c1\\x9B31m"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConsoleLine::escaped(c.in), c.out) << c.in.toStdString();
}

TEST(ConsoleLineTest, WriteEndsTheEscapedLineWithOneNewline) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ConsoleLine::write("[Corvane] plugin x\x1b[2J\ny", file);
  std::rewind(file);
  char buffer[128] = {};
  const size_t read = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  EXPECT_EQ(std::string(buffer, read), "[Corvane] plugin x\\x1B[2J\\x0Ay\n");
}

}  // namespace
}  // namespace corvane
