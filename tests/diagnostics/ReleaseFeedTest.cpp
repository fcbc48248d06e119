/*
 * Checks how a JSON release feed is decoded and which release is offered from it, and how version
 * tags are parsed, compared and built. decode() serves the tests that expect good input, while the
 * bad feeds go to feedFromJson() directly so their errors can be seen. Everything runs on literal
 * strings: the feed needs no network, and the running version is passed in as a Bundle.
 */
#include "QtPrinters.h"
#include "diagnostics/ReleaseItem.h"
#include "diagnostics/UpdateVersion.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvane;

namespace {
// A failed decode is recorded and yields an empty list, so the caller's size assertion ends the
// test before an element is read.
std::vector<ReleaseItem> decode(const char* json) {
  auto feed = ReleaseItem::feedFromJson(QByteArray(json));
  EXPECT_TRUE(feed.ok()) << feed.errorDescription().toStdString();
  return feed.ok() ? *feed : std::vector<ReleaseItem>{};
}
}  // namespace

TEST(ReleaseFeedTest, DecodesEveryFieldAndEncodesBackTheSame) {
  // The highlights mix the accepted forms: an object with a category, a plain string, and an
  // object with text alone. Each comes out as one text, in feed order.
  const auto feed = decode(R"([{
    "tag": "Release 26.9.21", "gitTag": "v26.9.21.02", "version": "26.9.21", "shortVersion": "26.9",
    "date": "Sep 21", "isoDate": "2026-09-21", "isLatest": true, "title": "Autumn", "dmgFile": "a.dmg",
    "zipFile": "Corvane-26.9.21.zip", "dmgSize": "12 MB", "zipSize": "11 MB", "unknown": [1, 2],
    "highlights": [{"category": "New", "text": "Smoother scrolling"}, "Fewer crashes", {"text": "Docs"}]
  }])");
  ASSERT_EQ(feed.size(), 1u);
  const ReleaseItem& item = feed[0];
  EXPECT_EQ(item.gitTag, "v26.9.21.02");
  EXPECT_EQ(item.zipFile, "Corvane-26.9.21.zip");
  EXPECT_EQ(item.zipSize, "11 MB");
  EXPECT_EQ(item.isLatest, true);
  EXPECT_EQ(item.highlightTexts(), QStringList({"Smoother scrolling", "Fewer crashes", "Docs"}));
  ASSERT_TRUE(item.highlights);
  EXPECT_EQ((*item.highlights)[0].category, "New");
  EXPECT_EQ((*item.highlights)[1].category, std::nullopt);

  const QJsonObject encoded = item.toJson();
  EXPECT_FALSE(encoded.contains("unknown"));
  // Entry 1 was the plain string "Fewer crashes" and is written back as an object. The JSON
  // therefore differs from the input, but decoding it gives an equal item.
  EXPECT_TRUE(encoded.value("highlights").toArray().at(1).isObject());
  EXPECT_EQ(ReleaseItem::fromJson(encoded).toOptional(), item);
}

TEST(ReleaseFeedTest, OptionalFieldsMayBeMissingOrNull) {
  const auto feed = decode(R"([{"gitTag": "v1"}, {"gitTag": "v2", "zipFile": null, "highlights": null}])");
  ASSERT_EQ(feed.size(), 2u);
  EXPECT_EQ(feed[1].zipFile, std::nullopt);
  EXPECT_TRUE(feed[0].highlightTexts().isEmpty());
  // Fields without a value are left out of the output, not written as null.
  EXPECT_EQ(QJsonDocument(feed[0].toJson()).toJson(QJsonDocument::Compact), R"({"gitTag":"v1"})");
  EXPECT_TRUE(decode("[]").empty());
}

TEST(ReleaseFeedTest, OneBadElementFailsTheWholeFeed) {
  // An optional field may be absent, but one that is present must have the right type: 1200 is
  // refused where "12 MB" is accepted. The first case has a good element before the bad one, and
  // still no partial list is returned.
  const char* cases[] = {
      R"([{"gitTag": "v1"}, {"zipFile": "a.zip"}])",                 // no gitTag
      R"([{"gitTag": "v1", "zipSize": 1200}])",                      // size as a number
      R"([{"gitTag": "v1", "isLatest": "yes"}])",                    // boolean as text
      R"([{"gitTag": 2}])",                                          // tag as a number
      R"([{"gitTag": "v1", "highlights": [{"category": "New"}]}])",  // object without text
      R"([{"gitTag": "v1", "highlights": [3]}])",                    // neither object nor text
      R"([{"gitTag": "v1", "highlights": "text"}])",                 // not a list
      R"(["v1"])",                                                   // element not an object
      R"({"gitTag": "v1"})",                                         // not an array
      R"(<html>404</html>)",                                         // not JSON
  };
  for (const char* json : cases) {
    EXPECT_FALSE(ReleaseItem::feedFromJson(QByteArray(json)).ok()) << json;
  }
}

