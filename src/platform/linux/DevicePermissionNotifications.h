#pragma once

#include "platform/PermissionNotifications.h"

#include <QString>

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace corvane {

// Tells when input access may have changed, from what the system announces: udev's add, change
// and remove of input devices and of the virtual input device (sent once udev has given the node
// its final permissions), and changes of the nodes' mode, owner or ACL (inotify), such as the
// desktop's session switch applies. A node the kernel has just created is not news: its
// permissions arrive with udev's add. Nothing is polled.
class DevicePermissionNotifications : public PermissionNotifications {
  Q_OBJECT
 public:
  // `udevEvents`: follow udev as well (off for tests that own the paths).
  explicit DevicePermissionNotifications(QString inputDir = QStringLiteral("/dev/input"),
                                         QString uinputPath = QStringLiteral("/dev/uinput"),
                                         bool udevEvents = true);
  ~DevicePermissionNotifications() override;

  bool isWatching() const override;

 private:
  void readInotify();
  void readUdev();
  // Several announcements of one change make one notification.
  void announce();

  QString inputDir_;
  QString uinputPath_;
  int inotify_ = -1;
  int inputWatch_ = -1;
  int uinputDirWatch_ = -1;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  QSocketNotifier* inotifyNotifier_ = nullptr;
  QSocketNotifier* udevNotifier_ = nullptr;
  bool announcing_ = false;
};

}  // namespace corvane
