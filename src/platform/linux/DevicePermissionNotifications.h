#pragma once

#include "platform/PermissionNotifications.h"

class QFileSystemWatcher;

namespace corvane {

// Watches the input device nodes and the virtual input device: a change of
// their owner, group or mode (a udev rule applied, a device added) may change
// whether this program has input access.
class DevicePermissionNotifications : public PermissionNotifications {
  Q_OBJECT
 public:
  explicit DevicePermissionNotifications(QString inputDir = QStringLiteral("/dev/input"),
                                         QString uinputPath = QStringLiteral("/dev/uinput"));

  bool isWatching() const override;

 private:
  void rewatch();

  QString inputDir_;
  QString uinputPath_;
  QFileSystemWatcher* watcher_;
};

}  // namespace corvane
