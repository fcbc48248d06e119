#pragma once

#include "diagnostics/FeedbackError.h"
#include "diagnostics/FeedbackPayload.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <variant>

namespace corvane {

class BuildSettings;
class HttpClient;
struct HttpResponse;

// Delivers feedback to the maker's mailbox through the form relay and builds the
// prefilled web support form address. Holds no state, so sends are independent.
class FeedbackService {
 public:
  // The text to show on success, or why the feedback was not delivered.
  using Outcome = std::variant<QString, FeedbackError>;
  using Completion = std::function<void(const Outcome&)>;

  static constexpr double kTimeoutSeconds = 15;
  // A relay answer is a small JSON object; anything larger is not one.
  static constexpr qint64 kMaxReplyBytes = 1 << 20;

  FeedbackService(HttpClient& http, const BuildSettings& build);

  // On the process-wide HTTP client and build settings.
  static FeedbackService& shared();

  // The relay's submit address: "/ajax/" + the access token on the relay host;
  // invalid when the build settings give no usable relay.
  QUrl endpointURL() const;

  // Posts the payload's form fields; `done` runs once on the main thread, never
  // after `context` is gone.
  void sendFeedback(const FeedbackPayload& payload, const QObject* context, Completion done) const;
  // The web site root with the payload's facts as query items and "#support-form".
  QUrl createWebSupportURL(const FeedbackPayload& payload) const;

  // What an answer of the relay means.
  Outcome outcomeOf(const HttpResponse& response) const;
  // "Your feedback has been delivered to <mailbox>. Thank you!"
  QString deliveredText() const;

 private:
  HttpClient& http_;
  const BuildSettings& build_;
};

}  // namespace corvane
