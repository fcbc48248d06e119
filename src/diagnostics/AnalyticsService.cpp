/*
 * Reports one install event and recurring activity events as JSON to the web service, as long as
 * the analytics setting is on. start() sends the install report if it is still due, follows it
 * with an activity check, and sets up a repeating timer; a system wake triggers the same check.
 * Dates and flags in the user defaults limit what is sent across launches, and they are written
 * only after a successful delivery, so a failed report is tried again later.
 */
#include "diagnostics/AnalyticsService.h"

#include "platform/ConsoleLine.h"

#include "diagnostics/CrashReporter.h"
#include "model/DiagnosticLogger.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"
#include "platform/PowerEvents.h"

#include <QJsonDocument>
#include <QUuid>

#include <cstdio>

namespace corvane {

AnalyticsService::AnalyticsService(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  connect(&env_.platform.powerEvents(), &PowerEvents::didWake, this, &AnalyticsService::handleSystemWake);
}

AnalyticsService::~AnalyticsService() {
  stop();
}

AnalyticsService& AnalyticsService::shared() {
  // The service is never deleted, so the raw pointer held by the two store hooks stays valid for
  // the life of the process.
  static AnalyticsService* service = [] {
    SettingsStore& store = SettingsStore::shared();
    auto* s = new AnalyticsService({Platform::current(),
                                    store,
                                    HttpClient::shared(),
                                    BuildSettings::current(),
                                    DiagnosticsSources::shared(),
                                    DiagnosticLogger::shared(),
                                    isTestEnvironment(),
                                    QLocale::system(),
                                    QByteArray(),
                                    {}});
    store.hooks().startAnalytics = [s] { s->start(); };
    store.hooks().stopAnalytics = [s] { s->stop(); };
    return s;
  }();
  return *service;
}

bool AnalyticsService::isTestEnvironment() {
  // Only the number 1 turns this on; an unset or non-numeric variable reads as 0.
  return qEnvironmentVariableIntValue("CORVANE_TEST_ENVIRONMENT") == 1;
}

UserDefaults& AnalyticsService::defaults() const {
  return env_.settings.userDefaults();
}

QUrl AnalyticsService::analyticsUrl() const {
  return env_.build.webServiceEndpoint(QStringLiteral("/api/analytics"));
}
QUrl AnalyticsService::issuesUrl() const {
  return env_.build.webServiceEndpoint(QStringLiteral("/api/issues"));
}

// --- identity ---

QString AnalyticsService::installationIdentifier() {
  const QString key = QString::fromLatin1(kInstallationUUIDKey);
  // An empty stored value counts as missing and is replaced. Once saved, the same identifier is
  // returned on later calls.
  if (const std::optional<QString> stored = defaults().string(key); stored && !stored->isEmpty())
    return *stored;
  const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  defaults().setString(key, fresh);
  return fresh;
}

QString AnalyticsService::supportIdentifier() {
  if (env_.testEnvironment) return QString::fromLatin1(kTestIdentity);
  // Uses the first eight hex digits of the identifier: one starting with 3F2A9C10 gives
  // CORV-3F2A-9C10. In a test environment the method returns earlier, so no identifier is created.
  const QString compact = installationIdentifier().remove(QLatin1Char('-')).toUpper();
  return QStringLiteral("CORV-") + compact.left(4) + QLatin1Char('-') + compact.mid(4, 4);
}

// A name saved with feedback wins, unless it is blank after trimming; then the test identity or
// the support identifier stands in.
QString AnalyticsService::currentUserName() {
  const QString saved =
      defaults().string(QString::fromLatin1(kFeedbackUserNameKey)).value_or(QString()).trimmed();
  if (!saved.isEmpty()) return saved;
  if (env_.testEnvironment) return QString::fromLatin1(kTestIdentity);
  return supportIdentifier();
}

// --- telemetry ---

QString AnalyticsService::timestamp() const {
  return env_.platform.clock().currentDate().toUTC().toString(Qt::ISODate);
}

void AnalyticsService::print(const QString& line) const {
  if (env_.console) {
    env_.console(line);
    return;
  }
  ConsoleLine::write(line);
}

void AnalyticsService::postJson(const QUrl& url, const QJsonObject& body, Delivered done) {
  // Here done runs before postJson() returns, whereas a real request answers later. Callers must
  // have their state in order before calling.
  if (env_.testEnvironment || !url.isValid() || url.isEmpty()) {
    if (done) done(false);
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  const QByteArray origin = env_.build.webSiteOrigin().toUtf8();
  request.setHeader("Content-Type", "application/json");
  request.setHeader("Accept", "application/json");
  request.setHeader("Origin", origin);
  request.setHeader("Referer", origin + '/');
  request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
  request.timeoutSeconds = kRequestTimeout;
  request.ephemeral = true;
  env_.http.send(request, this, [done = std::move(done)](const HttpResponse& response) {
    if (done) done(response.isSuccess());
  });
}

void AnalyticsService::start() {
  if (!env_.settings.enableAnalytics()) return;
  // The activity check hangs on the install report's completion, so on a first launch the install
  // event is answered before the activity event goes out.
  checkAndReportInstall([this] { checkAndReportActiveUsage(false); });
  setupPeriodicHeartbeat();
}

// Ends the timer only; a request already sent still completes and records its result. A task id of
// 0 means that no timer is set, which makes repeated calls harmless.
void AnalyticsService::stop() {
  if (heartbeatTask_ != 0) env_.platform.mainScheduler().cancel(heartbeatTask_);
  heartbeatTask_ = 0;
}

void AnalyticsService::setupPeriodicHeartbeat() {
  // Cancelling the old timer first means that calling start() twice leaves one timer running.
  stop();
  if (!env_.settings.enableAnalytics()) return;
  heartbeatTask_ = env_.platform.mainScheduler().repeatEvery(
      kHeartbeatCheckTimerInterval, [this] { checkAndReportActiveUsage(false); }, this);
}

void AnalyticsService::handleSystemWake() {
  if (isRunning()) checkAndReportActiveUsage(false);
}

void AnalyticsService::checkAndReportInstall(std::function<void()> then) {
  const std::optional<UserDefaults::Value> reported =
      defaults().object(QString::fromLatin1(kHasReportedInstallKey));
  // Anything but a stored true, including a value of another type, counts as not yet reported.
  if (reported && std::holds_alternative<bool>(*reported) && std::get<bool>(*reported)) {
    if (then) then();
    return;
  }
  QJsonObject payload = systemDiagnostics();
  payload.insert(QStringLiteral("event"), QStringLiteral("install"));
  payload.insert(QStringLiteral("timestamp"), timestamp());
  postJson(analyticsUrl(), payload, [this, then = std::move(then)](bool delivered) {
    // The date saved is that of the successful report. After a failure nothing is saved and the
    // next start() tries again, while the follow-up runs in both cases.
    if (delivered) {
      defaults().setBool(QString::fromLatin1(kHasReportedInstallKey), true);
      defaults().setDate(QString::fromLatin1(kInstallDateKey), env_.platform.clock().currentDate());
      print(QStringLiteral("[Analytics] Initial install successfully registered on website."));
    }
    if (then) then();
  });
}

// Setting force skips only the minimum interval; the analytics setting and the check for a running
// request still apply. An early return answers done with false.
void AnalyticsService::checkAndReportActiveUsage(bool force, Delivered done) {
  // Holds done by reference and serves only the early returns, because done is moved into the
  // request's callback further down.
  auto finish = [&done](bool delivered) {
    if (done) done(delivered);
  };
  if (!env_.settings.enableAnalytics()) return finish(false);
  // One check at a time: a timer firing while the last one waits sends nothing twice.
  if (heartbeatInFlight_) return finish(false);
  const QDateTime now = env_.platform.clock().currentDate();
  if (!force) {
    const std::optional<UserDefaults::Value> last =
        defaults().object(QString::fromLatin1(kLastActivePingKey));
    if (last && std::holds_alternative<QDateTime>(*last)) {
      const QDateTime& lastDate = std::get<QDateTime>(*last);
      // The timer may fire more often than reports are due; this comparison, in milliseconds, does
      // the limiting. A missing or invalid date lets the report through.
      if (lastDate.isValid() && lastDate.msecsTo(now) < qint64(kHeartbeatInterval * 1000))
        return finish(false);
    }
  }
  QJsonObject payload = systemDiagnostics();
  payload.insert(QStringLiteral("event"), QStringLiteral("active"));
  payload.insert(QStringLiteral("timestamp"), timestamp());
  // Has to be set before postJson(), which may run the callback at once; set afterwards, the flag
  // would stay true and block all later reports.
  heartbeatInFlight_ = true;
  postJson(analyticsUrl(), payload, [this, done = std::move(done)](bool delivered) {
    heartbeatInFlight_ = false;
    if (delivered) {
      defaults().setDate(QString::fromLatin1(kLastActivePingKey), env_.platform.clock().currentDate());
      print(QStringLiteral("[Analytics] Active heartbeat recorded on website (supportId: %1).")
                .arg(supportIdentifier()));
    }
    if (done) done(delivered);
  });
}

}  // namespace corvane
