#pragma once

#include "platform/HidDevices.h"

class QFileSystemWatcher;

namespace corvane {

// Pointing devices from sysfs (/sys/class/input/input*): mice (relative X and
// Y), touch pads (absolute X and Y with finger tools) and other pointers
// (the pointer property with absolute axes); touch screens and tablets draw
// directly and are left out. Hot-plug: the device nodes under /dev/input
// appear and disappear, which is watched and answered with a rescan.
class SysfsHidDevices : public HidDevices {
  Q_OBJECT
 public:
  explicit SysfsHidDevices(QString classDir = QStringLiteral("/sys/class/input"),
                           QString devDir = QStringLiteral("/dev/input"));

  QList<HidDeviceInfo> pointingDevices() const override;
  void rescan();

  // One input device's description; absent when it is not a pointing device.
  static std::optional<HidDeviceInfo> readDevice(const QString& inputDir);
  // Transport names by the kernel's bus type.
  static std::optional<QString> transportName(int busType);

 private:
  QString classDir_;
  QString devDir_;
  QFileSystemWatcher* watcher_;
  QList<HidDeviceInfo> known_;
};

}  // namespace corvane
