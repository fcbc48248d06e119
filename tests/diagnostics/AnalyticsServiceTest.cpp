/*
 * Checks when the analytics service sends, what each request holds and what is stored once it is
 * answered, using a simulated platform and a fake HTTP client. A test builds the service with
 * make(), which has to come before service(), then starts it or reports an issue or crash. It
 * reads the pending request, answers it by hand and looks at the stored defaults, the console
 * lines and any request that follows. Time is moved with advance(), so the hourly check, the
 * heartbeat interval and the issue throttle are tested without waiting.
 */
#include "diagnostics/AnalyticsService.h"

#include "QtPrinters.h"
#include "diagnostics/FakeHttpClient.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/sim/SimPlatform.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace corvane;

namespace {
// The payload tests expect these values back: the service URL before the /api/ paths, the site URL
// as Origin and Referer, the token at the end of the relay URL and the support address as the
// relay's email field.
BuildSettings testBuild() {
  BuildSettings b;
  b.webServiceUrl = QUrl("https://api.example.test");
  b.webSiteUrl = QUrl("https://www.example.test");
  b.formRelayUrl = QUrl("https://relay.example.test");
  b.formRelayToken = "0123456789abcdef0123456789abcdef";
  b.supportEmail = "issues@example.test";
  return b;
}

// A body that is not a JSON object gives an empty object, so a malformed request shows up as
// failed field comparisons.
QJsonObject bodyOf(const HttpRequest& request) {
  return QJsonDocument::fromJson(request.body).object();
}

// Members are built in the order they are declared: store_ needs platform_ and defaults_ before
// it. service_ comes last and is therefore destroyed first, while the objects it was given still
// exist.
class AnalyticsTest : public ::testing::Test {
 protected:
  // Called after a test has adjusted build_ or the system information. A second call replaces the
  // service but keeps the defaults, the clock and the earlier requests. Locale and time zone are
  // fixed so that results do not depend on the machine.
  void make(bool testEnvironment = false) {
    service_ = std::make_unique<AnalyticsService>(AnalyticsService::Environment{
        platform_, store_, http_, build_, sources_, log_, testEnvironment, QLocale("de_DE"), "Europe/Berlin",
        [this](const QString& line) { console_ << line; }});
  }
  AnalyticsService& service() { return *service_; }
  QDateTime now() { return platform_.clock().currentDate(); }
  const HttpRequest& lastRequest() { return http_.requests().back(); }

  SimPlatform platform_;
  UserDefaults defaults_;
  SettingsStore store_{defaults_, platform_.mainScheduler(), platform_.clock()};
  FakeHttpClient http_;
  BuildSettings build_ = testBuild();
  DiagnosticsSources sources_;
  DiagnosticLogger log_;
  QStringList console_;
  std::unique_ptr<AnalyticsService> service_;
};
}  // namespace

// --- identity ---

TEST_F(AnalyticsTest, InstallationIdentifierIsCreatedOnceAndPersisted) {
  make();
  const QString id = service().installationIdentifier();
  // A UUID without braces: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(id, id.toUpper());
  EXPECT_EQ(defaults_.string(AnalyticsService::kInstallationUUIDKey), id);
  EXPECT_EQ(service().installationIdentifier(), id);

  defaults_.setString(AnalyticsService::kInstallationUUIDKey, "");
  const QString replaced = service().installationIdentifier();
  EXPECT_EQ(replaced.size(), 36);
  EXPECT_EQ(defaults_.string(AnalyticsService::kInstallationUUIDKey), replaced);
}

