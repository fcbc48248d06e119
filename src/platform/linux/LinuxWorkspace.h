#pragma once

#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"

#include <QHash>
#include <QPointer>

#include <chrono>
#include <mutex>

class QTimer;

namespace corvane {

class ActiveWindowSource;

// Applications as Linux shows them: this user's processes from /proc, named after the
// installed desktop entry whose program they run, else the one that matches their
// windows' class (regular applications), else after their windows' class or their
// command (accessory processes). The frontmost application is the owner of the window
// the window manager has made active, followed as it changes; without a window system
// to ask, only this program can be frontmost (while it is active). Launches and quits
// are noticed by rescanning every 2 s while someone listens.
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

 protected:
  void connectNotify(const QMetaMethod& signal) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Described {
    std::optional<RunningApplication> app;
    Clock::time_point at;           // when it was read
    Clock::time_point checked;      // when the process was last seen alive
    bool windowClassKnown = false;  // read when it showed a window
  };

  const DesktopEntries& entries() const;
  std::optional<RunningApplication> describe(int32_t pid) const;
  // describe() remembered for a while, so that the event path reads no files.
  std::optional<RunningApplication> describeRemembered(int32_t pid) const;
  void followActiveWindow();
  void rescan();

  QString procDir_;
  QPointer<ActiveWindowSource> windows_;
  QStringList applicationDirs_;
  RunningApplication own_;
  mutable std::mutex mutex_;  // guards the members below
  mutable std::optional<DesktopEntries> entries_;
  mutable qint64 entriesLoadedAt_ = 0;
  mutable QHash<int32_t, Described> described_;
  std::optional<RunningApplication> frontmost_;  // the active window's owner
  QTimer* poll_ = nullptr;
  QHash<int32_t, RunningApplication> known_;
};

}  // namespace corvane
