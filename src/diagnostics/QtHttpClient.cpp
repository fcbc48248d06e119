/*
 * Runs HTTP requests on Qt's network manager and turns each reply into one HttpResponse. A call
 * from another thread is first queued to the client's own thread; start then checks the address,
 * sends, and wires up redirects, deadline, size limit and optional sink. Those handlers note their
 * reason in a shared State and abort the reply, and the finished handler reads that State to build
 * the answer, so a flag must be set before the abort.
 */
#include "diagnostics/QtHttpClient.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace corvane {

namespace {
// Qt reports 4xx/5xx answers as reply errors too; those are HTTP answers, not failures
// of the transport.
bool isErrorFromHttpStatus(QNetworkReply::NetworkError error) {
  // These are Qt's own error numbers, not HTTP statuses: a 404 arrives as ContentNotFoundError,
  // 203, and a 500 as InternalServerError, 401.
  const int code = int(error);
  return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

bool isHttpScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}
bool isLoopback(const QUrl& url) {
  const QString host = url.host().toLower();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}
}  // namespace

// Going from HTTP up to HTTPS is allowed, going down is not. The target also needs a host, and
// under loopbackOnly it must itself be a loopback address.
bool QtHttpClient::isAllowedRedirect(const QUrl& from, const QUrl& to, bool loopbackOnly) {
  if (!to.isValid() || !isHttpScheme(to) || to.host().isEmpty()) return false;
  if (from.scheme().toLower() == QLatin1String("https") && to.scheme().toLower() != QLatin1String("https"))
    return false;
  return !loopbackOnly || isLoopback(to);
}

QtHttpClient::QtHttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

QtHttpClient::~QtHttpClient() = default;

void QtHttpClient::send(const HttpRequest& request, const QObject* context, Completion done,
                        Progress progress) {
  if (QThread::currentThread() != thread()) {
    QPointer<const QObject> guard(context);
    // A null guard can mean that no context was given or that it has died; this flag tells the two
    // apart, since only the second must suppress the callback.
    const bool hasContext = context != nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, request, guard, hasContext, done = std::move(done), progress = std::move(progress)]() mutable {
          // The context died while the call was queued, so the request is not even sent.
          if (hasContext && !guard) return;
          start(request, guard.data(), std::move(done), std::move(progress));
        },
        Qt::QueuedConnection);
    return;
  }
  start(request, context, std::move(done), std::move(progress));
}

