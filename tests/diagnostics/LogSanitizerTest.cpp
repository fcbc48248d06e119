/*
 * Checks that personal details in log text are replaced by fixed markers and that other text is
 * left alone. The table passes each identity in, so its results do not depend on the account
 * running the tests. The second test calls sanitizeLogText(), which takes the identity from the
 * current platform. Whole strings are compared, so a missed replacement and an excess one both
 * fail.
 */
#include "diagnostics/LogSanitizer.h"

#include "QtPrinters.h"
#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

using corvane::LogSanitizer;

TEST(LogSanitizerTest, Table) {
  const LogSanitizer::Identity jo{"jo", "Jo Smith", "/home/jo"};
  const LogSanitizer::Identity a{"a", "A B", "/home/a"};
  const LogSanitizer::Identity odd{"svc", "", "/srv/accounts/svc-home"};
  const LogSanitizer::Identity sameNames{"alex", "alex", "/home/alex"};
  const LogSanitizer::Identity fullContainsShort{"alex", "alex Jones", "/home/alex"};
  struct Case {
    LogSanitizer::Identity identity;
    const char* input;
    const char* expected;
  };
  // The full name has to go before the login: the other way round, "alex Jones" would leave
  // "Jones" behind. A hyphen ends a word, so "svc" is replaced in "svc-home2", while "jo" inside
  // "joy" is not. Empty identity fields match nothing, and padding or a closing slash in a field
  // does not prevent a match.
  const Case cases[] = {
      {jo, "/Users/jo/Library/Logs", "/Users/[redacted]/Library/Logs"},
      {jo, "opened /home/jo/.config/Corvane", "opened /home/[redacted]/.config/Corvane"},
      {jo, "user jo said hi, Jo Smith too", "user [redacted-user] said hi, [redacted-name] too"},
      {jo, "joy and jolly and major", "joy and jolly and major"},  // only whole words
      {jo, "/home/other/x and /Users/someone.else/y", "/home/[redacted]/x and /Users/[redacted]/y"},
      {jo, "/Users/[redacted]/z", "/Users/[redacted]/z"},
      {jo, "write to jo.smith+tag@mail.example.org now", "write to [redacted-email] now"},
      {jo, "id 1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d and 1A2B3C4D-5E6F-7A8B-9C0D-1E2F3A4B5C6D",
       "id [redacted-key] and [redacted-key]"},
      // A one-letter login no longer eats that letter inside words.
      {a, "a crash and a backtrace", "[redacted-user] crash and [redacted-user] backtrace"},
      {a, "A B opened /home/a/file", "[redacted-name] opened /home/[redacted]/file"},
      // A full name that contains the login is removed whole.
      {fullContainsShort, "signed alex Jones", "signed [redacted-name]"},
      {sameNames, "alex here", "[redacted-user] here"},
      // A home folder outside /home, and a path that only starts like it.
      {odd, "/srv/accounts/svc-home/.cache and /srv/accounts/svc-home2",
       "[redacted-home]/.cache and /srv/accounts/[redacted-user]-home2"},
      {{"", "", ""}, "nothing personal", "nothing personal"},
      {{"  jo \n", " Jo Smith ", "/home/jo/"}, "Jo Smith at /home/jo", "[redacted-name] at /home/[redacted]"},
      {jo, "replacement text \\1 $1 stays", "replacement text \\1 $1 stays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(LogSanitizer::sanitize(QString::fromUtf8(c.input), c.identity), QString::fromUtf8(c.expected));
  }
}

TEST(LogSanitizerTest, UsesTheCurrentAccount) {
  corvane::SimPlatform platform;
  platform.simSystemInfo().shortName = "kim";
  platform.simSystemInfo().fullName = "Kim Lee";
  platform.simSystemInfo().home = "/home/kim";
  // Has to be set before the call below, which is given no identity.
  corvane::Platform::setCurrent(&platform);
  EXPECT_EQ(corvane::sanitizeLogText("Kim Lee (kim) at /home/kim/x"),
            "[redacted-name] ([redacted-user]) at /home/[redacted]/x");
  // Reset before the local platform is destroyed, or the global pointer would be left dangling for
  // later tests.
  corvane::Platform::setCurrent(nullptr);
}
