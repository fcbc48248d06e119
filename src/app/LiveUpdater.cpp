/*
 * Presents the update manager through the UpdateStatus interface that the views use. It keeps no
 * copy of the state: state() translates the manager's current one on every call, and the manager's
 * signals are passed on as changed(), which tells views to ask again. Operations go straight to
 * the manager, except that a download is first matched against the release on offer.
 */
#include "app/LiveUpdater.h"

#include "diagnostics/UpdateManager.h"

namespace corvane {

// The manager is held by reference and has to outlive this object.
LiveUpdater::LiveUpdater(UpdateManager& manager, QObject* parent) : UpdateStatus(parent), manager_(manager) {
  connect(&manager_, &UpdateManager::stateChanged, this, &UpdateStatus::changed);
  connect(&manager_, &UpdateManager::lastCheckedDateChanged, this, &UpdateStatus::changed);
}

UpdateStatus::Release LiveUpdater::releaseOf(const ReleaseItem& item) {
  return {item.title, item.version, item.gitTag, item.zipSize, item.highlightTexts()};
}

UpdateStatus::State LiveUpdater::state() const {
  const UpdateState& state = manager_.state();
  // The third field is text whose meaning follows the phase: the version when up to date, the
  // message on an error. A release is filled in only for the two phases that have one.
  switch (state.kind()) {
    case UpdateState::Kind::upToDate:
      return {Phase::upToDate, std::nullopt, state.version()};
    case UpdateState::Kind::updateAvailable:
      return {Phase::updateAvailable, releaseOf(state.item())};
    case UpdateState::Kind::downloading:
      return {Phase::downloading, std::nullopt, {}, state.progress()};
    case UpdateState::Kind::readyToInstall:
      return {Phase::readyToInstall, releaseOf(state.item())};
    case UpdateState::Kind::error:
      return {Phase::error, std::nullopt, state.message()};
    case UpdateState::Kind::idle:
      return {Phase::idle};
    case UpdateState::Kind::checking:
      return {Phase::checking};
  }
  return {};
}

std::optional<QDateTime> LiveUpdater::lastCheckedDate() const {
  return manager_.lastCheckedDate();
}

QString LiveUpdater::currentDisplayVersion() const {
  return manager_.currentDisplayVersion();
}

std::optional<QString> LiveUpdater::installRefusal() const {
  return manager_.installRefusal();
}

void LiveUpdater::checkForUpdates(bool silent) {
  manager_.checkForUpdates(silent);
}

void LiveUpdater::startDownload(const Release& release) {
  // The views hold only what they show; the download needs the feed's whole record (its archive
  // name). A release that is no longer the one on offer is not fetched.
  const UpdateState& state = manager_.state();
  // The kind is tested before the item is read. If a view still shows tag v1.2 when the manager
  // already offers v1.3, the tags differ and the call does nothing.
  if (!state.is(UpdateState::Kind::updateAvailable) || state.item().gitTag != release.gitTag) return;
  manager_.startDownload(state.item());
}

void LiveUpdater::cancelDownload() {
  manager_.cancelDownload();
}

void LiveUpdater::applyUpdateAndRelaunch() {
  manager_.applyUpdateAndRelaunch();
}

}  // namespace corvane