void QtHttpClient::start(const HttpRequest& request, const QObject* context, Completion done,
                         Progress progress) {
  QPointer<const QObject> guard(context);
  const bool hasContext = context != nullptr;
  auto deliver = [guard, hasContext, done = std::move(done)](const HttpResponse& response) {
    if (hasContext && !guard) return;
    if (done) done(response);
  };

  QString refusal;
  if (!request.url.isValid() || !isHttpScheme(request.url) || request.url.host().isEmpty()) {
    refusal = QStringLiteral("invalid address");
  } else if (loopbackOnly_ && !isLoopback(request.url)) {
    refusal = QStringLiteral("only loopback addresses are allowed here");
  }
  if (!refusal.isEmpty()) {
    // Reported from the event loop rather than from inside send, so the callback comes after send
    // has returned, as it does for a real answer.
    QTimer::singleShot(0, this, [deliver, refusal] {
      deliver(HttpResponse::notHttp(HttpResponse::Failure::invalidRequest, refusal));
    });
    return;
  }

  QNetworkRequest r(request.url);
  for (const auto& [name, value] : request.headers) r.setRawHeader(name, value);
  if (request.ephemeral) {
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  }
  // Every hop of a redirect is checked here rather than left to the default policy.
  r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  QNetworkReply* reply = manager_->sendCustomRequest(r, request.method, request.body);

  struct State {
    bool timedOut = false;
    bool tooLarge = false;
    bool sinkFailed = false;
    bool redirectRefused = false;
    qint64 written = 0;
    // The address of the current hop. Qt has already moved reply->url() to the target when it
    // asks, so comparing against that would let HTTPS fall to HTTP.
    QUrl hop;
  };
  auto state = std::make_shared<State>();
  // Advanced on every accepted redirect, so each step is judged against the one before: on HTTP to
  // HTTPS to HTTP the last step is refused although the request began on HTTP.
  state->hop = request.url;
  connect(reply, &QNetworkReply::redirected, reply, [reply, state, loopbackOnly = loopbackOnly_](const QUrl& to) {
    const QUrl target = state->hop.resolved(to);
    if (isAllowedRedirect(state->hop, target, loopbackOnly)) {
      state->hop = target;
      emit reply->redirectAllowed();
    } else {
      state->redirectRefused = true;
      reply->abort();
    }
  });
  if (request.timeoutSeconds > 0) {
    // A child of the reply, so it goes away with it. It is started once and not restarted by
    // redirects or incoming data, which makes it a deadline for the whole request: 15 seconds
    // become 15000 ms.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, state] {
      state->timedOut = true;
      reply->abort();
    });
    timer->start(int(request.timeoutSeconds * 1000.0));
  }
  const qint64 limit = request.maxResponseBytes;
  connect(reply, &QNetworkReply::downloadProgress, reply,
          [reply, state, limit, progress = std::move(progress)](qint64 received, qint64 total) {
            // An announced length above the limit ends the request early; when the length is
            // unknown total is -1 and only received can trip the test. A body of exactly the limit
            // passes.
            if (limit > 0 && (received > limit || total > limit)) {
              state->tooLarge = true;
              reply->abort();
              return;
            }
            if (progress) progress(received, total);
          });
  // Streamed answers are written out as they arrive, so that memory holds one chunk at a time.
  const std::shared_ptr<QIODevice> sink = request.bodySink;
  // Counts the bytes actually read and checks them before writing: with a limit of 100 and 60
  // written, a chunk of 50 is dropped and the sink keeps its 60. The flags tested first matter
  // because abort emits finished, whose handler calls drain again. The body of an error answer
  // such as a 404 goes to the sink too, so the status has to be checked before the sink's content
  // is used.
  auto drain = [reply, state, limit, sink] {
    if (!sink || state->tooLarge || state->sinkFailed) return;
    const QByteArray chunk = reply->readAll();
    state->written += chunk.size();
    if (limit > 0 && state->written > limit) {
      state->tooLarge = true;
      reply->abort();
    } else if (sink->write(chunk) != chunk.size()) {
      state->sinkFailed = true;
      reply->abort();
    }
  };
  if (sink) connect(reply, &QNetworkReply::readyRead, reply, drain);
  // Qt clears the guard before it emits destroyed, so the finished handler set off by this abort
  // still tidies up but deliver returns without calling back.
  if (context) connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
  const bool startedSecure = request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  connect(reply, &QNetworkReply::finished, this, [reply, state, deliver, drain, sink, startedSecure] {
    // Deferred because the reply is still emitting this signal and is read further down.
    reply->deleteLater();
    // Whatever path led here, an answer that began over HTTPS is taken only over HTTPS.
    if (startedSecure && reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
      state->redirectRefused = true;
    // Picks up bytes left since the last readyRead. It must come before responseFrom, as it can
    // still set tooLarge.
    if (!state->redirectRefused) drain();
    HttpResponse response = responseFrom(reply, state->timedOut, state->tooLarge);
    // Status, headers and body are wiped so that the redirect answer cannot pass for the result;
    // isHttpResponse then returns false.
    if (state->redirectRefused) {
      response.body.clear();
      response.headers.clear();
      response.failure = HttpResponse::Failure::transport;
      response.statusCode.reset();
      response.errorText = QStringLiteral("refused a redirect to a less safe address");
    } else if (state->sinkFailed && response.failure == HttpResponse::Failure::none) {
      // Reached when the last drain fails after the transfer itself ended well. A write that fails
      // earlier aborts the reply, and responseFrom has then already reported a transport failure.
      response.failure = HttpResponse::Failure::transport;
      response.errorText = QStringLiteral("the download could not be saved: ") + sink->errorString();
    }
    deliver(response);
  });
}

HttpResponse QtHttpClient::responseFrom(QNetworkReply* reply, bool timedOut, bool tooLarge) {
  HttpResponse response;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (status.isValid()) response.statusCode = status.toInt();
  const QNetworkReply::NetworkError error = reply->error();
  // Our own reasons are tested first, because an aborted reply carries just Qt's cancellation
  // error. The status is kept if it had arrived, so a 200 that timed out has both a status and a
  // failure, and isSuccess checks the two.
  if (timedOut) {
    response.failure = HttpResponse::Failure::timedOut;
  } else if (tooLarge) {
    response.failure = HttpResponse::Failure::tooLarge;
  } else if (error != QNetworkReply::NoError && !(response.statusCode && isErrorFromHttpStatus(error))) {
    response.failure = HttpResponse::Failure::transport;
  }
  if (response.failure != HttpResponse::Failure::none) {
    response.errorText = reply->errorString();
    return response;
  }
  // Empty when a sink is used, since drain has already read everything.
  response.body = reply->readAll();
  for (const auto& pair : reply->rawHeaderPairs()) response.headers.append(pair);
  return response;
}

}  // namespace corvane
