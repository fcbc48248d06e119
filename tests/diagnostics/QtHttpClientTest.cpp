/*
 * Exercises QtHttpClient over real sockets, with small servers on loopback giving scripted
 * answers. run() turns the asynchronous send() into a blocking call by running an event loop, and
 * that loop also drives the server objects, which live in the same thread. The tests tell outcomes
 * apart by status code and failure value: an error status is still an HTTP answer, while refused,
 * abandoned and unreachable requests carry a failure.
 */
#include "diagnostics/QtHttpClient.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace corvane;

namespace {
// A one-answer HTTP server on loopback: replies to each request with `answer`.
class LoopbackServer : public QObject {
 public:
  explicit LoopbackServer(QByteArray answer) : answer_(std::move(answer)) {
    // Port 0 lets the system pick a free port, which url() reads back, so several servers can run
    // at once.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // TCP may deliver a request in pieces, so the bytes are collected and the handler returns
        // until the headers and body are complete.
        received_ += socket->readAll();
        const int headerEnd = received_.indexOf("\r\n\r\n");
        if (headerEnd < 0) return;
        // Lower case makes the search below work however the client writes its header names.
        const QByteArray head = received_.left(headerEnd).toLower();
        const int lengthAt = head.indexOf("content-length:");
        // Without the header the body is taken as empty. Otherwise the value begins 15 characters
        // on, just past "content-length:", and runs to the end of its line.
        const int length =
            lengthAt < 0
                ? 0
                : head.mid(lengthAt + 15, head.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toInt();
        // The 4 is the blank-line marker after the headers. A POST with an 18-byte body is
        // complete at headerEnd + 22 bytes; answering sooner could close the connection before the
        // body has been read.
        if (received_.size() < headerEnd + 4 + length) return;
        socket->write(answer_);
        // Qt sends the data still queued before it closes the socket.
        socket->disconnectFromHost();
      });
    });
  }
  QUrl url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  // The raw bytes as they came over the wire, added up across connections to this server.
  QByteArray received_;

 private:
  QTcpServer server_;
  QByteArray answer_;
};

HttpResponse run(QtHttpClient& client, const HttpRequest& request) {
  std::optional<HttpResponse> result;
  QEventLoop loop;
  client.send(request, &loop, [&](const HttpResponse& r) {
    result = r;
    loop.quit();
  });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // guard only; loopback answers at once
  // If send() completed at once, its quit() found no running loop, and exec() would then sit until
  // the guard timer fired.
  if (!result) loop.exec();
  // When the guard fires first, the missing completion is reported as a transport failure, so the
  // calling test fails instead of hanging.
  return result.value_or(HttpResponse::notHttp(HttpResponse::Failure::transport, "no completion"));
}
}  // namespace

TEST(QtHttpClientTest, PostsBodyAndHeadersAndReadsSuccess) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  QtHttpClient client;
  HttpRequest request;
  request.method = "POST";
  request.url = server.url("/api/analytics");
  request.setHeader("Content-Type", "application/json");
  request.body = R"({"event":"active"})";
  request.ephemeral = true;
  const HttpResponse response = run(client, request);
  EXPECT_TRUE(response.isSuccess());
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.body, "ok");
  EXPECT_TRUE(server.received_.startsWith("POST /api/analytics HTTP/1.1"));
  // Header names are case-insensitive; Qt 6.7 and later send them in lower case.
  EXPECT_TRUE(server.received_.toLower().contains("content-type: application/json"));
  // The body must arrive unchanged and be the last thing sent.
  EXPECT_TRUE(server.received_.endsWith(R"({"event":"active"})"));
}

TEST(QtHttpClientTest, ServerErrorIsAnHttpAnswerNotATransportFailure) {
  LoopbackServer server("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  QtHttpClient client;
  HttpRequest request;
  request.url = server.url("/api/issues");
  const HttpResponse response = run(client, request);
  EXPECT_TRUE(response.isHttpResponse());
  EXPECT_EQ(response.statusCode, 503);
  // No failure is set, so a caller can still read the 503; isSuccess() alone marks the answer as
  // bad.
  EXPECT_EQ(response.failure, HttpResponse::Failure::none);
  EXPECT_FALSE(response.isSuccess());
}

TEST(QtHttpClientTest, RefusedConnectionIsNotAnHttpResponse) {
  quint16 port;
  {
    // The probe finds a free port and gives it up at the end of this block, so nothing is
    // listening when the client connects.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    port = probe.serverPort();
  }
  QtHttpClient client;
  HttpRequest request;
  request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
  const HttpResponse response = run(client, request);
  EXPECT_FALSE(response.isHttpResponse());
  EXPECT_EQ(response.failure, HttpResponse::Failure::transport);
}

TEST(QtHttpClientTest, OversizedAnswerIsAbandoned) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 64\r\nConnection: close\r\n\r\n" +
                        QByteArray(64, 'x'));
  QtHttpClient client;
  HttpRequest request;
  request.url = server.url("/big");
  // Below the 64 bytes the server announces, so the request fails although the status line says
  // 200.
  request.maxResponseBytes = 16;
  const HttpResponse response = run(client, request);
  EXPECT_EQ(response.failure, HttpResponse::Failure::tooLarge);
  EXPECT_FALSE(response.isSuccess());
}

