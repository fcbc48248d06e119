/*
 * Checks the release feed and keeps the outcome as a single UpdateState that observers follow
 * through signals. checkForUpdates() enters the checking state and sends the request;
 * finishCheck() accepts the response only in that state and leaves it for idle, an error, up to
 * date or update available. Feed and download addresses come from the stored defaults when usable,
 * else from the build settings. The clock, defaults and HTTP client are reached through the
 * Environment, so a caller can supply its own.
 */
#include "diagnostics/UpdateManager.h"

#include "platform/ConsoleLine.h"

#include "diagnostics/UpdateVersion.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace corvane {

UpdateManager::UpdateManager(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
  if (auto stored = env_.defaults.object(QLatin1String(kLastUpdateCheckKey))) {
    // A stored value of another type is ignored, which leaves the date unset as if no check had
    // been made.
    if (const auto* date = std::get_if<QDateTime>(&*stored)) lastCheckedDate_ = *date;
  }
}

UpdateManager::~UpdateManager() {
  // A staging job under way finishes (and posts its outcome, which never runs)
  // while the manager is still whole; waiting ones are dropped.
  if (stagingQueue_) stagingQueue_->shutdown();
  // Comes after the shutdown, so no staging job is still running when the archive is discarded.
  discardArchive();
}

UpdateManager& UpdateManager::shared() {
  // Allocated once and never deleted, so the destructor does not run for this instance at exit.
  // The values are positional and must follow the order of Environment's fields; the empty one is
  // the console, which makes print() use ConsoleLine.
  static UpdateManager* manager = new UpdateManager({Platform::current(),
                                                     SettingsStore::shared().userDefaults(),
                                                     HttpClient::shared(),
                                                     BuildSettings::current(),
                                                     AppVersion::mainBundle(),
                                                     QCoreApplication::applicationDirPath(),
                                                     QCoreApplication::applicationFilePath(),
                                                     UpdateInstaller::defaultInstallFolder(),
                                                     QDir::tempPath(),
                                                     UpdateInstaller::isWritableByUser,
                                                     {},
                                                     [] { QCoreApplication::quit(); }});
  return *manager;
}

void UpdateManager::print(const QString& line) const {
  if (env_.console) {
    env_.console(line);
    return;
  }
  ConsoleLine::write(line);
}

void UpdateManager::setState(UpdateState state) {
  // Setting an equal state emits nothing. Otherwise the new state is stored before the signal, so
  // a handler that calls state() reads the new value.
  if (state == state_) return;
  state_ = std::move(state);
  emit stateChanged();
}

void UpdateManager::setDownloadProgress(double progress) {
  if (progress == downloadProgress_) return;
  downloadProgress_ = progress;
  emit downloadProgressChanged();
}

QString UpdateManager::currentTag() const {
  return UpdateVersion::currentTag(env_.bundle);
}

QString UpdateManager::currentDisplayVersion() const {
  return UpdateVersion::currentDisplayVersion(env_.bundle);
}

bool UpdateManager::isRemoteVersionNewer(const QString& remote, const std::optional<QString>& local) const {
  return UpdateVersion::isRemoteVersionNewer(remote, local.value_or(currentTag()));
}

QUrl UpdateManager::urlFromDefaults(const char* key, const QUrl& fallback) const {
  if (auto text = env_.defaults.string(QLatin1String(key)); text && !text->isEmpty()) {
    // Strict parsing makes a malformed override fall back instead of being repaired. The scheme is
    // not judged here: a stored http feed address is returned as it is, and checkForUpdates()
    // refuses it.
    const QUrl url(*text, QUrl::StrictMode);
    if (url.isValid() && !url.isEmpty()) return url;
  }
  return fallback;
}

QUrl UpdateManager::updateFeedURL() const {
  return urlFromDefaults(kUpdateFeedURLKey, env_.build.webServiceEndpoint(QStringLiteral("/releases.json")));
}

QUrl UpdateManager::downloadBaseURL() const {
  return urlFromDefaults(kDownloadBaseURLKey,
                         env_.build.webServiceEndpoint(QStringLiteral("/assets/downloads/")));
}