TEST_F(AnalyticsTest, SupportIdentifierAndUserName) {
  make();
  defaults_.setString(AnalyticsService::kInstallationUUIDKey, "1a2b3c4d-5e6f-7a8b-9c0d-1e2f3a4b5c6d");
  // The first eight digits of the identifier in upper case, in two groups of four: 1a2b3c4d gives
  // 1A2B-3C4D, and the rest is ignored.
  EXPECT_EQ(service().supportIdentifier(), "CORV-1A2B-3C4D");
  EXPECT_EQ(service().currentUserName(), "CORV-1A2B-3C4D");
  // The name is trimmed before use, so one made of spaces counts as none and the support
  // identifier takes its place.
  defaults_.setString(AnalyticsService::kFeedbackUserNameKey, "   ");
  EXPECT_EQ(service().currentUserName(), "CORV-1A2B-3C4D");
  defaults_.setString(AnalyticsService::kFeedbackUserNameKey, "  Robin \n");
  EXPECT_EQ(service().currentUserName(), "Robin");
  // Hyphens are taken out before the digits are grouped: "ab-c" becomes ABC, which does not fill
  // the first group, so the second is empty and the result ends in a hyphen.
  defaults_.setString(AnalyticsService::kInstallationUUIDKey, "ab-c");
  EXPECT_EQ(service().supportIdentifier(), "CORV-ABC-");

  make(true);
  defaults_.remove(AnalyticsService::kFeedbackUserNameKey);
  // The test environment has a fixed identifier, whatever is stored; here "ab-c" still is.
  EXPECT_EQ(service().supportIdentifier(), "TEST-CORV-ANE-001");
  EXPECT_EQ(service().currentUserName(), "TEST-CORV-ANE-001");
}

// --- install event and heartbeat ---

TEST_F(AnalyticsTest, FirstLaunchSendsInstallThenHeartbeatAndStoresOnlyAfterDelivery) {
  make();
  service().start();
  // Only the install event is out. The heartbeat waits until that one has been answered, whatever
  // the answer is.
  ASSERT_EQ(http_.pendingCount(), 1);
  const HttpRequest& install = http_.pendingRequest();
  EXPECT_EQ(install.method, "POST");
  EXPECT_EQ(install.url.toString(), "https://api.example.test/api/analytics");
  EXPECT_EQ(install.header("Content-Type"), "application/json");
  EXPECT_EQ(install.header("Accept"), "application/json");
  EXPECT_EQ(install.header("Origin"), "https://www.example.test");
  EXPECT_EQ(install.header("Referer"), "https://www.example.test/");
  EXPECT_EQ(install.timeoutSeconds, 6.0);
  EXPECT_TRUE(install.ephemeral);
  EXPECT_FALSE(install.body.contains('\n'));
  const QJsonObject body = bodyOf(install);
  EXPECT_EQ(body.value("event").toString(), "install");
  EXPECT_EQ(body.value("timestamp").toString(), "2026-01-01T12:00:00Z");
  EXPECT_EQ(body.value("installId").toString(), service().installationIdentifier());
  EXPECT_FALSE(defaults_.contains(AnalyticsService::kHasReportedInstallKey));

  // Puts two seconds between sending and answering, so the check on the install date tells the
  // moment of delivery from the timestamp in the request.
  platform_.advance(2);
  http_.respond(HttpResponse::withStatus(201));
  EXPECT_EQ(defaults_.object(AnalyticsService::kHasReportedInstallKey), UserDefaults::Value(true));
  EXPECT_EQ(defaults_.object(AnalyticsService::kInstallDateKey), UserDefaults::Value(now()));
  // Answering the install event sends the heartbeat straight away; its own date is stored only
  // after its own answer.
  ASSERT_EQ(http_.pendingCount(), 1);
  EXPECT_EQ(bodyOf(http_.pendingRequest()).value("event").toString(), "active");
  EXPECT_FALSE(defaults_.contains(AnalyticsService::kLastActivePingKey));
  http_.respond(HttpResponse::withStatus(200));
  EXPECT_EQ(defaults_.object(AnalyticsService::kLastActivePingKey), UserDefaults::Value(now()));
  EXPECT_EQ(console_.size(), 2);
  EXPECT_EQ(console_.value(0), "[Analytics] Initial install successfully registered on website.");
  EXPECT_TRUE(
      console_.value(1).startsWith("[Analytics] Active heartbeat recorded on website (supportId: CORV-"));
}

TEST_F(AnalyticsTest, RejectedInstallIsRetriedAtTheNextStartOnly) {
  make();
  service().start();
  http_.respond(HttpResponse::withStatus(500));
  EXPECT_FALSE(defaults_.contains(AnalyticsService::kHasReportedInstallKey));
  http_.respond(HttpResponse::withStatus(200));  // the heartbeat still goes
  EXPECT_EQ(http_.requests().size(), 2u);

  // Three hours are 10800 s, short of the 43200 s after which a heartbeat is due again, so the
  // hourly checks send nothing.
  platform_.advance(3 * 3600);  // hourly checks: the heartbeat is recent, the install is not retried
  EXPECT_EQ(http_.requests().size(), 2u);

  // Starting again on the same defaults stands in for a new launch. The install flag is still
  // unset, so the install event is the one that goes out.
  service().start();  // the next launch
  ASSERT_EQ(http_.pendingCount(), 1);
  EXPECT_EQ(bodyOf(http_.pendingRequest()).value("event").toString(), "install");
}

