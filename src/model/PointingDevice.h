#pragma once

#include "model/DecodeResult.h"
#include "model/PointingDeviceType.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// One connected pointing device as the device manager reads it.
struct PointingDevice {
  // Key of the device's entry in the per-device overrides.
  QString id;
  QString name;
  QString manufacturer;
  int64_t vendorID = 0;   // 0 when the device reports none
  int64_t productID = 0;  // 0 when the device reports none
  QString transport;
  PointingDeviceType deviceType = PointingDeviceType::other;
  bool isConnected = false;
  std::optional<QString> serialNumber;

  // "0x046D:0xC52B": for display and reports only; identical mice share it.
  QString hardwareIdentifier() const;

  QJsonObject toJson() const;
  static DecodeResult<PointingDevice> fromJson(const QJsonValue& value);

  friend bool operator==(const PointingDevice&, const PointingDevice&) = default;
};

size_t qHash(const PointingDevice& device, size_t seed = 0) noexcept;

}  // namespace corvane
