#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// What the menu bar and the Settings tab show of the self-updater and what they ask of it. The
// updater implements it and wires it at start-up (setShared); until then the updater reads as
// idle and ignores requests. Main thread only. `changed` fires after the state, the last check's
// date or the download's progress changed.
class UpdateStatus : public QObject {
  Q_OBJECT
 public:
  enum class Phase { upToDate, updateAvailable, downloading, readyToInstall, error, idle, checking };

  // A release of the update feed, as far as the views show it.
  struct Release {
    Release() = default;
    Release(std::optional<QString> title, std::optional<QString> version, QString gitTag,
            std::optional<QString> zipSize = std::nullopt, QStringList highlights = {})
        : title(std::move(title)),
          version(std::move(version)),
          gitTag(std::move(gitTag)),
          zipSize(std::move(zipSize)),
          highlights(std::move(highlights)) {}

    std::optional<QString> title;
    std::optional<QString> version;
    QString gitTag;
    std::optional<QString> zipSize;  // a display text, shown as it is
    QStringList highlights;          // the release notes, in feed order

    // "Update Available: …": the title, else "Corvane " and the version or the git tag.
    QString displayName() const;
    // The version, else the git tag.
    QString displayVersion() const;
  };

  struct State {
    State() = default;
    State(Phase phase, std::optional<Release> release = std::nullopt, QString text = {}, double progress = 0)
        : phase(phase), release(std::move(release)), text(std::move(text)), progress(progress) {}

    Phase phase = Phase::idle;
    // The offered or staged release (updateAvailable, readyToInstall).
    std::optional<Release> release;
    // upToDate: the display version; error: the message.
    QString text;
    // downloading: the fraction received, finite and at least 0.
    double progress = 0;
  };

  using QObject::QObject;
  ~UpdateStatus() override = default;

  virtual State state() const = 0;
  // The time of the last check that found releases; none before the first.
  virtual std::optional<QDateTime> lastCheckedDate() const = 0;
  // The running version as shown: "v26.9.20 (01)".
  virtual QString currentDisplayVersion() const = 0;
  // Why this build cannot install any update (no usable signing key), said before a download is
  // offered; none when it can.
  virtual std::optional<QString> installRefusal() const = 0;
  // Fetches the release feed unless a check or a download runs; silent failures leave it idle.
  virtual void checkForUpdates(bool silent) = 0;
  // Downloads, verifies and stages the release: downloading, then readyToInstall or error.
  virtual void startDownload(const Release& release) = 0;
  // Stops the download and forgets it: idle.
  virtual void cancelDownload() = 0;
  // In readyToInstall: replaces the application with the staged update and starts it again.
  virtual void applyUpdateAndRelaunch() = 0;

  // The process-wide updater: the one wired at start-up, else one that is never busy.
  static UpdateStatus& shared();
  static void setShared(UpdateStatus* updater);

  // While an update is on offer, being fetched or staged.
  static bool offersUpdate(Phase phase) {
    return phase == Phase::updateAvailable || phase == Phase::downloading || phase == Phase::readyToInstall;
  }

 signals:
  void changed();
};

}  // namespace corvane
