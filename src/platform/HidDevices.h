#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace corvane {

// One pointing device (one interface of it) as the system describes it.
// Properties the system does not give are absent; callers pick their fallbacks.
struct HidDeviceInfo {
  // What the system says the device is (on Linux udev's ID_INPUT_* properties, else its
  // capabilities). Only `mouse` is a mouse; pens, touchscreens and pointing sticks are not.
  enum class Kind { mouse, pointer, touchpad, pointingStick, tablet, touchscreen };
  QString key;  // identifies this interface while it stays connected
  Kind kind = Kind::mouse;
  std::optional<int> vendorId;
  std::optional<int> productId;
  std::optional<QString> transport;  // "USB", "Bluetooth", "I2C", "SPI", "Internal", "Virtual"
  std::optional<QString> serialNumber;
  std::optional<QString> product;
  std::optional<QString> manufacturer;

  friend bool operator==(const HidDeviceInfo&, const HidDeviceInfo&) = default;
};

// The connected mice, pointers and touch pads, with hot-plug. Main thread.
class HidDevices : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~HidDevices() override = default;

  virtual QList<HidDeviceInfo> pointingDevices() const = 0;

 signals:
  void deviceAdded(const corvane::HidDeviceInfo& device);
  void deviceRemoved(const corvane::HidDeviceInfo& device);
};

}  // namespace corvane
