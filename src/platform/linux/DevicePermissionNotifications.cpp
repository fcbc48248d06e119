/*
 * Turns two kernel-side event streams, inotify on the device folders and udev's netlink monitor,
 * into one "access may have changed" signal. The constructor opens each source independently and
 * attaches a socket notifier to it, so one can work without the other. When a descriptor becomes
 * readable, the matching read method drains it, keeps only news about event nodes or the virtual
 * device, and calls announce(). That queues a single signal through the event loop, which must
 * therefore be running in this object's thread.
 */
#include "platform/linux/DevicePermissionNotifications.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSocketNotifier>

#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace corvane {

DevicePermissionNotifications::DevicePermissionNotifications(QString inputDir, QString uinputPath, bool udevEvents)
    : inputDir_(std::move(inputDir)), uinputPath_(std::move(uinputPath)) {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Non-blocking mode matters to readInotify(), which reads until nothing is left and would
  // otherwise hang on its last read.
  if (inotify_ >= 0) {
    // Attribute changes only: a created node has its final permissions when udev announces it.
    inputWatch_ = ::inotify_add_watch(inotify_, QFile::encodeName(inputDir_).constData(), IN_ATTRIB);
    // The virtual device's node may come and go with its kernel module: watched through its folder.
    const QString uinputDir = QFileInfo(uinputPath_).absolutePath();
    uinputDirWatch_ = ::inotify_add_watch(inotify_, QFile::encodeName(uinputDir).constData(),
                                          IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_TO);
    // One working watch is enough to keep the descriptor. With neither, it is closed and set back
    // to -1, which isWatching() and the destructor take as absent.
    if (inputWatch_ < 0 && uinputDirWatch_ < 0) {
      ::close(inotify_);
      inotify_ = -1;
    } else {
      inotifyNotifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
      connect(inotifyNotifier_, &QSocketNotifier::activated, this, [this] { readInotify(); });
    }
  }
  if (!udevEvents) return;
  udev_ = udev_new();
  if (udev_) monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  // Filters go in before receiving is enabled, so unrelated subsystems don't wake this process. If
  // any step fails, the monitor is dropped and inotify carries on alone.
  if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) < 0 ||
                   udev_monitor_filter_add_match_subsystem_devtype(monitor_, "misc", nullptr) < 0 ||
                   udev_monitor_enable_receiving(monitor_) < 0)) {
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
  if (monitor_) {
    udevNotifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(udevNotifier_, &QSocketNotifier::activated, this, [this] { readUdev(); });
  }
}

DevicePermissionNotifications::~DevicePermissionNotifications() {
  // The notifiers go before the descriptors they watch are closed. Left to QObject's child
  // cleanup, they would outlive those descriptors.
  delete inotifyNotifier_;
  delete udevNotifier_;
  if (inotify_ >= 0) ::close(inotify_);
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

bool DevicePermissionNotifications::isWatching() const {
  return inotify_ >= 0 || monitor_ != nullptr;
}

void DevicePermissionNotifications::readInotify() {
  const QByteArray uinputName = QFile::encodeName(QFileInfo(uinputPath_).fileName());
  alignas(inotify_event) char buffer[4096];
  bool relevant = false;
  for (;;) {
    const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: each is a fixed header plus len bytes of padded name. An event on
      // the watched folder itself has len 0 and is treated as having an empty name, which matches
      // neither test.
      at += ssize_t(sizeof(inotify_event) + event->len);
      const char* name = event->len ? event->name : "";
      if (event->wd == inputWatch_ && std::strncmp(name, "event", 5) == 0) relevant = true;
      if (event->wd == uinputDirWatch_ && uinputName == name) relevant = true;
    }
  }
  if (relevant) announce();
}

void DevicePermissionNotifications::readUdev() {
  bool relevant = false;
  // Each received device is a reference owned here, so it is released on every pass, whether
  // relevant or not.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    const char* name = udev_device_get_sysname(device);
    const char* subsystem = udev_device_get_subsystem(device);
    if (name && subsystem &&
        ((std::strcmp(subsystem, "input") == 0 && std::strncmp(name, "event", 5) == 0) ||
         (std::strcmp(subsystem, "misc") == 0 && std::strcmp(name, "uinput") == 0)))
      relevant = true;
    udev_device_unref(device);
  }
  if (relevant) announce();
}

void DevicePermissionNotifications::announce() {
  // Further calls before the queued one runs are absorbed, so a burst from both sources gives one
  // signal. The flag is cleared before emitting, so a change reported during a handler queues a
  // fresh one.
  if (announcing_) return;
  announcing_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        announcing_ = false;
        emit accessMayHaveChanged();
      },
      Qt::QueuedConnection);
}

}  // namespace corvane
