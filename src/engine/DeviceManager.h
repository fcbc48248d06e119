#pragma once

#include "model/PointingDevice.h"
#include "platform/HidDevices.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>
#include <utility>
#include <vector>

namespace corvane {

class MainScheduler;

// The pointing devices the machine has had since start: every mouse, pointer and
// touch pad the system reports, as PointingDevice records. A device that goes
// away stays listed with isConnected false, and comes back into the same record.
// Main thread only.
class DeviceManager : public QObject {
  Q_OBJECT
 public:
  // `hid` may be null (no device service): the list then stays empty.
  DeviceManager(HidDevices* hid, MainScheduler& main, QObject* parent = nullptr);
  ~DeviceManager() override;

  // The process-wide manager on the current platform.
  static DeviceManager& shared();

  const QList<PointingDevice>& connectedDevices() const { return connectedDevices_; }
  // Rebuilds the list from the devices present now (one record per id).
  void refreshConnectedDevices();
  // The id of the connected device an input event names as its source (the
  // N of the system's "inputN" key); absent for a device not listed.
  std::optional<QString> deviceIdForSource(uint64_t sourceDeviceId) const;
  // Every connected device's source number with its id (several interfaces of one mouse each have theirs).
  std::vector<std::pair<uint64_t, QString>> keySources() const;

  // A device as the system describes it, with the fallbacks for what it leaves out.
  static PointingDevice parsePointingDevice(const HidDeviceInfo& device);
  // The type of a device the system describes as `kind`, `byName` being what its name suggests.
  static PointingDeviceType typeFor(HidDeviceInfo::Kind kind, PointingDeviceType byName);
  // The maker is read but never decides the kind.
  static PointingDeviceType classifyDevice(const QString& name, const QString& manufacturer, int64_t vendorID,
                                           int64_t productID, const QString& transport);
  // The maker named after a vendor id, for devices that do not name one.
  static QString manufacturerForVendor(int64_t vendorID);
  // The name of a device that does not report one.
  static QString nameForType(PointingDeviceType type, const QString& manufacturer);

 signals:
  void connectedDevicesChanged();

 private:
  void setupHIDManager();
  void handleDeviceMatched(const HidDeviceInfo& device);
  void handleDeviceRemoved(const HidDeviceInfo& device);
  void setConnectedDevices(QList<PointingDevice> devices);
  qsizetype indexOf(const QString& id) const;

  HidDevices* hidManager_;
  MainScheduler& main_;
  QList<PointingDevice> connectedDevices_;
  QHash<QString, QString> idsBySystemKey_;  // HidDeviceInfo::key → PointingDevice::id, while connected
};

}  // namespace corvane
