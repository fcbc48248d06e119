/*
 * Checks how version texts are chosen from a bundle's identifier, version and build, and how the
 * display text and the user agent are put together from them. Most cases pass a handmade bundle,
 * so they don't depend on the build; the last test uses the values of the running program.
 */
#include "model/AppVersion.h"

#include "CorvaneBuildInfo.h"

#include <gtest/gtest.h>

using namespace corvane;
using AppVersion::Bundle;

namespace {
const std::optional<QString> kAbsent;
}

TEST(AppVersion, ShortAndBuildStrings) {
  // A bundle with a foreign or missing identifier gets the fallbacks 26.10.12 and 26101201. For an
  // own bundle, version and build are trimmed and then judged separately. Any version containing
  // "1.0.0" falls back, so 11.0.0 does, but the build must be exactly 9999: 99999 is kept.
  struct Case {
    const char* name;
    Bundle bundle;
    const char* shortString;
    const char* buildString;
  } cases[] = {
      {"own bundle", {"com.corvane.Corvane", "2.4.1", "240"}, "2.4.1", "240"},
      {"another host", {"org.kde.dolphin", "2.4.1", "240"}, "26.10.12", "26101201"},
      {"no identifier", {kAbsent, "2.4.1", "240"}, "26.10.12", "26101201"},
      {"letter case of the identifier", {"COM.CORVANE.app", "2.4.1", "240"}, "2.4.1", "240"},
      {"white space trimmed", {"com.corvane.Corvane", " 2.4.1\n", "\t240 \r\n"}, "2.4.1", "240"},
      {"missing values", {"com.corvane.Corvane", kAbsent, kAbsent}, "26.10.12", "26101201"},
      {"blank values", {"com.corvane.Corvane", "  ", "\n"}, "26.10.12", "26101201"},
      {"placeholder words", {"com.corvane.Corvane", "Dev Preview", "9999"}, "26.10.12", "26101201"},
      {"words in other case", {"com.corvane.Corvane", "dev preview", "09999"}, "dev preview", "09999"},
      {"template version", {"com.corvane.Corvane", "1.0.0", " 9999 "}, "26.10.12", "26101201"},
      {"contains the template version", {"com.corvane.Corvane", "11.0.0", "99999"}, "26.10.12", "99999"},
      {"another contains it", {"com.corvane.Corvane", "21.0.0", "1"}, "26.10.12", "1"},
      {"near miss", {"com.corvane.Corvane", "1.0.1", "1"}, "1.0.1", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppVersion::shortString(c.bundle), c.shortString) << c.name;
    EXPECT_EQ(AppVersion::buildString(c.bundle), c.buildString) << c.name;
  }
}

TEST(AppVersion, DisplayStringMarksDevelopmentIdentifiers) {
  // The mark depends only on an identifier ending in lower-case ".dev", not on whose bundle it is:
  // org.example.tool.dev gets the fallback version and still the mark.
  struct Case {
    std::optional<QString> identifier;
    const char* display;
  } cases[] = {
      {"com.corvane.Corvane.dev", "v2.4.1 (Dev)"},
      {"com.corvane.Corvane.DEV", "v2.4.1"},
      {"com.corvane.Corvane", "v2.4.1"},
      {"org.example.tool.dev", "v26.10.12 (Dev)"},
      {kAbsent, "v26.10.12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppVersion::displayString({c.identifier, "2.4.1", "7"}), c.display)
        << c.identifier.value_or("-").toStdString();
}

TEST(AppVersion, UserAgentNamesTheOperatingSystem) {
  EXPECT_EQ(AppVersion::userAgent({"com.corvane.Corvane", "2.4.1", "240"}, "Debian GNU/Linux 12 (bookworm)"),
            "Corvane-App/2.4.1 (240; Debian GNU/Linux 12 (bookworm))");
  // The system's own text varies by machine, so it is checked loosely and then looked for at the
  // end of the default user agent.
  const QString os = AppVersion::operatingSystemText();
  EXPECT_FALSE(os.isEmpty());
  EXPECT_FALSE(os.contains("macOS"));
  EXPECT_TRUE(AppVersion::userAgent().endsWith("; " + os + ")"));
}

TEST(AppVersion, ThisBuildUsesItsGeneratedVersion) {
  const Bundle bundle = AppVersion::mainBundle();
  EXPECT_EQ(bundle.identifier, "com.corvane.Corvane");
  EXPECT_TRUE(AppVersion::isOwnBundle(bundle));
  EXPECT_EQ(AppVersion::shortString(), AppVersion::shortString(bundle));
  EXPECT_EQ(AppVersion::buildString(), AppVersion::buildString(bundle));
  // Holds only while the generated number is neither blank nor 9999, since those are replaced by
  // the fallback.
  EXPECT_EQ(AppVersion::buildString(), QString(CORVANE_BUILD_NUMBER).trimmed());
  EXPECT_EQ(AppVersion::displayString(), "v" + AppVersion::shortString());
}
