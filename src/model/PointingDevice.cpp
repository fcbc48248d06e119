/*
 * Turns a pointing device into JSON, reads one back, hashes it and builds a vendor and product
 * text for display. Writing and reading use the same field names, and the device type travels as
 * its text. A missing serial number is left out of the object and reads back as absent. Reading
 * returns the first error found instead of a partly filled device.
 */
#include "model/PointingDevice.h"

#include "model/JsonCoding.h"

namespace corvane {

namespace {

// At least four upper-case hexadecimal digits; larger ids keep every digit.
QString hexId(int64_t id) {
  // The width is a minimum, so 0 gives 0x0000 and 0x46D gives 0x046D; a negative id prints as its
  // 64-bit unsigned pattern.
  return QString::asprintf("0x%04llX", static_cast<unsigned long long>(id));
}

}  // namespace

QString PointingDevice::hardwareIdentifier() const {
  return hexId(vendorID) + QLatin1Char(':') + hexId(productID);
}

QJsonObject PointingDevice::toJson() const {
  QJsonObject object{
      {"id", id},
      {"name", name},
      {"manufacturer", manufacturer},
      {"vendorID", qint64(vendorID)},
      {"productID", qint64(productID)},
      {"transport", transport},
      {"deviceType", toString(deviceType)},
      {"isConnected", isConnected},
  };
  if (serialNumber) object.insert("serialNumber", *serialNumber);
  return object;
}

DecodeResult<PointingDevice> PointingDevice::fromJson(const QJsonValue& value) {
  auto object = json::asObject(value, u"device");
  if (!object) return object.error();
  PointingDevice device;
  auto id = json::string(*object, u"id");
  auto name = json::string(*object, u"name");
  auto manufacturer = json::string(*object, u"manufacturer");
  auto vendor = json::integer<int64_t>(*object, u"vendorID");
  auto product = json::integer<int64_t>(*object, u"productID");
  auto transport = json::string(*object, u"transport");
  auto typeText = json::string(*object, u"deviceType");
  auto connected = json::boolean(*object, u"isConnected");
  auto serial = json::optionalField(*object, u"serialNumber", json::asString);
  // No result may be dereferenced before this check, since each one may hold an error instead of a
  // value.
  if (auto error =
          json::firstError(id, name, manufacturer, vendor, product, transport, typeText, connected, serial))
    return *error;
  // An unknown text fails the decode; it does not fall back to the type other.
  const auto type = fromString<PointingDeviceType>(*typeText);
  if (!type) return DecodeError{QStringLiteral("Unknown device type \"%1\".").arg(*typeText)};
  device.id = *id;
  device.name = *name;
  device.manufacturer = *manufacturer;
  device.vendorID = *vendor;
  device.productID = *product;
  device.transport = *transport;
  device.deviceType = *type;
  device.isConnected = *connected;
  device.serialNumber = *serial;
  return device;
}

size_t qHash(const PointingDevice& d, size_t seed) noexcept {
  // The presence flag lets an absent serial number and an empty one, which compare unequal, hash
  // differently.
  return qHashMulti(seed, d.id, d.name, d.manufacturer, d.vendorID, d.productID, d.transport, d.deviceType,
                    d.isConnected, d.serialNumber.value_or(QString()), d.serialNumber.has_value());
}

}  // namespace corvane
