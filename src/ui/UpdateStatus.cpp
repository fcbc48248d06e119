#include "ui/UpdateStatus.h"

namespace corvane {
namespace {

class UpdaterNotWired : public UpdateStatus {
 public:
  State state() const override { return {}; }
  void checkForUpdates(bool) override {}
  void applyUpdateAndRelaunch() override {}
};

UpdateStatus*& sharedUpdater() {
  static UpdateStatus* updater = nullptr;
  return updater;
}

}  // namespace

UpdateStatus& UpdateStatus::shared() {
  static UpdaterNotWired notWired;
  return sharedUpdater() ? *sharedUpdater() : notWired;
}

void UpdateStatus::setShared(UpdateStatus* updater) {
  sharedUpdater() = updater;
}

}  // namespace corvane
