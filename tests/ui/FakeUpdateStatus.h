#pragma once

#include "ui/UpdateStatus.h"

#include <QStringList>

namespace corvane::test {

// An updater whose state the test sets and whose requests it records. Its download, cancel and
// install move the state the way the updater does, so a view can be driven through them.
class FakeUpdateStatus : public UpdateStatus {
 public:
  State current;
  std::optional<QDateTime> lastChecked;
  QString displayVersion = QStringLiteral("v26.9.20 (01)");
  std::optional<QString> refusal;
  QStringList calls;

  State state() const override { return current; }
  std::optional<QDateTime> lastCheckedDate() const override { return lastChecked; }
  QString currentDisplayVersion() const override { return displayVersion; }
  std::optional<QString> installRefusal() const override { return refusal; }
  void checkForUpdates(bool silent) override {
    calls << (silent ? QStringLiteral("check(silent)") : QStringLiteral("check"));
  }
  void startDownload(const Release& release) override {
    calls << QStringLiteral("startDownload(%1)").arg(release.gitTag);
    set(State{Phase::downloading, std::nullopt, {}, 0});
  }
  void cancelDownload() override {
    calls << QStringLiteral("cancelDownload");
    set(State{});
  }
  void applyUpdateAndRelaunch() override { calls << QStringLiteral("applyUpdateAndRelaunch"); }

  void set(Phase phase, std::optional<Release> release = std::nullopt) {
    set(State{phase, std::move(release)});
  }
  void set(State state) {
    current = std::move(state);
    emit changed();
  }
};

}  // namespace corvane::test
