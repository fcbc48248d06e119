/*
 * Delivers feedback to a form relay and turns its reply into a text for the user or an error.
 * sendFeedback() checks the address, posts the payload's form fields as JSON and passes the
 * response to outcomeOf(), which judges first the transfer, then the status and last the body.
 * createWebSupportURL() is the other route: it builds a link to the web form with the known facts
 * filled in, and sends nothing.
 */
#include "diagnostics/FeedbackService.h"

#include "diagnostics/HttpClient.h"
#include "platform/BuildSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace corvane {

namespace {

// Names and values as query components; "+" is encoded too, since web pages read it as a space.
QByteArray queryComponent(const QString& text) {
  // Characters that would break up the query, such as "&", "=" and "#", are not in the exclusion
  // list and get encoded: "A&B #2" becomes "A%26B%20%232".
  return QUrl::toPercentEncoding(text, "!$'()*,;:@/?");
}

// Accepts the flag as a boolean or as the text "true" in any letter case; a number or a missing
// value counts as false.
bool successFlag(const QJsonValue& value) {
  if (value.isBool()) return value.toBool();
  return value.isString() && value.toString().toLower() == QLatin1String("true");
}

QString transferFailureReason(const HttpResponse& response) {
  switch (response.failure) {
    case HttpResponse::Failure::timedOut:
      return QStringLiteral("The request timed out");
    case HttpResponse::Failure::tooLarge:
      return QStringLiteral("The server's answer was too large");
    case HttpResponse::Failure::invalidRequest:
      return QStringLiteral("The request could not be made");
    case HttpResponse::Failure::transport:
    case HttpResponse::Failure::none:
      break;
  }
  // Used for transport failures, where the client's own error text is the best explanation if
  // there is one.
  return response.errorText.isEmpty() ? QStringLiteral("The connection failed") : response.errorText;
}

}  // namespace

// Both arguments are kept by reference and must outlive the service.
FeedbackService::FeedbackService(HttpClient& http, const BuildSettings& build) : http_(http), build_(build) {}

FeedbackService& FeedbackService::shared() {
  static FeedbackService service(HttpClient::shared(), BuildSettings::current());
  return service;
}

QUrl FeedbackService::endpointURL() const {
  return build_.formRelaySubmitUrl();
}

QString FeedbackService::deliveredText() const {
  return QStringLiteral("Your feedback has been delivered to %1. Thank you!").arg(build_.supportEmail);
}

void FeedbackService::sendFeedback(const FeedbackPayload& payload, const QObject* context,
                                   Completion done) const {
  const QUrl endpoint = endpointURL();
  if (!endpoint.isValid()) {
    // This early exit and the next call `done` before sendFeedback() returns, so callers must be
    // ready for an answer during the call.
    done(FeedbackError::unconfigured());
    return;
  }
  QJsonObject fields;
  for (const auto& [key, value] : payload.toDictionary(build_.noReplyEmail)) fields.insert(key, value);
  const QByteArray body = QJsonDocument(fields).toJson(QJsonDocument::Compact);
  if (body.isEmpty()) {
    done(FeedbackError::serialization());
    return;
  }

  HttpRequest request;
  request.method = "POST";
  request.url = endpoint;
  request.body = body;
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxResponseBytes = kMaxReplyBytes;
  const QString origin = build_.webSiteOrigin();
  request.setHeader("Content-Type", "application/json");
  request.setHeader("Accept", "application/json");
  request.setHeader("Origin", origin.toUtf8());
  request.setHeader("Referer", (origin + QLatin1Char('/')).toUtf8());
  request.setHeader("User-Agent", ("Corvane-App/" + payload.appVersion).toUtf8());
  // The callback uses `this`, so the service must live until the request is answered.
  http_.send(request, context,
             [this, done = std::move(done)](const HttpResponse& response) { done(outcomeOf(response)); });
}

FeedbackService::Outcome FeedbackService::outcomeOf(const HttpResponse& response) const {
  if (response.failure != HttpResponse::Failure::none)
    return FeedbackError::network(transferFailureReason(response));
  // There was no transfer failure but no status either, so the answer cannot be judged.
  if (!response.statusCode) return FeedbackError::network(QStringLiteral("Invalid HTTP server response"));
  // Any status from 200 to 299 goes on to the body; 300 already counts as a server error.
  if (*response.statusCode < 200 || *response.statusCode > 299)
    return FeedbackError::server(*response.statusCode);

  const QJsonDocument document = QJsonDocument::fromJson(response.body);
  if (!document.isObject()) return deliveredText();  // a 2xx answer the relay did not word
  const QJsonObject reply = document.object();
  const QJsonValue message = reply.value(QStringLiteral("message"));
  const bool success = successFlag(reply.value(QStringLiteral("success")));
  if (!message.isString()) {
    // An explicit refusal is not a delivery, even without an explanation.
    if (reply.contains(QStringLiteral("success")) && !success)
      return FeedbackError::refused(QStringLiteral("it reported that the submission failed"));
    // Reached when the flag is true or absent: a 2xx reply without a message or a refusal counts
    // as delivered.
    return deliveredText();
  }
  // The wording is tested before the success flag, so a reply that reports success but asks for
  // activation is still refused.
  const QString text = message.toString();
  // Until its owner confirms the form, the relay forwards nothing.
  if (text.contains(QStringLiteral("needs Activation"), Qt::CaseInsensitive) ||
      text.contains(QStringLiteral("Activate Form"), Qt::CaseInsensitive))
    return FeedbackError::refused(QStringLiteral("its form has not been activated yet"));
  // The relay's own message replaces the standard delivery text.
  if (success) return text;
  return FeedbackError::network(text);
}

QUrl FeedbackService::createWebSupportURL(const FeedbackPayload& payload) const {
  const QString root = build_.webSiteOrigin() + QLatin1Char('/');
  const std::pair<QString, QString> items[] = {
      {QStringLiteral("topic"), webValue(payload.topic)},
      {QStringLiteral("source"), QStringLiteral("app-reporter")},
      {QStringLiteral("os"), payload.macOSVersion},
      {QStringLiteral("v"), payload.appVersion},
      {QStringLiteral("mouse"), payload.selectedDeviceName},
      {QStringLiteral("sid"), payload.supportId},
  };
  QByteArrayList pairs;
  // Empty values keep their name, so an unknown mouse yields "mouse=". Encoding each part before
  // joining leaves "&" and "=" as separators only.
  for (const auto& [name, value] : items) pairs << queryComponent(name) + '=' + queryComponent(value);
  // Strict mode rejects a malformed address instead of repairing it, which makes the validity
  // check below meaningful.
  const QUrl url(
      root + QLatin1Char('?') + QString::fromLatin1(pairs.join('&')) + QStringLiteral("#support-form"),
      QUrl::StrictMode);
  // With an empty origin the root is just "/"; then, as with an invalid address, the query is
  // dropped and only the form's anchor remains.
  if (url.isValid() && !root.startsWith(QLatin1Char('/'))) return url;
  return QUrl(root + QStringLiteral("#support-form"));
}

}  // namespace corvane
