#pragma once

#include "diagnostics/DiagnosticsSources.h"
#include "diagnostics/HttpClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvane {

class BuildSettings;
class DiagnosticLogger;
class Platform;
class SettingsStore;
class UserDefaults;

// Usage telemetry (install event, 12-hour heartbeat), automatic issue and crash
// reports, the installation identity and the system diagnostics snapshot.
// Everything runs on the main thread; requests go through the asynchronous HttpClient.
class AnalyticsService : public QObject {
  Q_OBJECT
 public:
  struct Environment {
    Platform& platform;  // clock, main scheduler, machine facts, displays
    SettingsStore& settings;
    HttpClient& http;
    const BuildSettings& build;
    DiagnosticsSources& sources;
    DiagnosticLogger& log;
    bool testEnvironment = isTestEnvironment();
    QLocale locale = QLocale::system();
    QByteArray timeZoneId;  // empty: the system's
    // Receives the "[Analytics] …" console lines (standard output when empty).
    std::function<void(const QString&)> console;
  };

  static constexpr double kHeartbeatInterval = 43200;  // 12 hours
  static constexpr double kHeartbeatCheckTimerInterval = 3600;
  static constexpr double kIssueThrottleInterval = 60;
  static constexpr double kRequestTimeout = 6;
  static constexpr const char* kInstallationUUIDKey = "com.corvane.analytics.installationUUID";
  static constexpr const char* kHasReportedInstallKey = "com.corvane.analytics.hasReportedInstall";
  static constexpr const char* kInstallDateKey = "com.corvane.analytics.installDate";
  static constexpr const char* kLastActivePingKey = "com.corvane.analytics.lastActivePing";
  static constexpr const char* kFeedbackUserNameKey = "feedback_user_name";
  static constexpr const char* kTestIdentity = "TEST-CORV-ANE-001";

  explicit AnalyticsService(Environment environment, QObject* parent = nullptr);
  ~AnalyticsService() override;

  static AnalyticsService& shared();
  // True when CORVANE_TEST_ENVIRONMENT=1 is set (the test runner sets it): nothing
  // is sent and identities use the test text.
  static bool isTestEnvironment();

  // --- identity ---
  QString installationIdentifier();
  QString supportIdentifier();
  QString currentUserName();

  // --- telemetry ---
  // Sends the install event if never delivered, checks the heartbeat, and installs
  // the hourly check and the wake check. Does nothing while analytics is off.
  void start();
  void stop();
  bool isRunning() const { return heartbeatTask_ != 0; }
  // The system woke up (or its screens did): checks the heartbeat while running.
  void handleSystemWake();

  // --- reports ---
  void recordIssue(const QString& title, const QString& message,
                   const std::optional<QJsonObject>& details = std::nullopt,
                   const std::optional<QString>& logText = std::nullopt);
  void recordCrash(const QString& title, const QString& message,
                   const std::optional<QJsonObject>& details = std::nullopt,
                   const std::optional<QString>& logText = std::nullopt);
  // Title → when it was last accepted for posting.
  const QHash<QString, QDateTime>& recentIssueTitles() const { return recentIssueTitles_; }

  // The snapshot that every telemetry and report body starts from.
  QJsonObject systemDiagnostics();
  // The ten fields posted to the form relay when the issue endpoint fails.
  QJsonObject formRelayFields(const QJsonObject& payload);

  // This build's version texts and application identifier.
  static QString appVersionText();
  static QString buildNumberText();
  static QString bundleIdentifier();

  QUrl analyticsUrl() const;
  QUrl issuesUrl() const;

 signals:
  void recentIssueTitlesChanged();

 private:
  using Delivered = std::function<void(bool)>;
  void checkAndReportInstall(std::function<void()> then);
  void checkAndReportActiveUsage(bool force, Delivered done = {});
  void setupPeriodicHeartbeat();
  void postJson(const QUrl& url, const QJsonObject& body, Delivered done);
  void sendReport(bool isCrash, const QString& title, const QString& message,
                  const std::optional<QJsonObject>& details, const std::optional<QString>& logText);
  QString timestamp() const;
  void print(const QString& line) const;
  UserDefaults& defaults() const;

  Environment env_;
  QHash<QString, QDateTime> recentIssueTitles_;
  uint64_t heartbeatTask_ = 0;
  bool heartbeatInFlight_ = false;
};

}  // namespace corvane