TEST_F(AnalyticsTest, HeartbeatGate) {
  make();
  // With the install marked as reported, start() can send nothing but the heartbeat, and the
  // request count answers for the gate alone.
  defaults_.setBool(AnalyticsService::kHasReportedInstallKey, true);
  // Seconds since the last heartbeat, and whether one is sent. The limit is 12 hours and
  // inclusive: 43199 is too soon, 43200 is due. A date in the future counts as recent, and no date
  // at all as due.
  const std::pair<std::optional<double>, bool> table[] = {{43199.0, false},
                                                          {43200.0, true},
                                                          {90000.0, true},
                                                          {-10.0, false} /* clock set back */,
                                                          {std::nullopt, true}};
  for (const auto& [ago, sends] : table) {
    SCOPED_TRACE(ago ? *ago : -1);
    http_.clear();
    if (ago) {
      // The sign is turned round: 43200 stores a date 12 hours back, -10 one that lies 10 seconds
      // ahead.
      defaults_.setDate(AnalyticsService::kLastActivePingKey, now().addSecs(qint64(-*ago)));
    } else {
      defaults_.remove(AnalyticsService::kLastActivePingKey);
    }
    service().start();
    EXPECT_EQ(http_.requests().size(), sends ? 1u : 0u);
    // Finishes the check in flight, since no second one starts while one is pending. The answer is
    // a failure, so it does not store a date of its own.
    http_.respondAll(HttpResponse::notHttp());
  }
}

TEST_F(AnalyticsTest, NonDateLastPingIsReplacedByADate) {
  make();
  defaults_.setBool(AnalyticsService::kHasReportedInstallKey, true);
  // A stored value of the wrong type is treated as no date: the heartbeat is due, and its delivery
  // writes a real date over the string.
  defaults_.setString(AnalyticsService::kLastActivePingKey, "yesterday");
  service().start();
  ASSERT_EQ(http_.pendingCount(), 1);
  // Delivery is not tied to status 200: a 204 stores the date too, as a 201 does for the install
  // event.
  http_.respond(HttpResponse::withStatus(204));
  EXPECT_EQ(defaults_.object(AnalyticsService::kLastActivePingKey), UserDefaults::Value(now()));
}

TEST_F(AnalyticsTest, UndeliveredHeartbeatStoresNothingAndTimerAndWakeRetry) {
  make();
  defaults_.setBool(AnalyticsService::kHasReportedInstallKey, true);
  service().start();
  http_.respond(HttpResponse::notHttp());
  http_.respond(HttpResponse::withStatus(404));
  EXPECT_FALSE(defaults_.contains(AnalyticsService::kLastActivePingKey));
  platform_.advance(3600);
  EXPECT_EQ(http_.pendingCount(), 1);  // the hourly check
  service().handleSystemWake();
  EXPECT_EQ(http_.pendingCount(), 1);  // one check at a time
  http_.respond(HttpResponse::withStatus(200));
  service().handleSystemWake();
  EXPECT_EQ(http_.pendingCount(), 0);  // recent now
  // One request came from start() and one from the hourly check; neither wake added another.
  EXPECT_EQ(http_.requests().size(), 2u);
}

TEST_F(AnalyticsTest, TheSystemWakingChecksTheHeartbeat) {
  make();
  defaults_.setBool(AnalyticsService::kHasReportedInstallKey, true);
  service().start();
  // Left undelivered so that the heartbeat is still due; after a delivery the wake would find a
  // recent one and send nothing.
  http_.respond(HttpResponse::notHttp());
  ASSERT_EQ(http_.pendingCount(), 0);
  // Goes through the platform's power events instead of calling handleSystemWake(), so it also
  // shows that the running service listens to them.
  platform_.simPowerEvents().wake();
  EXPECT_EQ(http_.pendingCount(), 1);
}

