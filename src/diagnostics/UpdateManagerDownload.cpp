#include "diagnostics/UpdateManager.h"

#include "diagnostics/UpdateStaging.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"
#include "platform/SystemTools.h"
#include "platform/WorkQueue.h"
#include "platform/Workspace.h"

#include <QDir>

namespace corvane {

namespace {
bool isHttps(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString describeFailure(const HttpResponse& response) {
  return response.errorText.isEmpty() ? QStringLiteral("the connection failed") : response.errorText;
}
}  // namespace

QUrl UpdateManager::archiveUrl(const QString& fileName) const {
  QUrl url = downloadBaseURL();
  QString path = url.path();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  url.setPath(path + fileName);
  return url;
}

QString UpdateManager::installDestination() const {
  return UpdateInstaller::destinationFor(env_.installFolder, env_.defaultInstallFolder);
}

void UpdateManager::startDownload(const ReleaseItem& item) {
  const QString fileName = item.zipFile.value_or(QString());
  if (fileName.isEmpty()) {
    setState(UpdateState::error(QStringLiteral("Release asset filename is missing.")));
    return;
  }
  const QUrl url = archiveUrl(fileName);
  if (!isHttps(url)) {
    setState(UpdateState::error(
        QStringLiteral("Update download refused: the download address does not use HTTPS.")));
    return;
  }
  // No point fetching what could never be installed.
  if (auto refusal = UpdateInstaller::selfReplacementRefusal(env_.installFolder, installDestination(),
                                                             env_.isWritable)) {
    setState(UpdateState::error(*refusal));
    return;
  }

  activeDownloadItem_ = item;
  setDownloadProgress(0);
  setState(UpdateState::downloading(0));
  ++downloadGeneration_;
  download_ = std::make_unique<QObject>();

  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = kDownloadTimeout;
  request.maxResponseBytes = kMaxArchiveBytes;
  print(QStringLiteral("[Corvane] Downloading update from ") + url.toString() + QStringLiteral("..."));
  env_.http.send(
      request, download_.get(), [this, url](const HttpResponse& response) { archiveArrived(response, url); },
      [this](qint64 received, qint64 total) {
        if (total <= 0) return;
        const double p = double(received) / double(total);
        setDownloadProgress(p);
        setState(UpdateState::downloading(p));
      });
}

void UpdateManager::cancelDownload() {
  download_.reset();
  activeDownloadItem_.reset();
  setDownloadProgress(0);
  setState(UpdateState::idle());
}

void UpdateManager::archiveArrived(const HttpResponse& response, const QUrl& url) {
  if (!activeDownloadItem_) return;
  if (response.failure != HttpResponse::Failure::none || !response.isHttpResponse()) {
    setState(UpdateState::error(QStringLiteral("Download failed: ") + describeFailure(response)));
    return;
  }
  // An error page would otherwise reach the signature check and be reported as tampering.
  if (!response.isSuccess()) {
    setState(UpdateState::error(
        QStringLiteral("Download failed: the server answered with status %1.").arg(*response.statusCode)));
    return;
  }
  HttpRequest request;
  request.url = url;
  request.url.setPath(url.path() + QStringLiteral(".sig"));
  request.timeoutSeconds = kFeedTimeout;
  request.maxResponseBytes = 4096;
  const QByteArray archive = response.body;
  env_.http.send(request, download_.get(),
                 [this, archive](const HttpResponse& signature) { signatureArrived(signature, archive); });
}

void UpdateManager::signatureArrived(const HttpResponse& response, const QByteArray& archive) {
  if (!activeDownloadItem_) return;
  if (response.failure != HttpResponse::Failure::none || !response.isHttpResponse()) {
    setState(UpdateState::error(QStringLiteral("Download failed: ") + describeFailure(response)));
    return;
  }
  stage(archive, response.isSuccess() ? response.body : QByteArray());
}

void UpdateManager::stage(const QByteArray& archive, const QByteArray& signature) {
  if (!stagingQueue_) stagingQueue_ = env_.platform.makeWorkQueue(QStringLiteral("update staging"));
  const uint64_t generation = downloadGeneration_;
  const ReleaseItem item = *activeDownloadItem_;
  const QString previous = std::exchange(stagingFolder_, QString());
  const QString key = env_.build.updatePublicKey;
  const QString tempRoot = env_.tempRoot;
  MainScheduler& main = env_.platform.mainScheduler();
  stagingQueue_->async([this, &main, generation, item, previous, archive, signature, key, tempRoot] {
    if (!previous.isEmpty()) QDir(previous).removeRecursively();
    const UpdateStaging::Outcome outcome = UpdateStaging::stage(archive, signature, key, tempRoot);
    main.post(
        [this, generation, item, outcome] {
          // A newer download replaced this one: its staged copy is of no use.
          if (generation != downloadGeneration_) {
            if (!outcome.stagingFolder.isEmpty()) QDir(outcome.stagingFolder).removeRecursively();
            return;
          }
          if (!outcome.console.isEmpty())
            print(QStringLiteral("[Corvane] Update staging: ") + outcome.console);
          if (!outcome.ok()) {
            setState(UpdateState::error(outcome.error));
            return;
          }
          stagingFolder_ = outcome.stagingFolder;
          setState(UpdateState::readyToInstall(outcome.stagedAppPath, item));
          print(QStringLiteral("[Corvane] Update staged successfully at ") + outcome.stagedAppPath);
        },
        this);
  });
}

void UpdateManager::applyUpdateAndRelaunch() {
  if (!state_.is(UpdateState::Kind::readyToInstall)) return;
  const QString staged = state_.stagedAppPath();
  const QString destination = installDestination();
  if (auto refusal =
          UpdateInstaller::selfReplacementRefusal(env_.installFolder, destination, env_.isWritable)) {
    setState(UpdateState::error(*refusal));
    return;
  }
  if (auto problem = UpdateStaging::checkInstallFolder(staged)) {
    setState(
        UpdateState::error(QStringLiteral("Failed to launch update helper: the staged update is gone.")));
    return;
  }
  UpdateInstaller::Request request;
  request.pid = env_.platform.workspace().currentProcessId();
  request.source = staged;
  request.destination = destination;
  request.previousExecutable = env_.executablePath;
  if (!env_.platform.systemTools().startDetached(env_.executablePath,
                                                 UpdateInstaller::helperArguments(request))) {
    setState(UpdateState::error(
        QStringLiteral("Failed to launch update helper: the helper process could not be started.")));
    return;
  }
  print(QStringLiteral("[Corvane] Relaunch helper started. Terminating current instance..."));
  if (env_.quit) env_.quit();
}

}  // namespace corvane
