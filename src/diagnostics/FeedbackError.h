#pragma once

#include <QString>

namespace corvane {

// Why a feedback submission was not delivered, worded for the sheet's banner.
struct FeedbackError {
  enum class Kind {
    networkError,        // no usable answer; `reason` says why
    serverError,         // an HTTP status outside 200–299
    serializationError,  // the form fields could not be written as JSON
    relayRefused,        // the relay answered 2xx but did not take the form; `reason` says why
    notConfigured,       // this build has no usable relay address
  };

  Kind kind = Kind::networkError;
  QString reason;
  int statusCode = 0;

  static FeedbackError network(QString reason) { return {Kind::networkError, std::move(reason), 0}; }
  static FeedbackError server(int statusCode) { return {Kind::serverError, {}, statusCode}; }
  static FeedbackError serialization() { return {Kind::serializationError, {}, 0}; }
  static FeedbackError refused(QString reason) { return {Kind::relayRefused, std::move(reason), 0}; }
  static FeedbackError unconfigured() { return {Kind::notConfigured, {}, 0}; }

  QString description() const;

  friend bool operator==(const FeedbackError&, const FeedbackError&) = default;
};

}  // namespace corvane
