#include "diagnostics/LogSanitizer.h"

#include "platform/Platform.h"

#include <QRegularExpression>

namespace corvane {

namespace {
// A name only counts where it stands alone: not inside a longer word, so that a
// one-letter login does not eat that letter everywhere.
QRegularExpression boundedLiteral(const QString& literal) {
  return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}_])") + QRegularExpression::escape(literal) +
                            QStringLiteral("(?![\\p{L}\\p{N}_])"));
}

// A folder path only counts up to a path separator or the end of the path.
QRegularExpression boundedPath(const QString& path) {
  return QRegularExpression(QRegularExpression::escape(path) + QStringLiteral("(?![A-Za-z0-9._-])"));
}

void replaceAll(QString& text, const QRegularExpression& pattern, const QString& replacement) {
  if (!pattern.isValid()) return;
  // QString::replace would read "\1" in the replacement as a back-reference; ours are plain.
  QString result;
  qsizetype last = 0;
  auto matches = pattern.globalMatch(text);
  while (matches.hasNext()) {
    const QRegularExpressionMatch m = matches.next();
    result += QStringView(text).mid(last, m.capturedStart() - last);
    result += replacement;
    last = m.capturedEnd();
  }
  if (last == 0 && result.isEmpty()) return;
  result += QStringView(text).mid(last);
  text = result;
}
}  // namespace

LogSanitizer::Identity LogSanitizer::currentIdentity() {
  SystemInfo& info = Platform::current().systemInfo();
  return {info.userShortName(), info.userFullName(), info.homePath()};
}

QString LogSanitizer::sanitize(const QString& text) {
  return sanitize(text, currentIdentity());
}

QString LogSanitizer::sanitize(const QString& input, const Identity& identity) {
  QString text = input;
  static const QRegularExpression email(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
  // Addresses go whole before any name inside them is touched.
  replaceAll(text, email, QStringLiteral("[redacted-email]"));
  const QString shortName = identity.shortName.trimmed();
  const QString fullName = identity.fullName.trimmed();
  QString home = identity.homePath.trimmed();
  while (home.size() > 1 && home.endsWith(QLatin1Char('/'))) home.chop(1);

  // The real home folder first: it may lie outside /home and need not contain the name.
  if (home.size() > 1) {
    static const QRegularExpression homeForm(QStringLiteral("^/home/[^/]+$"));
    replaceAll(text, boundedPath(home),
               homeForm.match(home).hasMatch() ? QStringLiteral("/home/[redacted]")
                                               : QStringLiteral("[redacted-home]"));
  }
  // The full name before the short one, so that a full name containing the login
  // is removed whole.
  if (!fullName.isEmpty() && fullName != shortName) {
    replaceAll(text, boundedLiteral(fullName), QStringLiteral("[redacted-name]"));
  }
  if (!shortName.isEmpty()) {
    replaceAll(text, boundedPath(QStringLiteral("/Users/") + shortName), QStringLiteral("/Users/[redacted]"));
    replaceAll(text, boundedPath(QStringLiteral("/home/") + shortName), QStringLiteral("/home/[redacted]"));
    replaceAll(text, boundedLiteral(shortName), QStringLiteral("[redacted-user]"));
  }
  static const QRegularExpression otherUsers(QStringLiteral("/Users/[a-zA-Z0-9._-]+"));
  static const QRegularExpression otherHomes(QStringLiteral("/home/[a-zA-Z0-9._-]+"));
  static const QRegularExpression uuid(
      QStringLiteral("[A-Fa-f0-9]{8}-[A-Fa-f0-9]{4}-[A-Fa-f0-9]{4}-[A-Fa-f0-9]{4}-[A-Fa-f0-9]{12}"));
  replaceAll(text, otherUsers, QStringLiteral("/Users/[redacted]"));
  replaceAll(text, otherHomes, QStringLiteral("/home/[redacted]"));
  replaceAll(text, uuid, QStringLiteral("[redacted-key]"));
  return text;
}

}  // namespace corvane
