#pragma once

#include "diagnostics/HttpClient.h"

#include <QPointer>

#include <deque>
#include <vector>

namespace corvane {

// Records every request and answers only when told to, so tests decide the order
// and the outcome of each exchange. Never touches the network.
class FakeHttpClient : public HttpClient {
 public:
  struct Exchange {
    HttpRequest request;
    QPointer<const QObject> context;
    bool hasContext = false;
    Completion done;
    Progress progress;
  };

  void send(const HttpRequest& request, const QObject* context, Completion done,
            Progress progress = {}) override;

  // Every request ever sent, in order.
  const std::vector<HttpRequest>& requests() const { return requests_; }
  int pendingCount() const { return int(pending_.size()); }
  const HttpRequest& pendingRequest(int index = 0) const { return pending_.at(size_t(index)).request; }
  // Reports download progress on the oldest open request; false when none is open.
  bool reportProgress(qint64 received, qint64 total);
  // Answers the oldest open request; false when none is open.
  bool respond(const HttpResponse& response);
  // Answers every open request (including those sent from the completions) with `response`.
  int respondAll(const HttpResponse& response);
  // Answers every request as it is sent, from inside send().
  void setImmediateResponse(std::optional<HttpResponse> response) { immediate_ = std::move(response); }
  void clear() {
    requests_.clear();
    pending_.clear();
  }

 private:
  std::vector<HttpRequest> requests_;
  std::deque<Exchange> pending_;
  std::optional<HttpResponse> immediate_;
};

}  // namespace corvane
