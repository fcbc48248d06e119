#pragma once

#include "diagnostics/HttpClient.h"
#include "diagnostics/ReleaseItem.h"
#include "diagnostics/UpdateInstaller.h"
#include "diagnostics/UpdateState.h"
#include "model/AppVersion.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTemporaryFile>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class BuildSettings;
class Platform;
class UserDefaults;
class WorkQueue;

// Finds, downloads, verifies and installs new releases. Every entry point is
// called on the main thread and every observable change happens there; the
// staging work runs on a queue of its own.
class UpdateManager : public QObject {
  Q_OBJECT
 public:
  struct Environment {
    Platform& platform;  // clock, schedulers, work queue, process id, system tools
    UserDefaults& defaults;
    HttpClient& http;
    const BuildSettings& build;  // web service address, update signing key
    AppVersion::Bundle bundle = AppVersion::mainBundle();
    QString installFolder;         // the folder of the running program
    QString executablePath;        // the running program, which is also the update helper
    QString defaultInstallFolder;  // where an update goes when the program runs from elsewhere
    QString tempRoot;              // where private staging folders are made
    UpdateInstaller::WritableCheck isWritable = UpdateInstaller::isWritableByUser;
    // Receives the "[Corvane] …" console lines (standard output when empty).
    std::function<void(const QString&)> console;
    // Ends the application the normal way.
    std::function<void()> quit;
  };

  static constexpr const char* kUpdateFeedURLKey = "com.corvane.updateFeedURL";
  static constexpr const char* kDownloadBaseURLKey = "com.corvane.downloadBaseURL";
  static constexpr const char* kLastUpdateCheckKey = "com.corvane.lastUpdateCheck";
  static constexpr double kFeedTimeout = 12;
  static constexpr double kDownloadTimeout = 900;
  static constexpr qint64 kMaxFeedBytes = 8 << 20;
  // No larger than what a release may unpack to.
  static constexpr qint64 kMaxArchiveBytes = qint64(256) << 20;

  explicit UpdateManager(Environment environment, QObject* parent = nullptr);
  ~UpdateManager() override;
  static UpdateManager& shared();

  // --- check ---
  // Starts one check unless one is in flight or a download runs; the outcome
  // arrives in state() and lastCheckedDate().
  void checkForUpdates(bool silent);
  const UpdateState& state() const { return state_; }
  const std::optional<QDateTime>& lastCheckedDate() const { return lastCheckedDate_; }
  QString currentTag() const;
  QString currentDisplayVersion() const;
  // `local` none means currentTag().
  bool isRemoteVersionNewer(const QString& remote, const std::optional<QString>& local = std::nullopt) const;
  QUrl updateFeedURL() const;
  QUrl downloadBaseURL() const;

  // --- download, staging, install ---
  void startDownload(const ReleaseItem& item);
  void cancelDownload();
  // Why no update can be installed here (this build's signing key is missing or unusable, or the
  // program may not replace itself), said before anything is fetched; none when one can be.
  std::optional<QString> installRefusal() const;
  // In readyToInstall: starts the helper that installs the staged copy once this
  // process has ended, then quits.
  void applyUpdateAndRelaunch();
  double downloadProgress() const { return downloadProgress_; }
  const std::optional<ReleaseItem>& activeDownloadItem() const { return activeDownloadItem_; }
  // The archive's address: the download base with the file name appended.
  QUrl archiveUrl(const QString& fileName) const;
  // Where applyUpdateAndRelaunch() installs.
  QString installDestination() const;

 signals:
  void stateChanged();
  void lastCheckedDateChanged();
  void downloadProgressChanged();

 private:
  void setState(UpdateState state);
  void setDownloadProgress(double progress);
  void finishCheck(const HttpResponse& response, bool silent);
  void archiveArrived(const HttpResponse& response, const QUrl& url);
  void signatureArrived(const HttpResponse& response);
  void stage(const QByteArray& signature);
  void discardArchive();
  std::optional<QString> signingKeyRefusal() const;
  QUrl urlFromDefaults(const char* key, const QUrl& fallback) const;
  void print(const QString& line) const;

  Environment env_;
  UpdateState state_;
  std::optional<QDateTime> lastCheckedDate_;
  double downloadProgress_ = 0;
  std::optional<ReleaseItem> activeDownloadItem_;
  // The running download's requests; destroying it abandons them.
  std::unique_ptr<QObject> download_;
  // The archive as it arrives: a private file under the staging root, removed with it.
  std::shared_ptr<QTemporaryFile> archiveFile_;
  std::unique_ptr<WorkQueue> stagingQueue_;
  uint64_t downloadGeneration_ = 0;
  QString stagingFolder_;
};

}  // namespace corvane
