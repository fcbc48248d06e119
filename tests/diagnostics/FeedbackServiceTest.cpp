/*
 * Checks that feedback is posted to the form relay and that its answer is read correctly. Most
 * tests use a fake HTTP client, which either holds the request for inspection or answers at once,
 * so no event loop is needed. The outcome is a delivery text or a FeedbackError, decided first by
 * transport and status and then by the JSON body. The last test sends the same kind of payload
 * through the real client to a small server on loopback, where an event loop has to run.
 */
#include "QtPrinters.h"
#include "diagnostics/FakeHttpClient.h"
#include "diagnostics/FeedbackService.h"
#include "diagnostics/QtHttpClient.h"
#include "platform/BuildSettings.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Starts from the built-in settings and replaces each address and the token, so the expected texts
// do not depend on the real ones.
BuildSettings testSettings() {
  BuildSettings s = BuildSettings::builtIn();
  s.webSiteUrl = QUrl("https://corvane.test");
  s.formRelayUrl = QUrl("https://relay.test");
  s.formRelayToken = "0123456789abcdef0123456789abcdef";
  s.supportEmail = "support@corvane.test";
  s.noReplyEmail = "noreply@corvane.test";
  return s;
}

// Name and subject are left empty on purpose, so the posted body also shows the fallbacks.
FeedbackPayload payload() {
  FeedbackPayload p;
  p.topic = FeedbackTopic::mouseHardwareSupport;
  p.email = "ada@example.org";
  p.message = "Hi";
  p.selectedDeviceName = "MX Master 3";
  p.macOSVersion = "Debian GNU/Linux 12 (bookworm)";
  p.appVersion = "26.10.12";
  p.supportId = "CORV-3F2A-9C1E";
  return p;
}

// The text used whenever the relay accepts but sends no usable message of its own; it contains
// supportEmail from testSettings().
const QString kDelivered = "Your feedback has been delivered to support@corvane.test. Thank you!";

class FeedbackServiceTest : public ::testing::Test {
 protected:
  // Works only when the outcome arrives before sendFeedback() returns: either an immediate
  // response is set or the service refuses without a request.
  FeedbackService::Outcome send(const FeedbackPayload& p = payload()) {
    std::optional<FeedbackService::Outcome> outcome;
    service.sendFeedback(p, &context, [&](const FeedbackService::Outcome& o) { outcome = o; });
    EXPECT_TRUE(outcome.has_value());
    return *outcome;
  }

  // Declared before the service that is built on them. A later change to settings is still seen by
  // the service, which the unusable token test relies on.
  BuildSettings settings = testSettings();
  FakeHttpClient http;
  FeedbackService service{http, settings};
  QObject context;
};

