#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // Whole-request deadline; 0 means none.
  double timeoutSeconds = 60.0;
  // No cookies and no cache in either direction (telemetry, issue reports).
  bool ephemeral = false;
  // The answer is abandoned once its body grows past this; 0 means no limit.
  qint64 maxResponseBytes = 0;
  // When set (open for writing), the body is written here as it arrives instead of being held in
  // memory, and the response's body stays empty. A failed write ends the request as a transport
  // failure.
  std::shared_ptr<QIODevice> bodySink;

  QByteArray header(const QByteArray& name) const;
  void setHeader(const QByteArray& name, const QByteArray& value);
};

struct HttpResponse {
  enum class Failure { none, transport, timedOut, tooLarge, invalidRequest };

  // Absent when no HTTP answer arrived (offline, refused, TLS failure, time-out…).
  std::optional<int> statusCode;
  Failure failure = Failure::none;
  QString errorText;  // for logs; never shown as the only explanation
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;

  bool isHttpResponse() const { return statusCode.has_value(); }
  // An HTTP answer with a 2xx status and nothing broken on the way.
  bool isSuccess() const {
    return failure == Failure::none && statusCode && *statusCode >= 200 && *statusCode <= 299;
  }
  QByteArray header(const QByteArray& name) const;

  static HttpResponse withStatus(int status, QByteArray body = {});
  static HttpResponse notHttp(Failure failure = Failure::transport, QString errorText = {});
};

// The one way the program talks HTTP. Completion callbacks run on the main thread,
// never after `context` is destroyed, and exactly once per request otherwise.
class HttpClient {
 public:
  using Completion = std::function<void(const HttpResponse&)>;
  using Progress = std::function<void(qint64 received, qint64 total)>;  // total -1 when unknown

  virtual ~HttpClient() = default;
  virtual void send(const HttpRequest& request, const QObject* context, Completion done,
                    Progress progress = {}) = 0;

  // The process-wide client (QtHttpClient), made on first use on the main thread.
  static HttpClient& shared();
  // Replaces the process-wide client (tests); nullptr restores the default.
  static void setShared(HttpClient* client);
};

}  // namespace corvane
