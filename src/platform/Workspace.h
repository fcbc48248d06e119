#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace corvane {

// How another application presents itself (ordinary, background helper, invisible).
enum class AppActivationPolicy { regular, accessory, prohibited };

// A running application. Its bundle identifier is its desktop-file id without
// the ".desktop" suffix (empty when none is known).
struct RunningApplication {
  int32_t pid = 0;
  QString bundleIdentifier;
  QString localizedName;
  QString executablePath;  // empty when unknown
  QString bundlePath;      // the desktop file, empty when none
  QString iconName;        // theme icon name, empty when none
  AppActivationPolicy activationPolicy = AppActivationPolicy::regular;
  bool isHidden = false;
  bool isTerminated = false;

  friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// Running applications, the frontmost one, activation and opening of URLs,
// applications and file-manager windows. Main thread only; notifications are
// delivered on the main thread.
class Workspace : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Workspace() override = default;

  virtual int32_t currentProcessId() const = 0;
  virtual std::optional<RunningApplication> frontmostApplication() const = 0;
  // In the system's order.
  virtual QList<RunningApplication> runningApplications() const = 0;
  virtual std::optional<RunningApplication> runningApplication(int32_t pid) const = 0;

  // Brings the application forward; with allWindows every one of its windows.
  virtual bool activate(int32_t pid, bool allWindows) = 0;
  virtual bool unhide(int32_t pid) = 0;

  // Where the application with this bundle identifier is installed, if anywhere.
  virtual std::optional<QString> applicationPath(const QString& bundleIdentifier) const = 0;
  virtual bool openApplication(const QString& path) = 0;
  virtual bool openUrl(const QUrl& url) = 0;
  // Opens a file-manager window that selects these files.
  virtual bool reveal(const QList<QUrl>& files) = 0;
  virtual QIcon icon(const RunningApplication& app) const = 0;
  // The icon of the installed application with this bundle identifier; null when none is
  // installed or it names no icon. The identifier is only ever a lookup key.
  virtual QIcon applicationIcon(const QString& bundleIdentifier) const = 0;

 signals:
  void applicationLaunched(const corvane::RunningApplication& app);
  void applicationTerminated(const corvane::RunningApplication& app);
  // After a batch of launches and quits (each also told on its own), once.
  void runningApplicationsChanged();
  // The application that became frontmost, absent when the system did not say.
  void applicationActivated(const std::optional<corvane::RunningApplication>& app);
};

}  // namespace corvane
