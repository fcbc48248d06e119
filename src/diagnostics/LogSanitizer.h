#pragma once

#include <QString>

namespace corvane {

// Strips the user's names, home folders, e-mail addresses and UUIDs from text that
// leaves the machine (issue reports, the support report).
class LogSanitizer {
 public:
  struct Identity {
    QString shortName;  // login name
    QString fullName;   // display name
    QString homePath;   // the real home folder
  };

  // With the current account's identity (Platform::current().systemInfo()).
  static QString sanitize(const QString& text);
  static QString sanitize(const QString& text, const Identity& identity);
  static Identity currentIdentity();
};

// The shorthand the reporters use.
inline QString sanitizeLogText(const QString& text) {
  return LogSanitizer::sanitize(text);
}

}  // namespace corvane