TEST(ReleaseFeedTest, OfferedReleaseIsTheFirstMarkedLatestElseTheFirst) {
  struct Case {
    const char* feed;
    const char* offered;
  };
  // An explicit false counts the same as no mark, so "a" is offered in the second case. When both
  // "b" and "c" are marked, feed order decides for "b".
  const Case cases[] = {
      {R"([{"gitTag": "a"}, {"gitTag": "b"}])", "a"},
      {R"([{"gitTag": "a", "isLatest": false}, {"gitTag": "b"}])", "a"},
      {R"([{"gitTag": "a", "isLatest": false}, {"gitTag": "b", "isLatest": true}])", "b"},
      {R"([{"gitTag": "a"}, {"gitTag": "b", "isLatest": true}, {"gitTag": "c", "isLatest": true}])", "b"},
  };
  for (const Case& c : cases) {
    const auto pick = ReleaseItem::pickOffered(decode(c.feed));
    ASSERT_TRUE(pick) << c.feed;
    EXPECT_EQ(pick->gitTag, c.offered) << c.feed;
  }
  // An empty feed offers nothing, so callers must test the result before using it.
  EXPECT_EQ(ReleaseItem::pickOffered({}), std::nullopt);
}

TEST(ReleaseFeedTest, ParseVersionKeepsTheDecimalRuns) {
  struct Case {
    QString text;
    std::vector<int64_t> components;
  };
  // Leading zeros vanish, as "01" gives 1, and the gap in "1..2" adds no zero. A run that cannot
  // be read as a plain 64-bit decimal is dropped whole, so later numbers move up a place: the
  // mixed run before ".5" leaves {5}, not {2, 5}.
  const Case cases[] = {
      {"v26.9.20.01", {26, 9, 20, 1}},
      {"  V1.2-beta3 \n", {1, 2, 3}},
      {"release", {}},
      {"", {}},
      {"vv2", {2}},
      {"1..2", {1, 2}},
      {"99999999999999999999.3", {3}},            // overflow dropped
      {QString::fromUtf8("1.\u0663.4"), {1, 4}},  // Arabic-Indic digit dropped
      {QString::fromUtf8("2\u0663.5"), {5}},      // a mixed run is one piece
      {QString::fromUtf8("3\u00BD.6"), {6}},      // vulgar fraction is numeric
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateVersion::parseVersion(c.text), c.components) << c.text.toStdString();
}

TEST(ReleaseFeedTest, RemoteVersionComparison) {
  struct Case {
    const char* remote;
    const char* local;
    bool newer;
  };
  const Case cases[] = {
      {"v26.9.21", "v26.9.20.01", true},
      {"v26.9.20", "v26.9.20.01", false},
      {"v26.9.20.01", "v26.9.20.01", false},
      {"v26.9.20.0", "v26.9.20", false},
      {"v26.10.1", "v26.9.99", true},
      {"v27", "v26.99.99.99", true},
      {"v26.9.20.02", "v26.9.20.01", true},
      {"beta", "v1", false},
      {"v1", "nothing", true},
      {"V2.0", "v1.9.9", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateVersion::isRemoteVersionNewer(c.remote, c.local), c.newer)
        << c.remote << " vs " << c.local;
  }
}

TEST(ReleaseFeedTest, RunningVersionTags) {
  struct Case {
    AppVersion::Bundle bundle;
    const char* tag;
    const char* display;
  };
  // The last two characters of the build string become the tag's final part: "26101201" gives
  // "01", "345" gives "45", "7" is used whole, and an empty one leaves the bare dot. A foreign or
  // missing identifier, or absent version fields, gives the built-in v26.9.20.01. The identifier
  // is matched without regard to case.
  const Case cases[] = {
      {{"com.corvane.Corvane", "26.10.12", "26101201"}, "v26.10.12.01", "v26.10.12 (01)"},
      {{"com.corvane.Corvane", "26.9.20", "7"}, "v26.9.20.7", "v26.9.20 (7)"},
      {{"com.corvane.Corvane", "26.9.20", ""}, "v26.9.20.", "v26.9.20 ()"},
      {{"com.corvane.Corvane", std::nullopt, std::nullopt}, "v26.9.20.01", "v26.9.20 (01)"},
      {{"org.other.App", "3.0", "99"}, "v26.9.20.01", "v26.9.20 (01)"},
      {{std::nullopt, "3.0", "99"}, "v26.9.20.01", "v26.9.20 (01)"},
      {{"COM.CORVANE.dev", "1.2", "345"}, "v1.2.45", "v1.2 (45)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateVersion::currentTag(c.bundle), c.tag);
    // The display form carries the same build part in brackets instead of after a dot.
    EXPECT_EQ(UpdateVersion::currentDisplayVersion(c.bundle), c.display);
  }
}
