#pragma once

#include "diagnostics/HttpClient.h"

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

namespace corvane {

// HttpClient over QNetworkAccessManager. Lives on the thread that made it (the main
// thread); send() from another thread is forwarded there.
class QtHttpClient : public QObject, public HttpClient {
  Q_OBJECT
 public:
  explicit QtHttpClient(QObject* parent = nullptr);
  ~QtHttpClient() override;

  void send(const HttpRequest& request, const QObject* context, Completion done,
            Progress progress = {}) override;

  // Refuses every host but the loopback interface (the process-wide client under
  // CORVANE_TEST_ENVIRONMENT=1, so that no test reaches the network).
  void setLoopbackOnly(bool on) { loopbackOnly_ = on; }

  // A redirect is followed only to an HTTP(S) address, never from HTTPS down to HTTP, and only
  // to loopback when `loopbackOnly`.
  static bool isAllowedRedirect(const QUrl& from, const QUrl& to, bool loopbackOnly);

  // Builds the result of a finished reply; public so that its rules are testable.
  static HttpResponse responseFrom(QNetworkReply* reply, bool timedOut, bool tooLarge);

 private:
  void start(const HttpRequest& request, const QObject* context, Completion done, Progress progress);
  QNetworkAccessManager* manager_;
  bool loopbackOnly_ = false;
};

}  // namespace corvane