TEST(QtHttpClientTest, NonHttpAddressFailsWithoutTouchingTheNetwork) {
  QtHttpClient client;
  HttpRequest request;
  // Qt's network manager can open file addresses itself, so the client has to turn the scheme down
  // before passing the request on.
  request.url = QUrl("file:///etc/passwd");
  const HttpResponse response = run(client, request);
  EXPECT_EQ(response.failure, HttpResponse::Failure::invalidRequest);
}

TEST(QtHttpClientTest, SharedClientStaysOnLoopbackUnderTheTestEnvironment) {
  // Checked first, because the loopback limit on the shared client hangs on this variable and the
  // next request names an outside host.
  ASSERT_EQ(qEnvironmentVariableIntValue("CORVANE_TEST_ENVIRONMENT"), 1);
  auto& shared = static_cast<QtHttpClient&>(HttpClient::shared());
  HttpRequest request;
  request.url = QUrl("https://example.com/api/analytics");
  const HttpResponse refused = run(shared, request);
  EXPECT_EQ(refused.failure, HttpResponse::Failure::invalidRequest);

  // The same client still reaches loopback, so the refusal above was about the address.
  LoopbackServer server("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  request.url = server.url("/ok");
  EXPECT_EQ(run(shared, request).statusCode, 204);
}

TEST(QtHttpClientTest, AStreamedBodyGoesToItsSinkWithinTheLimit) {
  QTemporaryDir dir;
  const QByteArray body(300000, 'z');
  // No length announced: only the bytes as they arrive can stop an oversized answer.
  LoopbackServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
  QtHttpClient client;
  HttpRequest request;
  request.url = server.url("/archive");
  auto file = std::make_shared<QFile>(dir.filePath("archive"));
  ASSERT_TRUE(file->open(QIODevice::WriteOnly));
  request.bodySink = file;
  HttpResponse response = run(client, request);
  // Closing flushes buffered writes, so the size compared below is final.
  file->close();
  EXPECT_TRUE(response.isSuccess());
  EXPECT_TRUE(response.body.isEmpty()) << "the body is not held in memory";
  EXPECT_EQ(file->size(), body.size());

  auto small = std::make_shared<QFile>(dir.filePath("small"));
  ASSERT_TRUE(small->open(QIODevice::WriteOnly));
  // A new sink for the reused request; otherwise the second answer would go to the file already
  // closed.
  request.bodySink = small;
  request.maxResponseBytes = 100000;
  response = run(client, request);
  small->close();
  EXPECT_EQ(response.failure, HttpResponse::Failure::tooLarge);
  // What arrived before the limit may remain in the sink, but never more than 100000 of the 300000
  // bytes.
  EXPECT_LE(small->size(), 100000);
}

TEST(QtHttpClientTest, RedirectsNeverGoToALessSafeAddress) {
  struct Case {
    const char *from, *to;
    bool loopbackOnly, allowed;
  };
  // The host may change and http may move up to https, but https may not step down to http or to
  // another scheme. With loopbackOnly set the target must be on loopback too, though on any port.
  const Case cases[] = {
      {"https://a.test/x", "https://b.test/y", false, true},
      {"http://a.test/x", "https://b.test/y", false, true},
      {"http://a.test/x", "http://b.test/y", false, true},
      {"https://a.test/x", "http://a.test/x", false, false},
      {"https://a.test/x", "ftp://a.test/x", false, false},
      {"https://a.test/x", "file:///etc/passwd", false, false},
      {"http://127.0.0.1/x", "http://127.0.0.1:8080/y", true, true},
      {"http://127.0.0.1/x", "http://example.com/y", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QtHttpClient::isAllowedRedirect(QUrl(c.from), QUrl(c.to), c.loopbackOnly), c.allowed)
        << c.from << " -> " << c.to;

  // On loopback: a redirect to another loopback server is followed, one away from it refused.
  LoopbackServer target("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndone");
  // The target is built first, since its port is known only once it is listening.
  LoopbackServer hop("HTTP/1.1 302 Found\r\nLocation: " + target.url("/final").toEncoded() +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  QtHttpClient client;
  // Without this the last redirect would pass, as http to http is allowed in the table above.
  client.setLoopbackOnly(true);
  HttpRequest request;
  request.url = hop.url("/start");
  HttpResponse response = run(client, request);
  // This text comes from the target, so the redirect was followed and not handed back as a 302.
  EXPECT_EQ(response.body, "done");

  LoopbackServer away(
      "HTTP/1.1 302 Found\r\nLocation: http://example.com/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  request.url = away.url("/start");
  response = run(client, request);
  // A refused redirect shares its failure value with a refused connection; only the error text
  // tells them apart.
  EXPECT_EQ(response.failure, HttpResponse::Failure::transport);
  EXPECT_EQ(response.errorText, "refused a redirect to a less safe address");
}
