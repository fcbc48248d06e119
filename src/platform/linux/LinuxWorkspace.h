#pragma once

#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"

#include <QHash>
#include <QSet>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

class QTimer;

namespace corvane {

class ActiveWindowSource;
class WorkQueue;

// Applications as Linux shows them: this user's processes from /proc, named after the
// installed desktop entry whose program they run, else the one that matches their
// windows' class (regular applications), else after their windows' class or their
// command (accessory processes). The frontmost application is the owner of the window
// the window manager has made active, followed as it changes; without a window system
// to ask, only this program can be frontmost (while it is active). With a window system the
// running applications are the processes behind its windows: a change of that set is
// followed as the window system reports it, /proc is read only for the processes behind
// new windows, on a thread of its own, and each batch of changes ends with one
// runningApplicationsChanged. Without one the list is read from /proc when asked for, and
// nothing is followed (nothing is polled).
class LinuxWorkspace : public Workspace {
  Q_OBJECT
 public:
  // `windows` may be null (no window system); `applicationDirs` empty: the XDG folders.
  explicit LinuxWorkspace(QString procDir = QStringLiteral("/proc"), ActiveWindowSource* windows = nullptr,
                          QStringList applicationDirs = {});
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
  QIcon applicationIcon(const QString& bundleIdentifier) const override;

  // How long window changes are gathered into one batch.
  static constexpr int kBatchMs = 200;

 private:
  using Clock = std::chrono::steady_clock;
  struct Described {
    std::optional<RunningApplication> app;
    Clock::time_point at;           // when it was read
    Clock::time_point checked;      // when the process was last seen alive
    bool windowClassKnown = false;  // read when it showed a window
  };

  // The index of installed entries, reloaded when a minute old; any thread.
  std::shared_ptr<const DesktopEntries> entriesIndex() const;
  std::optional<RunningApplication> describe(int32_t pid) const;
  // describe() remembered for a while, so that the event path reads no files.
  std::optional<RunningApplication> describeRemembered(int32_t pid) const;
  void followActiveWindow();
  void scanWindowOwners();
  void takeScan(std::vector<int32_t> pids, QList<RunningApplication> described);

  QString procDir_;
  QPointer<ActiveWindowSource> windows_;
  QStringList applicationDirs_;
  RunningApplication own_;
  // Our application is the active one: kept here because the input thread asks too.
  std::atomic<bool> ownActive_{false};
  mutable std::mutex entriesMutex_;  // guards the two below
  mutable std::shared_ptr<const DesktopEntries> entries_;
  mutable qint64 entriesLoadedAt_ = 0;
  mutable std::mutex mutex_;  // guards the two below
  mutable QHash<int32_t, Described> described_;
  std::optional<RunningApplication> frontmost_;  // the active window's owner
  // Main thread: the processes behind windows, as last learned, and the batch in flight.
  QHash<int32_t, RunningApplication> windowApps_;
  QSet<int32_t> unnamed_;  // behind windows, but not described (not this user's)
  bool tracking_ = false;  // windowApps_ holds a scan's result
  QTimer* batch_ = nullptr;
  bool scanning_ = false, scanAgain_ = false;
  std::unique_ptr<WorkQueue> scanQueue_;  // reads /proc for new windows' processes
};

}  // namespace corvane
