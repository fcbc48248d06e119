// Issue and crash reports of AnalyticsService.
#include "diagnostics/AnalyticsService.h"

#include "diagnostics/LogSanitizer.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"

namespace corvane {

namespace {
// The user's short name, full name and home path are what the sanitizer is given to work with on
// report texts.
LogSanitizer::Identity identityOf(Platform& platform) {
  SystemInfo& info = platform.systemInfo();
  return {info.userShortName(), info.userFullName(), info.homePath()};
}

// The fallback covers a missing key, null and any value that is not a string. An empty string
// counts as present and is returned as it is.
QString stringOr(const QJsonObject& object, const char* key, const QString& fallback) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isString() ? value.toString() : fallback;
}
}  // namespace

// Throttled by title: a second issue with the same title inside the interval is logged but not
// sent, even if its message differs.
void AnalyticsService::recordIssue(const QString& title, const QString& message,
                                   const std::optional<QJsonObject>& details,
                                   const std::optional<QString>& logText) {
  // Logging comes before both early returns, so the local log also gets issues that are throttled
  // or that occur while analytics is off.
  env_.log.logError(QStringLiteral("Issue"), title, message);
  if (!env_.settings.enableAnalytics()) return;
  const QDateTime now = env_.platform.clock().currentDate();
  const auto it = recentIssueTitles_.constFind(title);
  // With the 60 second interval, a title accepted at second 0 is dropped at second 59 and accepted
  // again at second 60. A dropped issue does not renew the stored time, so a steady stream still
  // gets through about once a minute.
  if (it != recentIssueTitles_.constEnd() && it->msecsTo(now) < qint64(kIssueThrottleInterval * 1000)) return;
  // Stored before the request is made, so a failed delivery still counts towards the throttle. The
  // key is the title as passed in, not its sanitized form.
  recentIssueTitles_.insert(title, now);
  emit recentIssueTitlesChanged();
  sendReport(false, title, message, details, logText);
}

// Crashes skip the title throttle and leave recentIssueTitles_ untouched, so repeated crashes with
// one title are all sent.
void AnalyticsService::recordCrash(const QString& title, const QString& message,
                                   const std::optional<QJsonObject>& details,
                                   const std::optional<QString>& logText) {
  env_.log.logError(QStringLiteral("Crash"), title, message);
  if (!env_.settings.enableAnalytics()) return;
  sendReport(true, title, message, details, logText);
}

// Neither the analytics switch nor the throttle is checked here; both callers must have done so.
void AnalyticsService::sendReport(bool isCrash, const QString& title, const QString& message,
                                  const std::optional<QJsonObject>& details,
                                  const std::optional<QString>& logText) {
  const LogSanitizer::Identity identity = identityOf(env_.platform);
  QJsonObject payload = systemDiagnostics();
  payload.insert(QStringLiteral("isCrash"), isCrash);
  payload.insert(QStringLiteral("event"), isCrash ? QStringLiteral("crash") : QStringLiteral("issue"));
  payload.insert(QStringLiteral("title"), LogSanitizer::sanitize(title, identity));
  payload.insert(QStringLiteral("message"), LogSanitizer::sanitize(message, identity));
  payload.insert(QStringLiteral("timestamp"), timestamp());
  if (details) payload.insert(QStringLiteral("details"), *details);
  if (logText) payload.insert(QStringLiteral("logs"), LogSanitizer::sanitize(*logText, identity));

  // The answer arrives later, so the callback holds its own copy of the payload for the relay. It
  // also captures this, which means the service must still exist when the callback runs.
  postJson(issuesUrl(), payload, [this, payload, isCrash](bool delivered) {
    if (delivered) {
      print(QStringLiteral("[Analytics] Anonymous %1 successfully posted to website (User: %2)")
                .arg(isCrash ? QStringLiteral("crash report") : QStringLiteral("issue"), currentUserName()));
      return;
    }
    // The relay is only a fallback; its answer changes nothing.
    postJson(env_.build.formRelaySubmitUrl(), formRelayFields(payload), {});
  });
}

// Flattens the payload for the form; the snapshot fields and details not picked out below are not
// forwarded. Title, message and logs come from the payload, so they are the sanitized texts.
QJsonObject AnalyticsService::formRelayFields(const QJsonObject& payload) {
  const QString userName = stringOr(payload, "userName", currentUserName());
  const QString title = stringOr(payload, "title", QStringLiteral("App Issue"));
  // Only a real JSON true counts; a missing key or the text "true" makes this an ordinary issue.
  const bool isCrash = payload.value(QLatin1String("isCrash")) == QJsonValue(true);
  const QString logs = stringOr(payload, "logs", QString());
  QJsonObject fields;
  fields.insert(QStringLiteral("name"), userName);
  fields.insert(QStringLiteral("email"), env_.build.supportEmail);
  // A crash titled "Crash: X" from user U gives "[Corvane CRASH ALERT] Crash: X (U)".
  fields.insert(QStringLiteral("_subject"), (isCrash ? QStringLiteral("[Corvane CRASH ALERT] ")
                                                     : QStringLiteral("[Corvane Auto-Issue] ")) +
                                                title + QStringLiteral(" (") + userName + QLatin1Char(')'));
  fields.insert(QStringLiteral("isCrash"), isCrash);
  fields.insert(QStringLiteral("userName"), userName);
  fields.insert(QStringLiteral("issueTitle"), title);
  fields.insert(QStringLiteral("errorMessage"), stringOr(payload, "message", QString()));
  fields.insert(QStringLiteral("osVersion"), stringOr(payload, "osVersion", QString()));
  fields.insert(QStringLiteral("appVersion"), stringOr(payload, "appVersion", QString()));
  fields.insert(QStringLiteral("logs"), logs.isEmpty() ? QStringLiteral("No logs") : logs);
  return fields;
}

}  // namespace corvane
