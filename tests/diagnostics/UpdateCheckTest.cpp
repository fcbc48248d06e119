/*
 * Tests the update check of UpdateManager: the request it sends, the state each kind of answer
 * leads to, the stored date of the last check and the rule that the feed must use HTTPS. A test
 * calls make() to build a manager from the current settings, starts a check and then answers the
 * waiting request through the fake HTTP client. Nothing reaches a network, and simulated time
 * moves only when a test advances it.
 */
#include "UpdateManagerTest.h"

using namespace corvane;

namespace {
// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class UpdateCheckTest : public UpdateManagerFixture {};

const QByteArray kNewerFeed = R"([{"gitTag": "v26.9.19.01"}, {"gitTag": "v26.9.21.01", "isLatest": true}])";
}  // namespace

// A check moves to the checking state at once and leaves exactly one request waiting, which is
// then inspected without being answered.
TEST_F(UpdateCheckTest, RequestsTheFeedWithItsHeadersAndDeadline) {
  make();
  EXPECT_EQ(manager().currentTag(), "v26.9.20.01");
  EXPECT_EQ(manager().currentDisplayVersion(), "v26.9.20 (01)");
  manager().checkForUpdates(false);
  EXPECT_EQ(manager().state(), UpdateState::checking());
  ASSERT_EQ(http_.pendingCount(), 1);
  const HttpRequest& request = http_.pendingRequest();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.url, QUrl("https://api.example.test/releases.json"));
  EXPECT_EQ(request.header("User-Agent"), "Corvane/v26.9.20.01");
  EXPECT_EQ(request.timeoutSeconds, 12.0);
  EXPECT_EQ(manager().downloadBaseURL(), QUrl("https://api.example.test/assets/downloads/"));
}

// Runs each answer through a new manager. A silent check turns failures into the idle state, where
// the same failure in a check the user asked for shows an error. A failure to connect or decode is
// written to the console in both modes, but a bad status code is not.
TEST_F(UpdateCheckTest, OutcomeTable) {
  const QString unreachable = "Unable to reach update server. Please check your internet connection.";
  const QString failed = "[Corvane] Failed to check for updates: ";
  // States are compared together with their release, so this item has to match the decoded one in
  // full: no file name, because the feed gives none, and isLatest set.
  ReleaseItem offered = release("v26.9.21.01", QString());
  offered.isLatest = true;
  struct Case {
    const char* name;
    HttpResponse response;
    bool silent;
    UpdateState state;
    // True once the feed yields at least one release. An empty list decodes without error but does
    // not count as a completed check, so no date is kept.
    bool checkedDateSet;
    QString console;  // the start of the one console line, or empty for none
  };
  // The row "shorter" offers v26.9.20 to the running v26.9.20.01. A missing last part must not
  // count as newer, so the result is up to date. Note that a silent check reports this state too,
  // whereas with an empty feed it goes back to idle.
  const Case cases[] = {
      {"offline", HttpResponse::notHttp(HttpResponse::Failure::transport, "Host unreachable"), false,
       UpdateState::error(unreachable), false, failed + "Host unreachable"},
      {"offline, silent", HttpResponse::notHttp(HttpResponse::Failure::timedOut, "timed out"), true,
       UpdateState::idle(), false, failed + "timed out"},
      {"404",
       HttpResponse::withStatus(404, "[]"),
       false,
       UpdateState::error("Update server returned status 404. Please check again later."),
       false,
       {}},
      {"500, silent", HttpResponse::withStatus(500), true, UpdateState::idle(), false, {}},
      {"not JSON", ok("<html/>"), false, UpdateState::error(unreachable), false, failed},
      {"bad element, silent", ok(R"([{"zipFile": "x.zip"}])"), true, UpdateState::idle(), false, failed},
      {"empty", ok("[]"), false, UpdateState::upToDate("v26.9.20 (01)"), false, {}},
      {"empty, silent", ok("[]"), true, UpdateState::idle(), false, {}},
      {"newer", ok(kNewerFeed), true, UpdateState::updateAvailable(offered), true,
       "[Corvane] New update available: v26.9.21.01 (current: v26.9.20.01)"},
      {"same", ok(R"([{"gitTag": "v26.9.20.01"}])"), false, UpdateState::upToDate("v26.9.20 (01)"), true,
       "[Corvane] App is up to date: v26.9.20 (01)"},
      {"shorter", ok(R"([{"gitTag": "v26.9.20"}])"), true, UpdateState::upToDate("v26.9.20 (01)"), true,
       "[Corvane] App is up to date: v26.9.20 (01)"},
  };
  for (const Case& c : cases) {
    // Must happen before make(), since a new manager loads the stored date and would otherwise
    // start with the one from the previous row.
    defaults_.remove(UpdateManager::kLastUpdateCheckKey);
    console_.clear();
    make();
    manager().checkForUpdates(c.silent);
    // Fails if no request was waiting, so a row cannot pass merely because the check was never
    // sent.
    ASSERT_TRUE(http_.respond(c.response)) << c.name;
    EXPECT_EQ(manager().state(), c.state) << c.name << ": " << manager().state().describe().toStdString();
    EXPECT_EQ(manager().lastCheckedDate().has_value(), c.checkedDateSet) << c.name;
    EXPECT_EQ(defaults_.contains(UpdateManager::kLastUpdateCheckKey), c.checkedDateSet) << c.name;
    if (c.console.isEmpty()) {
      EXPECT_TRUE(console_.isEmpty()) << c.name;
    } else {
      ASSERT_EQ(console_.size(), 1) << c.name;
      EXPECT_TRUE(console_.first().startsWith(c.console)) << c.name << ": " << console_.first().toStdString();
    }
  }
}

