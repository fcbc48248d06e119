/*
 * Stands in for the network by queuing exchanges and completing them on demand, oldest first.
 * send() records the request and either answers at once with the preset response or queues the
 * exchange for respond() to take.
 */
#include "diagnostics/FakeHttpClient.h"

namespace corvane {

void FakeHttpClient::send(const HttpRequest& request, const QObject* context, Completion done,
                          Progress progress) {
  requests_.push_back(request);
  Exchange exchange{request, QPointer<const QObject>(context), context != nullptr, std::move(done),
                    std::move(progress)};
  if (immediate_) {
    if (exchange.done) exchange.done(*immediate_);
    return;
  }
  pending_.push_back(std::move(exchange));
}

bool FakeHttpClient::reportProgress(qint64 received, qint64 total) {
  if (pending_.empty()) return false;
  const Exchange& exchange = pending_.front();
  // The context object has been destroyed, so the callback is skipped; the result is still true
  // because an exchange was open.
  if (exchange.hasContext && !exchange.context) return true;
  if (exchange.progress) exchange.progress(received, total);
  return true;
}

bool FakeHttpClient::respond(const HttpResponse& response) {
  if (pending_.empty()) return false;
  Exchange exchange = std::move(pending_.front());
  // Removed before its callbacks run, so a completion may call send() or respond() again without
  // meeting this exchange.
  pending_.pop_front();
  if (exchange.hasContext && !exchange.context) return true;
  if (exchange.progress && response.isHttpResponse())
    exchange.progress(response.body.size(), response.body.size());
  // Like the real client: a streamed body goes to the sink, within the size limit.
  const HttpRequest& request = exchange.request;
  if (request.bodySink && response.failure == HttpResponse::Failure::none) {
    HttpResponse streamed = response;
    streamed.body.clear();
    // A limit of 0 means no limit. With a limit of 10, a body of 11 bytes fails as tooLarge and
    // none of it reaches the sink.
    if (request.maxResponseBytes > 0 && response.body.size() > request.maxResponseBytes) {
      streamed.failure = HttpResponse::Failure::tooLarge;
    } else if (request.bodySink->write(response.body) != response.body.size()) {
      streamed.failure = HttpResponse::Failure::transport;
    }
    if (exchange.done) exchange.done(streamed);
    return true;
  }
  if (exchange.done) exchange.done(response);
  return true;
}

// Ends only once the completions stop sending new requests.
int FakeHttpClient::respondAll(const HttpResponse& response) {
  int count = 0;
  while (respond(response)) ++count;
  return count;
}

}  // namespace corvane