void UpdateManager::checkForUpdates(bool silent) {
  // A second check would duplicate the request, and one during a download would overwrite the
  // state that the download reports through.
  if (state_.is(UpdateState::Kind::checking) || state_.is(UpdateState::Kind::downloading)) return;
  const QUrl feed = updateFeedURL();
  // The feed decides which archive is fetched, so it must come from the maker unaltered.
  if (feed.scheme() != QLatin1String("https")) {
    print(QStringLiteral("[Corvane] Update check refused: the update feed address does not use HTTPS."));
    // A silent check ends its failures in idle, so observers see no error state.
    setState(silent ? UpdateState::idle()
                    : UpdateState::error(QStringLiteral(
                          "Update check refused: the update feed address does not use HTTPS.")));
    return;
  }
  // Set before sending, because finishCheck() drops a response that arrives in any other state.
  setState(UpdateState::checking());

  HttpRequest request;
  request.url = feed;
  request.timeoutSeconds = kFeedTimeout;
  request.maxResponseBytes = kMaxFeedBytes;
  request.setHeader("User-Agent", ("Corvane/" + currentTag()).toUtf8());
  // `silent` travels with the request, since the manager does not store which kind of check is
  // running.
  env_.http.send(request, this,
                 [this, silent](const HttpResponse& response) { finishCheck(response, silent); });
}

void UpdateManager::finishCheck(const HttpResponse& response, bool silent) {
  // A download started meanwhile owns the state now.
  if (!state_.is(UpdateState::Kind::checking)) return;
  const QString unreachable =
      QStringLiteral("Unable to reach update server. Please check your internet connection.");
  if (response.failure != HttpResponse::Failure::none) {
    print(QStringLiteral("[Corvane] Failed to check for updates: ") + response.errorText);
    setState(silent ? UpdateState::idle() : UpdateState::error(unreachable));
    return;
  }
  // A response without a status code counts as 0 and is refused like any status other than 200.
  const int status = response.statusCode.value_or(0);
  if (status != 200) {
    setState(
        silent
            ? UpdateState::idle()
            : UpdateState::error(
                  QStringLiteral("Update server returned status %1. Please check again later.").arg(status)));
    return;
  }
  const DecodeResult<std::vector<ReleaseItem>> feed = ReleaseItem::feedFromJson(response.body);
  if (!feed) {
    // The decoding error goes to the console only; a visible check shows the same message as for
    // an unreachable server.
    print(QStringLiteral("[Corvane] Failed to check for updates: ") + feed.errorDescription());
    setState(silent ? UpdateState::idle() : UpdateState::error(unreachable));
    return;
  }
  const std::optional<ReleaseItem> pick = ReleaseItem::pickOffered(*feed);
  // A readable feed with nothing to offer counts as up to date, but it returns before the check
  // date is recorded.
  if (!pick) {
    setState(silent ? UpdateState::idle() : UpdateState::upToDate(currentDisplayVersion()));
    return;
  }
  const QDateTime now = env_.platform.clock().currentDate();
  // Reached only after a usable feed with a release to offer, so failed checks keep the earlier
  // date. The constructor reads this key back at the next start.
  env_.defaults.setDate(QLatin1String(kLastUpdateCheckKey), now);
  if (lastCheckedDate_ != now) {
    lastCheckedDate_ = now;
    // Emitted before the state changes, so a handler of this signal still finds the manager
    // checking.
    emit lastCheckedDateChanged();
  }
  // Compares with currentTag(), as no local tag is given. From here `silent` no longer matters:
  // both outcomes are shown, and a release that is not newer ends as up to date.
  if (isRemoteVersionNewer(pick->gitTag)) {
    setState(UpdateState::updateAvailable(*pick));
    print(QStringLiteral("[Corvane] New update available: %1 (current: %2)").arg(pick->gitTag, currentTag()));
  } else {
    setState(UpdateState::upToDate(currentDisplayVersion()));
    print(QStringLiteral("[Corvane] App is up to date: ") + currentDisplayVersion());
  }
}

}  // namespace corvane
