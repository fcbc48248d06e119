#pragma once

#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"

#include <QHash>

class QTimer;

namespace corvane {

// Applications as Linux shows them without a window-system backend: this
// user's processes from /proc, named after the installed desktop entry whose
// program they run (regular applications) or after their command (accessory
// processes). Which application another process has in front is not visible
// to us, so only this program can be frontmost (while it is active). Launches
// and quits are noticed by rescanning every 2 s while someone listens.
class LinuxWorkspace : public Workspace {
  Q_OBJECT
 public:
  explicit LinuxWorkspace(QString procDir = QStringLiteral("/proc"));
  ~LinuxWorkspace() override;

  int32_t currentProcessId() const override;
  std::optional<RunningApplication> frontmostApplication() const override;
  QList<RunningApplication> runningApplications() const override;
  std::optional<RunningApplication> runningApplication(int32_t pid) const override;
  bool activate(int32_t pid, bool allWindows) override;
  bool unhide(int32_t pid) override;
  std::optional<QString> applicationPath(const QString& bundleIdentifier) const override;
  bool openApplication(const QString& path) override;
  bool openUrl(const QUrl& url) override;
  bool reveal(const QList<QUrl>& files) override;
  QIcon icon(const RunningApplication& app) const override;

 protected:
  void connectNotify(const QMetaMethod& signal) override;

 private:
  const DesktopEntries& entries() const;
  std::optional<RunningApplication> describe(int32_t pid) const;
  RunningApplication ownApplication() const;
  void rescan();

  QString procDir_;
  mutable std::optional<DesktopEntries> entries_;
  mutable qint64 entriesLoadedAt_ = 0;
  QTimer* poll_ = nullptr;
  QHash<int32_t, RunningApplication> known_;
};

}  // namespace corvane
