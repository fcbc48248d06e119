/*
 * Checks the settings that hold the program's addresses, token and key: how environment variables
 * replace built-in values, how endpoint addresses are put together, what a description may reveal,
 * and how the current settings are swapped. All tests but the first work from one fixed sample, so
 * they do not depend on the built-in values.
 */
#include "platform/BuildSettings.h"

#include <gtest/gtest.h>

using corvane::BuildSettings;

namespace {
BuildSettings sample() {
  BuildSettings s;
  s.webServiceUrl = QUrl("https://api.example.test");
  s.webSiteUrl = QUrl("https://www.example.test/some/page");
  s.formRelayUrl = QUrl("https://relay.example.test");
  s.formRelayToken = "0123456789abcdef0123456789abcdef";
  s.updatePublicKey = "MCowBQYDK2VwAyEAsecretsecretsecret";
  return s;
}
}  // namespace

TEST(BuildSettingsTest, EnvironmentOverridesBuiltInValues) {
  QProcessEnvironment env;
  // The trailing slash is dropped from the stored address, as the comparison below expects.
  env.insert("CORVANE_WEB_SERVICE_URL", "https://staging.example.test/");
  env.insert("CORVANE_FORM_RELAY_TOKEN", "ffffffffffffffffffffffffffffffff");
  env.insert("CORVANE_SUPPORT_EMAIL", "  ");  // blank values keep the default
  env.insert("CORVANE_PLUGIN_REPOSITORY_URL", "https://git.example.test/plugins");
  const BuildSettings base = BuildSettings::builtIn();
  const BuildSettings s = BuildSettings::withOverrides(base, env);
  EXPECT_EQ(s.webServiceUrl, QUrl("https://staging.example.test"));
  EXPECT_EQ(s.formRelayToken, "ffffffffffffffffffffffffffffffff");
  EXPECT_EQ(s.supportEmail, base.supportEmail);
  EXPECT_EQ(s.webSiteUrl, base.webSiteUrl);
  EXPECT_FALSE(base.supportEmail.isEmpty());
  EXPECT_EQ(s.pluginRepositoryUrl, QUrl("https://git.example.test/plugins"));
  EXPECT_TRUE(base.pluginRepositoryUrl.isValid());
  EXPECT_FALSE(base.pluginRepositoryUrl.isEmpty());
}

TEST(BuildSettingsTest, EndpointsAndOrigin) {
  const BuildSettings s = sample();
  EXPECT_EQ(s.webServiceEndpoint("/api/analytics").toString(), "https://api.example.test/api/analytics");
  // A path works with or without its leading slash; exactly one ends up in the address.
  EXPECT_EQ(s.webServiceEndpoint("api/issues").toString(), "https://api.example.test/api/issues");
  // Only the scheme and host remain; /some/page is cut off.
  EXPECT_EQ(s.webSiteOrigin(), "https://www.example.test");
  EXPECT_EQ(s.formRelaySubmitUrl().toString(),
            "https://relay.example.test/ajax/0123456789abcdef0123456789abcdef");
}

TEST(BuildSettingsTest, UnusableRelayTokenGivesNoSubmitAddress) {
  // Empty, upper-case, too short, and with dots and slashes that would change the address's path:
  // each token must give an invalid address, not a partly built one.
  for (const char* token :
       {"", "0123456789ABCDEF0123456789ABCDEF", "0123", "../../admin0123456789abcdef012345"}) {
    BuildSettings s = sample();
    s.formRelayToken = token;
    EXPECT_FALSE(s.formRelaySubmitUrl().isValid()) << token;
  }
}

TEST(BuildSettingsTest, SecretsAreNeverDescribedInFull) {
  const BuildSettings s = sample();
  const QString text = s.describe();
  EXPECT_FALSE(text.contains(s.formRelayToken));
  EXPECT_FALSE(text.contains(s.updatePublicKey));
  // A masked token keeps its first four characters, followed by an ellipsis.
  EXPECT_TRUE(text.contains("0123…"));
  EXPECT_EQ(BuildSettings::masked(""), "(not set)");
}

TEST(BuildSettingsTest, CurrentCanBeReplacedAndRestored) {
  const BuildSettings s = sample();
  BuildSettings::setCurrent(&s);
  EXPECT_EQ(BuildSettings::current().webServiceUrl, s.webServiceUrl);
  // Has to run before s goes out of scope, or later tests would still be pointed at this sample.
  // An ASSERT failing above would skip it, whereas EXPECT carries on.
  BuildSettings::setCurrent(nullptr);
  EXPECT_NE(&BuildSettings::current(), &s);
}
