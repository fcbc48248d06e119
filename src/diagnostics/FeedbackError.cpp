/*
 * Turns a delivery error into the sentence shown to the user. The kind selects the wording, and
 * `reason` or `statusCode` is used only by the kinds whose text has a place for it.
 */
#include "diagnostics/FeedbackError.h"

namespace corvane {

QString FeedbackError::description() const {
  switch (kind) {
    case Kind::networkError:
      return QStringLiteral("Unable to transmit feedback: %1. Please check your internet connection.")
          .arg(reason);
    case Kind::serverError:
      return QStringLiteral("Support server returned status code %1. Please try again or use the web form.")
          .arg(statusCode);
    case Kind::serializationError:
      return QStringLiteral("Failed to serialize hardware diagnostic payload.");
    case Kind::relayRefused:
      return QStringLiteral(
                 "The support service did not accept the feedback: %1. Please copy the technical report or "
                 "use "
                 "the web form.")
          .arg(reason);
    // Leaves the switch for the final return, so the function also returns a text for a value
    // outside the enumerators.
    case Kind::notConfigured:
      break;
  }
  return QStringLiteral(
      "Feedback cannot be sent from this build: no support service is configured. Please use "
      "the web form.");
}

}  // namespace corvane