TEST_F(UpdateCheckTest, CheckedDateIsLoadedOnceAndReplacedByTheNextDecodedFeed) {
  const QDateTime earlier = QDateTime::fromString("2026-09-01T10:00:00Z", Qt::ISODate);
  defaults_.setDate(UpdateManager::kLastUpdateCheckKey, earlier);
  make();
  EXPECT_EQ(manager().lastCheckedDate(), earlier);
  manager().checkForUpdates(false);
  http_.respond(ok("[]"));
  EXPECT_EQ(manager().lastCheckedDate(), earlier);
  // Moves the simulated clock on, so the date expected below is a time after the start of the
  // test.
  platform_.advance(30);
  manager().checkForUpdates(false);
  http_.respond(ok(kNewerFeed));
  EXPECT_EQ(manager().lastCheckedDate(), platform_.clock().currentDate());
  EXPECT_EQ(defaults_.object(UpdateManager::kLastUpdateCheckKey),
            UserDefaults::Value(platform_.clock().currentDate()));

  // A stored value that is not a date is treated as no date at all, not as an error.
  defaults_.setString(UpdateManager::kLastUpdateCheckKey, "yesterday");
  make();
  EXPECT_EQ(manager().lastCheckedDate(), std::nullopt);
}

TEST_F(UpdateCheckTest, OnlyOneCheckAtATimeAndNoneDuringADownload) {
  make();
  manager().checkForUpdates(true);
  // Not silent, unlike the check already running, yet it must not send a second request.
  manager().checkForUpdates(false);
  EXPECT_EQ(http_.requests().size(), 1u);
  http_.respond(ok(kNewerFeed));
  ASSERT_EQ(manager().state().kind(), UpdateState::Kind::updateAvailable);

  manager().startDownload(release());
  ASSERT_EQ(manager().state(), UpdateState::downloading(0));
  // Compared with the count afterwards, because the download has sent a request of its own by now.
  // The check must leave the download state alone as well.
  const size_t sent = http_.requests().size();
  manager().checkForUpdates(false);
  EXPECT_EQ(http_.requests().size(), sent);
  EXPECT_EQ(manager().state(), UpdateState::downloading(0));
}

// An override applies from the next check on, without a new manager. An address with another
// scheme is refused before any request goes out, with an error in a normal check and a return to
// idle in a silent one.
TEST_F(UpdateCheckTest, FeedAddressOverridesMustBeHttps) {
  make();
  defaults_.setString(UpdateManager::kUpdateFeedURLKey, "");
  EXPECT_EQ(manager().updateFeedURL(), QUrl("https://api.example.test/releases.json"));
  defaults_.setString(UpdateManager::kUpdateFeedURLKey, "https://mirror.example.test/feed.json");
  manager().checkForUpdates(false);
  EXPECT_EQ(http_.pendingRequest().url, QUrl("https://mirror.example.test/feed.json"));
  http_.respond(ok("[]"));

  const QString refused = "Update check refused: the update feed address does not use HTTPS.";
  for (const char* address :
       {"http://mirror.example.test/feed.json", "ftp://mirror.example.test/f", "file:///tmp/feed.json"}) {
    // Forgets the requests recorded so far, so the check at the end of the round covers this
    // address alone.
    http_.clear();
    defaults_.setString(UpdateManager::kUpdateFeedURLKey, address);
    manager().checkForUpdates(false);
    EXPECT_EQ(manager().state(), UpdateState::error(refused)) << address;
    manager().checkForUpdates(true);
    EXPECT_EQ(manager().state(), UpdateState::idle()) << address;
    EXPECT_TRUE(http_.requests().empty()) << address;
  }
  // The address built into the program is held to the same rule once no override is left.
  build_.webServiceUrl = QUrl("http://api.example.test");
  defaults_.remove(UpdateManager::kUpdateFeedURLKey);
  manager().checkForUpdates(false);
  EXPECT_EQ(manager().state(), UpdateState::error(refused));
}