TEST_F(AnalyticsTest, StopAndDisabledAnalyticsSendNothing) {
  make();
  store_.enableAnalytics.set(false);
  service().start();
  EXPECT_FALSE(service().isRunning());
  EXPECT_TRUE(http_.requests().empty());

  store_.enableAnalytics.set(true);
  service().start();
  EXPECT_TRUE(service().isRunning());
  http_.respondAll(HttpResponse::withStatus(200));
  const size_t sent = http_.requests().size();
  service().stop();
  EXPECT_FALSE(service().isRunning());
  // Makes a heartbeat due again. Otherwise the silence over the next five hours could come from
  // the 12-hour limit instead of from stop().
  defaults_.remove(AnalyticsService::kLastActivePingKey);
  platform_.advance(5 * 3600);
  service().handleSystemWake();
  EXPECT_EQ(http_.requests().size(), sent);
}

TEST_F(AnalyticsTest, TestEnvironmentNeverSends) {
  make(true);
  service().start();
  service().recordIssue("Safety Circuit Breaker Tripped", "three time-outs");
  service().recordCrash("Crash: x", "y");
  EXPECT_TRUE(http_.requests().empty());
  EXPECT_FALSE(defaults_.contains(AnalyticsService::kHasReportedInstallKey));
}

// --- issue and crash reports ---

TEST_F(AnalyticsTest, IssueThrottle) {
  make();
  // Each report is answered within its own call, and with a success, so no relay request follows
  // and the count of requests equals the count of reports sent.
  http_.setImmediateResponse(HttpResponse::withStatus(200));
  service().recordIssue("Input Access Desynced", "m");
  // The throttle is kept per title, so a different one passes at the same instant.
  service().recordIssue("Safety Circuit Breaker Tripped", "m");  // another title, same second
  EXPECT_EQ(http_.requests().size(), 2u);
  // At 59 s the title is still held back, at 60 s it passes. The refused call in between does not
  // restart the minute, or the one at 60 s would be refused as well.
  platform_.advance(59);
  service().recordIssue("Input Access Desynced", "m");
  EXPECT_EQ(http_.requests().size(), 2u);
  platform_.advance(1);
  service().recordIssue("Input Access Desynced", "m");
  EXPECT_EQ(http_.requests().size(), 3u);
  EXPECT_EQ(log_.getRecentErrorsAndWarnings(10).size(), 4u);  // every call is logged
  // Crashes are not throttled: the same title twice at one instant adds two requests to the three
  // before.
  service().recordCrash("Crash: SIGABRT", "m");
  service().recordCrash("Crash: SIGABRT", "m");
  EXPECT_EQ(http_.requests().size(), 5u);
}

TEST_F(AnalyticsTest, AnalyticsOffLogsOnlyAndLeavesTheThrottleAlone) {
  make();
  store_.enableAnalytics.set(false);
  service().recordIssue("T", "m");
  EXPECT_TRUE(http_.requests().empty());
  // A title that was only logged is not remembered for the throttle, so the same one is sent below
  // as soon as analytics is on, although the clock has not moved.
  EXPECT_TRUE(service().recentIssueTitles().isEmpty());
  const auto entries = log_.getRecentErrorsAndWarnings(1);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].category, "Issue");
  EXPECT_EQ(entries[0].message, "T");
  EXPECT_EQ(entries[0].details, "m");
  store_.enableAnalytics.set(true);
  service().recordIssue("T", "m");
  EXPECT_EQ(http_.requests().size(), 1u);
}

