/*
 * Carries a chosen release from download to relaunch. startDownload refuses what could not be
 * verified or installed, then streams the archive to a temporary file; archiveArrived fetches the
 * detached signature, and signatureArrived passes it to stage, which verifies and unpacks on a
 * work queue and posts the outcome back through the main scheduler. Progress and refusals are
 * reported through setState, and applyUpdateAndRelaunch acts only in the readyToInstall state. The
 * steps share activeDownloadItem_, archiveFile_ and downloadGeneration_, the last of which ties a
 * staging result to the download it came from.
 */
#include "diagnostics/UpdateManager.h"

#include "diagnostics/UpdateSignature.h"
#include "diagnostics/UpdateStaging.h"
#include "diagnostics/UpdateVersion.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"
#include "platform/SystemTools.h"
#include "platform/WorkQueue.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFile>

namespace corvane {

namespace {
// The host is tested as well because a URL such as "https:file.zip" has the right scheme but names
// no server. QUrl lowercases the scheme when parsing, so "HTTPS" passes too.
bool isHttps(const QUrl& url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString describeFailure(const HttpResponse& response) {
  return response.errorText.isEmpty() ? QStringLiteral("the connection failed") : response.errorText;
}
}  // namespace

// Adds the slash before joining: a base path of "/releases" and "a.zip" give "/releases/a.zip",
// not "/releasesa.zip". Setting only the path keeps the scheme and host of the base address.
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

// None means the key decodes and updating may go on. A blank key and a damaged one both fail to
// decode, so the trimmed text is looked at again to choose between the two messages.
std::optional<QString> UpdateManager::signingKeyRefusal() const {
  if (UpdateSignature::decodePublicKey(env_.build.updatePublicKey)) return std::nullopt;
  return UpdateSignature::message(env_.build.updatePublicKey.trimmed().isEmpty() ? UpdateSignature::Verdict::noKey
                                                                                : UpdateSignature::Verdict::badKey);
}

// The first obstacle found is the one reported, with the key ahead of the folder checks.
std::optional<QString> UpdateManager::installRefusal() const {
  if (std::optional<QString> refusal = signingKeyRefusal()) return refusal;
  return UpdateInstaller::selfReplacementRefusal(env_.installFolder, installDestination(), env_.isWritable);
}

// All refusals come before any member is changed, so a refused start leaves an earlier archive
// file in place and alters only the state.
void UpdateManager::startDownload(const ReleaseItem& item) {
  const QString fileName = item.zipFile.value_or(QString());
  if (fileName.isEmpty()) {
    setState(UpdateState::error(QStringLiteral("Release asset filename is missing.")));
    return;
  }
  // An archive that could never be verified is not worth a byte of the user's bandwidth.
  if (std::optional<QString> refusal = signingKeyRefusal()) {
    setState(UpdateState::error(*refusal));
    return;
  }
  // The tag comes from the release data, so at most 40 characters of it go into the message.
  if (!isRemoteVersionNewer(item.gitTag)) {
    setState(UpdateState::error(QStringLiteral("Update refused: %1 is not newer than the running version %2.")
                                    .arg(item.gitTag.left(40), currentTag())));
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

  // The archive goes straight to a private file, never whole into memory.
  auto file = std::make_shared<QTemporaryFile>(
      QDir(env_.tempRoot).filePath(QLatin1String(UpdateStaging::kStagingPrefix) + QStringLiteral("XXXXXX.download")));
  // Opening creates the file and replaces the X's of the template with a unique name. Doing this
  // before the old archive is dropped means a full or unwritable temporary folder costs nothing
  // already held.
  if (!file->open()) {
    setState(UpdateState::error(QStringLiteral("Failed to stage update file: ") + file->errorString()));
    return;
  }

  activeDownloadItem_ = item;
  // Must run before archiveFile_ is assigned, since it deletes whatever file that member holds at
  // the time.
  discardArchive();
  archiveFile_ = std::move(file);
  setDownloadProgress(0);
  setState(UpdateState::downloading(0));
  // A staging job still running for an earlier archive carries the old number, so its result is
  // recognised as stale when it comes back to stage.
  ++downloadGeneration_;
  // The context object handed to both requests of this download, the archive and its signature.
  // Assigning a new one destroys that of the previous download.
  download_ = std::make_unique<QObject>();

  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = kDownloadTimeout;
  request.maxResponseBytes = kMaxArchiveBytes;
  request.bodySink = archiveFile_;
  print(QStringLiteral("[Corvane] Downloading update from ") + url.toString() + QStringLiteral("..."));
  env_.http.send(
      request, download_.get(), [this, url](const HttpResponse& response) { archiveArrived(response, url); },
      [this](qint64 received, qint64 total) {
        // Without a known total there is no fraction to show, and a zero would be divided by; the
        // progress then stays where it was. With 512 of 2048 bytes received it becomes 0.25.
        if (total <= 0) return;
        const double p = double(received) / double(total);
        setDownloadProgress(p);
        setState(UpdateState::downloading(p));
      });
}

void UpdateManager::discardArchive() {
  // Removed by name: the network side may still hold the file object for a moment.
  if (archiveFile_) archiveFile_->remove();
  archiveFile_.reset();
}

// Clearing the item is what makes archiveArrived and signatureArrived return at once if a reply is
// still delivered afterwards.
void UpdateManager::cancelDownload() {
  download_.reset();
  discardArchive();
  activeDownloadItem_.reset();
  setDownloadProgress(0);
  setState(UpdateState::idle());
}

void UpdateManager::archiveArrived(const HttpResponse& response, const QUrl& url) {
  if (!activeDownloadItem_) return;
  if (response.failure != HttpResponse::Failure::none || !response.isHttpResponse()) {
    discardArchive();
    setState(UpdateState::error(QStringLiteral("Download failed: ") + describeFailure(response)));
    return;
  }
  // An error page would otherwise reach the signature check and be reported as tampering.
  if (!response.isSuccess()) {
    discardArchive();
    setState(UpdateState::error(
        QStringLiteral("Download failed: the server answered with status %1.").arg(*response.statusCode)));
    return;
  }
  HttpRequest request;
  request.url = url;
  // The signature lies beside the archive under the same name plus a suffix: "/releases/a.zip" is
  // signed by "/releases/a.zip.sig".
  request.url.setPath(url.path() + QStringLiteral(".sig"));
  request.timeoutSeconds = kFeedTimeout;
  // Ample for a signature, which is 64 raw bytes or 88 characters of base64.
  request.maxResponseBytes = 4096;
  // Staging opens the archive again by its name, so bytes still in this object's buffer would be
  // absent from what it verifies.
  if (!archiveFile_ || !archiveFile_->flush()) {
    setState(UpdateState::error(QStringLiteral("Download failed: the download could not be saved.")));
    return;
  }
  env_.http.send(request, download_.get(), [this](const HttpResponse& signature) { signatureArrived(signature); });
}

void UpdateManager::signatureArrived(const HttpResponse& response) {
  if (!activeDownloadItem_) return;
  if (response.failure != HttpResponse::Failure::none || !response.isHttpResponse()) {
    discardArchive();
    setState(UpdateState::error(QStringLiteral("Download failed: ") + describeFailure(response)));
    return;
  }
  // An error status such as 404 becomes an empty signature, which verification reports as missing.
  // Passing on the body of the error page would have it reported as an invalid signature instead.
  stage(response.isSuccess() ? response.body : QByteArray());
}

// Copies what the job needs into locals first, so the work queue never reads members that the main
// side may be changing. Members are touched again only in the posted continuation.
void UpdateManager::stage(const QByteArray& signature) {
  if (!stagingQueue_) stagingQueue_ = env_.platform.makeWorkQueue(QStringLiteral("update staging"));
  const uint64_t generation = downloadGeneration_;
  const ReleaseItem item = *activeDownloadItem_;
  // Taking the path out of the member hands the old folder to this job, which deletes it before
  // unpacking the new one.
  const QString previous = std::exchange(stagingFolder_, QString());
  const QString key = env_.build.updatePublicKey;
  const QString tempRoot = env_.tempRoot;
  const QString archive = archiveFile_->fileName();
  UpdateStaging::Options options;
  options.runningVersion = UpdateVersion::currentShortVersion(env_.bundle);
  MainScheduler& main = env_.platform.mainScheduler();
  stagingQueue_->async([this, &main, generation, item, previous, archive, signature, key, tempRoot, options] {
    if (!previous.isEmpty()) QDir(previous).removeRecursively();
    const UpdateStaging::Outcome outcome = UpdateStaging::stageFile(archive, signature, key, tempRoot, options);
    main.post(
        [this, generation, item, outcome] {
          // Unpacked or refused, the download itself is of no further use.
          if (generation == downloadGeneration_) discardArchive();
          // A newer download replaced this one: its staged copy is of no use.
          if (generation != downloadGeneration_) {
            // Successful staging leaves its folder on disk for the caller to own, so a stale
            // result has to be deleted here. archiveFile_ is left alone in this case because it
            // already belongs to the newer download.
            if (!outcome.stagingFolder.isEmpty()) QDir(outcome.stagingFolder).removeRecursively();
            return;
          }
          if (!outcome.console.isEmpty())
            print(QStringLiteral("[Corvane] Update staging: ") + outcome.console);
          if (!outcome.ok()) {
            setState(UpdateState::error(outcome.error));
            return;
          }
          // From here the manager owns the folder, until the next staging removes it.
          stagingFolder_ = outcome.stagingFolder;
          setState(UpdateState::readyToInstall(outcome.stagedAppPath, item));
          print(QStringLiteral("[Corvane] Update staged successfully at ") + outcome.stagedAppPath);
        },
        this);
  });
}

// Repeats the folder checks because time may have passed since the download: the install folder
// may no longer be writable, or the temporary folder may have been emptied.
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
  // The helper is this same executable started with other arguments. Quitting comes only after a
  // successful start, so a failure leaves the running program open with an error shown.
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
