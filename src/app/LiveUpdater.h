#pragma once

#include "ui/UpdateStatus.h"

namespace corvane {

class UpdateManager;
struct ReleaseItem;

// The self-updater as the menu bar and the Settings tab see it: UpdateManager's state, last check
// and operations. Main thread only.
class LiveUpdater : public UpdateStatus {
  Q_OBJECT
 public:
  explicit LiveUpdater(UpdateManager& manager, QObject* parent = nullptr);

  static Release releaseOf(const ReleaseItem& item);

  State state() const override;
  std::optional<QDateTime> lastCheckedDate() const override;
  QString currentDisplayVersion() const override;
  std::optional<QString> installRefusal() const override;
  void checkForUpdates(bool silent) override;
  void startDownload(const Release& release) override;
  void cancelDownload() override;
  void applyUpdateAndRelaunch() override;

 private:
  UpdateManager& manager_;
};

}  // namespace corvane