TEST_F(AnalyticsTest, ReportPayloadAndRelayFallback) {
  // The short name and the home folder are what the title, the message and the logs are searched
  // for.
  platform_.simSystemInfo().shortName = "robin";
  platform_.simSystemInfo().home = "/home/robin";
  make();
  QJsonObject details{{"reason", "robin's disk"}, {"count", 3}};
  service().recordIssue("Broke for robin", "at /home/robin/x", details, QString("log of robin"));
  ASSERT_EQ(http_.pendingCount(), 1);
  const QJsonObject payload = bodyOf(http_.pendingRequest());
  EXPECT_EQ(http_.pendingRequest().url.toString(), "https://api.example.test/api/issues");
  EXPECT_EQ(payload.value("isCrash"), QJsonValue(false));
  EXPECT_EQ(payload.value("event").toString(), "issue");
  EXPECT_EQ(payload.value("title").toString(), "Broke for [redacted-user]");
  // The home folder has a placeholder of its own. Were the bare name replaced first, the path
  // would read /home/[redacted-user]/x.
  EXPECT_EQ(payload.value("message").toString(), "at /home/[redacted]/x");
  EXPECT_EQ(payload.value("logs").toString(), "log of [redacted-user]");
  EXPECT_EQ(payload.value("details").toObject(), details);  // not sanitized
  EXPECT_TRUE(payload.contains("osVersion"));

  // A refusal by the website sends the same report once more, to the form relay, with the fields
  // named and arranged differently.
  http_.respond(HttpResponse::withStatus(503));
  ASSERT_EQ(http_.pendingCount(), 1);
  const HttpRequest& relay = http_.pendingRequest();
  EXPECT_EQ(relay.url.toString(), "https://relay.example.test/ajax/0123456789abcdef0123456789abcdef");
  EXPECT_EQ(relay.header("Origin"), "https://www.example.test");
  EXPECT_EQ(relay.timeoutSeconds, 6.0);
  const QJsonObject fields = bodyOf(relay);
  const QString user = service().currentUserName();
  // The exact count makes the test fail as soon as a field is added or dropped.
  EXPECT_EQ(fields.size(), 10);
  EXPECT_EQ(fields.value("name").toString(), user);
  EXPECT_EQ(fields.value("email").toString(), "issues@example.test");
  EXPECT_EQ(fields.value("_subject").toString(),
            "[Corvane Auto-Issue] Broke for [redacted-user] (" + user + ")");
  EXPECT_EQ(fields.value("isCrash"), QJsonValue(false));
  EXPECT_EQ(fields.value("userName").toString(), user);
  EXPECT_EQ(fields.value("issueTitle").toString(), "Broke for [redacted-user]");
  EXPECT_EQ(fields.value("errorMessage").toString(), "at /home/[redacted]/x");
  EXPECT_EQ(fields.value("osVersion").toString(), platform_.simSystemInfo().osVersion);
  EXPECT_EQ(fields.value("logs").toString(), "log of [redacted-user]");
  http_.respond(HttpResponse::withStatus(500));
  EXPECT_EQ(http_.pendingCount(), 0);  // no retry
  // The console hears of deliveries only, and both attempts failed.
  EXPECT_TRUE(console_.isEmpty());
}

TEST_F(AnalyticsTest, CrashRelayFieldsAndLogVariants) {
  make();
  service().recordCrash("Crash: SIGSEGV", "gone");
  // Without a log the website's payload has no such field at all, while the relay's form below
  // always has one and says "No logs".
  EXPECT_FALSE(bodyOf(http_.pendingRequest()).contains("logs"));
  EXPECT_FALSE(bodyOf(http_.pendingRequest()).contains("details"));
  // An answer that is not HTTP leads to the relay just as an error status does.
  http_.respond(HttpResponse::notHttp());
  QJsonObject fields = bodyOf(http_.pendingRequest());
  EXPECT_TRUE(fields.value("_subject").toString().startsWith("[Corvane CRASH ALERT] Crash: SIGSEGV ("));
  EXPECT_EQ(fields.value("isCrash"), QJsonValue(true));
  EXPECT_EQ(fields.value("logs").toString(), "No logs");
  http_.respond(HttpResponse::notHttp());

  service().recordCrash("Crash: SIGSEGV", "gone", std::nullopt, QString(""));
  EXPECT_EQ(bodyOf(http_.pendingRequest()).value("logs"), QJsonValue(""));
  http_.respond(HttpResponse::withStatus(502));
  EXPECT_EQ(bodyOf(http_.pendingRequest()).value("logs").toString(), "No logs");
  http_.respondAll(HttpResponse::withStatus(200));

  service().recordCrash("Crash: SIGBUS", "gone");
  http_.respond(HttpResponse::withStatus(200));
  EXPECT_EQ(http_.pendingCount(), 0);
  // This is the first line on the console although the relay accepted the report before it: only a
  // delivery to the website is announced.
  EXPECT_EQ(console_.value(0), "[Analytics] Anonymous crash report successfully posted to website (User: " +
                                   service().currentUserName() + ")");
}

TEST_F(AnalyticsTest, HalfConfiguredRelayIsNotContacted) {
  // Changed before make(), so that the service is built with it.
  build_.formRelayToken = "";
  make();
  service().recordIssue("T", "m");
  http_.respond(HttpResponse::withStatus(503));
  // The refused report ends here; in ReportPayloadAndRelayFallback the same 503 is followed by a
  // request to the relay.
  EXPECT_EQ(http_.pendingCount(), 0);
  EXPECT_EQ(http_.requests().size(), 1u);
}
