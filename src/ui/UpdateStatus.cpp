/*
 * Holds the process-wide updater pointer and the release's fallback names. shared() hands out the
 * wired updater, or a built-in one that reports idle and does nothing, so callers need no test for
 * null.
 */
#include "ui/UpdateStatus.h"

namespace corvane {
namespace {

class UpdaterNotWired : public UpdateStatus {
 public:
  State state() const override { return {}; }
  std::optional<QDateTime> lastCheckedDate() const override { return std::nullopt; }
  QString currentDisplayVersion() const override { return {}; }
  std::optional<QString> installRefusal() const override { return std::nullopt; }
  void checkForUpdates(bool) override {}
  void startDownload(const Release&) override {}
  void cancelDownload() override {}
  void applyUpdateAndRelaunch() override {}
};

UpdateStatus*& sharedUpdater() {
  static UpdateStatus* updater = nullptr;
  return updater;
}

}  // namespace

QString UpdateStatus::Release::displayName() const {
  if (title) return *title;
  return QStringLiteral("Corvane ") + displayVersion();
}

QString UpdateStatus::Release::displayVersion() const {
  return version.value_or(gitTag);
}

UpdateStatus& UpdateStatus::shared() {
  static UpdaterNotWired notWired;
  return sharedUpdater() ? *sharedUpdater() : notWired;
}

// Takes no ownership: the updater must outlive its use here, or be replaced by null, which brings
// the idle one back.
void UpdateStatus::setShared(UpdateStatus* updater) {
  sharedUpdater() = updater;
}

}  // namespace corvane
