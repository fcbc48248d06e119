/*
 * Holds the header lookup and response builders shared by HTTP code, and chooses the process-wide
 * client: the override if one is set, otherwise a Qt client made on first use.
 */
#include "diagnostics/HttpClient.h"

#include "diagnostics/QtHttpClient.h"

#include <atomic>

namespace corvane {

namespace {
// Not owned: whoever sets a client must keep it alive until it is replaced.
std::atomic<HttpClient*> overrideClient{nullptr};

QByteArray findHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  // With duplicate names the first entry wins; an absent name gives an empty value.
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}
}  // namespace

QByteArray HttpRequest::header(const QByteArray& name) const {
  return findHeader(headers, name);
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& entry : headers) {
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
      entry.second = value;
      return;
    }
  }
  headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const {
  return findHeader(headers, name);
}

HttpResponse HttpResponse::withStatus(int status, QByteArray body) {
  HttpResponse r;
  r.statusCode = status;
  r.body = std::move(body);
  return r;
}

HttpResponse HttpResponse::notHttp(Failure failure, QString errorText) {
  HttpResponse r;
  r.failure = failure;
  r.errorText = std::move(errorText);
  return r;
}

HttpClient& HttpClient::shared() {
  if (HttpClient* c = overrideClient.load(std::memory_order_acquire)) return *c;
  // Never deleted, so it stays usable during static destruction. It belongs to the thread of the
  // first call, which QtHttpClient::send compares against.
  static QtHttpClient* client = [] {
    auto* c = new QtHttpClient();
    c->setLoopbackOnly(qEnvironmentVariableIntValue("CORVANE_TEST_ENVIRONMENT") == 1);
    return c;
  }();
  return *client;
}

void HttpClient::setShared(HttpClient* client) {
  overrideClient.store(client, std::memory_order_release);
}

}  // namespace corvane