// No immediate response is set, so the request stays pending and can be inspected.
TEST_F(FeedbackServiceTest, PostsTheFormFieldsWithItsHeaders) {
  service.sendFeedback(payload(), &context, [](const FeedbackService::Outcome&) {});
  ASSERT_EQ(http.pendingCount(), 1);
  const HttpRequest& request = http.pendingRequest();
  EXPECT_EQ(request.method, "POST");
  // The address is the relay's, then /ajax/, then the token as the last path part.
  EXPECT_EQ(request.url, QUrl("https://relay.test/ajax/0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(request.timeoutSeconds, 15.0);
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("Accept"), "application/json");
  EXPECT_EQ(request.header("Origin"), "https://corvane.test");
  EXPECT_EQ(request.header("Referer"), "https://corvane.test/");
  // The version comes from the payload's appVersion, not from the settings.
  EXPECT_EQ(request.header("User-Agent"), "Corvane-App/26.10.12");
  const QJsonObject body = QJsonDocument::fromJson(request.body).object();
  EXPECT_EQ(body.size(), 21);
  EXPECT_EQ(body["email"].toString(), "ada@example.org");
  EXPECT_EQ(body["name"].toString(), "Corvane User");
  // The body is compact JSON; an indented one would contain line feeds.
  EXPECT_FALSE(request.body.contains('\n'));
}

TEST_F(FeedbackServiceTest, OutcomeTable) {
  using F = HttpResponse::Failure;
  struct Case {
    const char* name;
    HttpResponse response;
    FeedbackService::Outcome expected;
  };
  HttpResponse refused = HttpResponse::notHttp(F::transport, "Connection refused");
  // The order of the checks shows in the rows. A 500 fails even though its body claims success,
  // and an activation notice is a refusal even with success set to true. Under status 200 or 201,
  // a body that is no JSON object, or has neither a flag nor a message, counts as delivered. The
  // flag may be a boolean or text in any case, so "TRUE" passes, while a message without a flag is
  // taken as an error text.
  const Case cases[] = {
      {"transport error", refused, FeedbackError::network("Connection refused")},
      {"time-out", HttpResponse::notHttp(F::timedOut, "Operation canceled"),
       FeedbackError::network("The request timed out")},
      {"not HTTP", HttpResponse{}, FeedbackError::network("Invalid HTTP server response")},
      {"500", HttpResponse::withStatus(500, R"({"success":true,"message":"ok"})"),
       FeedbackError::server(500)},
      {"404", HttpResponse::withStatus(404), FeedbackError::server(404)},
      {"not JSON", HttpResponse::withStatus(200, "<html>thanks</html>"), kDelivered},
      {"array", HttpResponse::withStatus(200, "[1,2]"), kDelivered},
      {"empty object", HttpResponse::withStatus(200, "{}"), kDelivered},
      {"success true, no message", HttpResponse::withStatus(200, R"({"success":true})"), kDelivered},
      {"message not text", HttpResponse::withStatus(201, R"({"success":"true","message":5})"), kDelivered},
      {"text TRUE with message", HttpResponse::withStatus(200, R"({"success":"TRUE","message":"Sent!"})"),
       QString("Sent!")},
      {"false with message", HttpResponse::withStatus(200, R"({"success":false,"message":"Bad input"})"),
       FeedbackError::network("Bad input")},
      {"message without flag", HttpResponse::withStatus(200, R"({"message":"Odd"})"),
       FeedbackError::network("Odd")},
      // An explicit refusal without words is not a delivery.
      {"false without message", HttpResponse::withStatus(200, R"({"success":false})"),
       FeedbackError::refused("it reported that the submission failed")},
      {"text false without message", HttpResponse::withStatus(200, R"({"success":"false"})"),
       FeedbackError::refused("it reported that the submission failed")},
      // An unconfirmed relay forwards nothing, whatever it says about success.
      {"needs activation",
       HttpResponse::withStatus(200, R"({"success":true,"message":"This form NEEDS ACTIVATION"})"),
       FeedbackError::refused("its form has not been activated yet")},
      {"activate form",
       HttpResponse::withStatus(200, R"({"success":"false","message":"Please Activate Form first"})"),
       FeedbackError::refused("its form has not been activated yet")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the answer of the previous row, so one fixture serves the whole table.
    http.setImmediateResponse(c.response);
    const FeedbackService::Outcome outcome = send();
    EXPECT_EQ(outcome, c.expected);
  }
}

// Each kind of error has its own sentence; the detail text is inserted without a full stop because
// the sentence supplies it.
TEST_F(FeedbackServiceTest, ErrorDescriptions) {
  EXPECT_EQ(FeedbackError::network("Bad input").description(),
            "Unable to transmit feedback: Bad input. Please check your internet connection.");
  EXPECT_EQ(FeedbackError::server(500).description(),
            "Support server returned status code 500. Please try again or use the web form.");
  EXPECT_EQ(FeedbackError::serialization().description(), "Failed to serialize hardware diagnostic payload.");
  EXPECT_EQ(
      FeedbackError::refused("its form has not been activated yet").description(),
      "The support service did not accept the feedback: its form has not been activated yet. Please copy "
      "the technical report or use the web form.");
}

TEST_F(FeedbackServiceTest, UnusableRelayIsRefusedWithoutARequest) {
  // Changed after the service was built, so the token must be checked at the time of sending.
  settings.formRelayToken = "not-a-token";
  EXPECT_EQ(send(), FeedbackService::Outcome(FeedbackError::unconfigured()));
  // The refusal comes before the network: not even a failed attempt may be recorded.
  EXPECT_TRUE(http.requests().empty());
}

// The context object bounds the life of the callback. A window closed before the answer arrives
// must not be called back, since whatever the callback captured may be gone too.
TEST_F(FeedbackServiceTest, AnswerAfterTheContextIsGoneIsDropped) {
  auto owner = std::make_unique<QObject>();
  bool called = false;
  service.sendFeedback(payload(), owner.get(), [&](const FeedbackService::Outcome&) { called = true; });
  // Destroyed while the request is still pending; the answer arrives only in the next line.
  owner.reset();
  http.respondAll(HttpResponse::withStatus(200, "{}"));
  EXPECT_FALSE(called);
}

TEST_F(FeedbackServiceTest, WebSupportAddressEncodesTheQueryItems) {
  FeedbackPayload p = payload();
  // Holds the characters that would break a query: an unescaped & would start a new item, # would
  // start the fragment and + could be read as a blank.
  p.selectedDeviceName = "Naga & Co+ #2";
  // Blank, &, + and # become %20, %26, %2B and %23, while slashes and parentheses may stay. The
  // topic appears in its web spelling, "enhancement".
  EXPECT_EQ(service.createWebSupportURL(p).toString(QUrl::FullyEncoded),
            "https://corvane.test/?topic=enhancement&source=app-reporter"
            "&os=Debian%20GNU/Linux%2012%20(bookworm)&v=26.10.12&mouse=Naga%20%26%20Co%2B%20%232"
            "&sid=CORV-3F2A-9C1E#support-form");
  p.topic = FeedbackTopic::bugReport;
  EXPECT_TRUE(
      service.createWebSupportURL(p).toString().startsWith("https://corvane.test/?topic=bug-report&"));
}

// The real HTTP client against a relay on loopback: the posted body and a
// refusal answer travel end to end.
TEST(FeedbackServiceLoopbackTest, PostsToTheRelayAndReadsItsAnswer) {
  QTcpServer server;
  // No port is given, so the system picks a free one and parallel runs do not collide.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray received;
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
      // A request may arrive in several pieces, so they are collected and the checks below start
      // over on each arrival.
      received += socket->readAll();
      const qsizetype headerEnd = received.indexOf("\r\n\r\n");
      if (headerEnd < 0) return;
      // The search runs on a lower-case copy because header names ignore case; the offsets are the
      // same in both. 15 is the length of "content-length:".
      const QByteArray lengthLine = received.mid(received.toLower().indexOf("content-length:") + 15);
      const int length = lengthLine.left(lengthLine.indexOf("\r\n")).trimmed().toInt();
      // Waits for the entire body: header, the 4 bytes of the blank line and the announced length.
      // Answering earlier could cut the request short.
      if (received.size() < headerEnd + 4 + length) return;
      const QByteArray body = R"({"success":"false"})";
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
      // Closes only after the pending answer has been written out.
      socket->disconnectFromHost();
    });
  });

  BuildSettings settings = testSettings();
  // Possible only after listen(), when the port is known.
  settings.formRelayUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
  QtHttpClient http;
  FeedbackService service(http, settings);
  std::optional<FeedbackService::Outcome> outcome;
  QEventLoop loop;
  // If no answer comes within ten seconds the loop ends with outcome still empty, and the ASSERT
  // below fails instead of the test hanging.
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a guard: the loop ends on the answer
  // The loop is also the context, so no callback can reach it after it is gone.
  service.sendFeedback(payload(), &loop, [&](const FeedbackService::Outcome& o) {
    outcome = o;
    loop.quit();
  });
  loop.exec();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome,
            FeedbackService::Outcome(FeedbackError::refused("it reported that the submission failed")));
  EXPECT_TRUE(received.startsWith("POST /ajax/0123456789abcdef0123456789abcdef HTTP/1.1"));
  // The body starts 4 bytes after the header's end, the length of the blank line's "\r\n\r\n".
  const QJsonObject body = QJsonDocument::fromJson(received.mid(received.indexOf("\r\n\r\n") + 4)).object();
  EXPECT_EQ(body["topic"].toString(), "New Mouse Hardware Support");
  EXPECT_EQ(body["_captcha"].toString(), "false");
}

}  // namespace
}  // namespace corvane
