#pragma once

#include "platform/HidDevices.h"

namespace corvane {

// Scripted pointing devices: plugging and unplugging notify like hot-plug.
// Starts with none.
class SimHidDevices : public HidDevices {
  Q_OBJECT
 public:
  QList<HidDeviceInfo> pointingDevices() const override { return devices_; }

  void plug(const HidDeviceInfo& device) {
    devices_.append(device);
    emit deviceAdded(device);
  }
  void unplug(const QString& key) {
    for (qsizetype i = 0; i < devices_.size(); ++i) {
      if (devices_[i].key != key) continue;
      const HidDeviceInfo device = devices_.takeAt(i);
      emit deviceRemoved(device);
      return;
    }
  }

 private:
  QList<HidDeviceInfo> devices_;
};

}  // namespace corvane
