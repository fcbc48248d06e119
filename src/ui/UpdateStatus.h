#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace corvane {

// What the menu bar shows of the self-updater and the few things it asks of it. The updater
// implements it and wires it at start-up (setShared); until then the updater reads as idle and
// ignores requests. Main thread only. `changed` fires after the state changed.
class UpdateStatus : public QObject {
  Q_OBJECT
 public:
  enum class Phase { upToDate, updateAvailable, downloading, readyToInstall, error, idle, checking };

  // A release of the update feed, as far as the menu bar labels it.
  struct Release {
    std::optional<QString> title;
    std::optional<QString> version;
    QString gitTag;
  };

  struct State {
    Phase phase = Phase::idle;
    // The offered or staged release (updateAvailable, readyToInstall).
    std::optional<Release> release;
  };

  using QObject::QObject;
  ~UpdateStatus() override = default;

  virtual State state() const = 0;
  // Fetches the release feed unless a check or a download runs; silent failures leave it idle.
  virtual void checkForUpdates(bool silent) = 0;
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
