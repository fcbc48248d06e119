/*
 * Checks how a pointing device and its per-device override are turned into text and JSON and read
 * back. Decoding gives a result that tests as true and can be dereferenced on success, and carries
 * an error text on failure. Most tests start from a complete valid value, change a little and
 * compare, so a failure points at the changed field. The recurring rule is that optional values
 * may be missing or null, while the other fields must be present with the right type.
 */
#include "model/DeviceOverride.h"
#include "model/PointingDevice.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace corvane;

namespace {

// Text that is not valid JSON gives an empty object, not an error. A mistyped case that expects
// failure would therefore still pass, so check the syntax of new cases.
QJsonObject parse(const char* text) {
  return QJsonDocument::fromJson(text).object();
}

// Fills every field, the optional serial number included, and returns by value, so tests can edit
// their copy freely.
PointingDevice mouse() {
  return PointingDevice{"1133-50475-USB-ABC",
                        "MX Master 3S",
                        "Logitech",
                        1133,
                        50475,
                        "USB",
                        PointingDeviceType::externalMouse,
                        true,
                        "ABC"};
}

}  // namespace

// The text stored for a type is the one shown to users, so rewording a label also changes what
// existing data must contain.
TEST(PointingDeviceType, StoredValuesAreDisplayTexts) {
  const std::pair<PointingDeviceType, const char*> rows[] = {
      {PointingDeviceType::builtInTrackpad, "Built-in Trackpad"},
      {PointingDeviceType::magicTrackpad, "Magic Trackpad"},
      {PointingDeviceType::magicMouse, "Magic Mouse"},
      {PointingDeviceType::externalMouse, "External Mouse"},
      {PointingDeviceType::other, "Other Pointing Device"},
  };
  // Guards the shared index below and fails when a type is added without a row.
  ASSERT_EQ(allCases<PointingDeviceType>().size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(allCases<PointingDeviceType>()[i], rows[i].first);
    EXPECT_EQ(toString(rows[i].first), rows[i].second);
    EXPECT_EQ(fromString<PointingDeviceType>(QString(rows[i].second)), rows[i].first);
  }
  // Neither the enumerator's name nor the right words in lower case are accepted.
  EXPECT_FALSE(fromString<PointingDeviceType>(u"externalMouse"));
  EXPECT_FALSE(fromString<PointingDeviceType>(u"external mouse"));
}

// Four digits are a minimum, not a limit: 0x5AC becomes 05AC, while 0x12345 keeps all five digits.
// In decimal, 1133 is 0x046D and 50475 is 0xC52B.
TEST(PointingDevice, HardwareIdentifierPadsToFourDigits) {
  struct Case {
    int64_t vendor, product;
    const char* text;
  } cases[] = {
      {1133, 50475, "0x046D:0xC52B"},
      {0, 0, "0x0000:0x0000"},
      {0x5AC, 0x269, "0x05AC:0x0269"},
      {0x12345, 0xFFFF, "0x12345:0xFFFF"},
  };
  for (const Case& c : cases) {
    PointingDevice device = mouse();
    device.vendorID = c.vendor;
    device.productID = c.product;
    EXPECT_EQ(device.hardwareIdentifier(), c.text);
  }
}

TEST(PointingDevice, JsonRoundTripAndOptionalSerial) {
  const PointingDevice device = mouse();
  const QJsonObject json = device.toJson();
  EXPECT_EQ(json.value("deviceType"), "External Mouse");
  EXPECT_EQ(json.value("vendorID"), 1133);
  EXPECT_EQ(*PointingDevice::fromJson(json), device);

  PointingDevice anonymous = device;
  anonymous.serialNumber.reset();
  anonymous.isConnected = false;
  const QJsonObject anonymousJson = anonymous.toJson();
  // An absent serial is left out rather than written as null, so 8 of the 9 fields remain.
  EXPECT_FALSE(anonymousJson.contains("serialNumber"));
  EXPECT_EQ(anonymousJson.size(), 8);
  EXPECT_EQ(*PointingDevice::fromJson(anonymousJson), anonymous);
  // Different values may share a hash in general; here the two differ in serial and connection
  // state and are expected to hash apart.
  EXPECT_NE(qHash(device), qHash(anonymous));

  QJsonObject nullSerial = json;
  // On reading, null means the same as a missing key, although the writer does not produce it.
  nullSerial.insert("serialNumber", QJsonValue::Null);
  nullSerial.insert("firmware", "1.2");  // unknown keys are ignored
  PointingDevice withoutSerial = device;
  withoutSerial.serialNumber.reset();
  EXPECT_EQ(*PointingDevice::fromJson(nullSerial), withoutSerial);
}

// Each case spoils one key of a valid object. Values are not coerced: the number 1 is no boolean,
// the text "1133" is no number, and 12.5 is refused instead of rounded. A serial number may be
// absent, but a number in its place is an error.
TEST(PointingDevice, DecodingFailures) {
  const QJsonObject good = mouse().toJson();
  struct Case {
    const char* name;
    const char* key;
    QJsonValue value;  // Undefined removes the key
  } cases[] = {
      {"missing id", "id", QJsonValue::Undefined},
      {"missing transport", "transport", QJsonValue::Undefined},
      {"null name", "name", QJsonValue::Null},
      {"vendor as text", "vendorID", "1133"},
      {"fractional product", "productID", 12.5},
      {"unknown type", "deviceType", "Trackball"},
      {"type by case name", "deviceType", "externalMouse"},
      {"connected as number", "isConnected", 1},
      {"serial as number", "serialNumber", 42},
  };
  for (const Case& c : cases) {
    QJsonObject object = good;
    if (c.value.isUndefined())
      object.remove(c.key);
    else
      object.insert(c.key, c.value);
    const auto decoded = PointingDevice::fromJson(object);
    EXPECT_FALSE(decoded) << c.name;
    // A failure must also explain itself with a non-empty message.
    EXPECT_FALSE(decoded.errorDescription().isEmpty()) << c.name;
  }
  // A JSON value that is not an object at all fails in the same way.
  EXPECT_FALSE(PointingDevice::fromJson(QJsonValue("device")));
}

TEST(DeviceOverride, DefaultsAndJson) {
  const DeviceOverride fresh;
  // A new override leaves the three main switches on, keeps inversion and the keypad off, and sets
  // neither optional value.
  EXPECT_TRUE(fresh.isEnabled && fresh.smoothScrollEnabled && fresh.buttonMappingEnabled);
  EXPECT_FALSE(fresh.verticalInvert || fresh.mmoKeypadEnabled);
  EXPECT_FALSE(fresh.customSpeed || fresh.assignedProfileId);
  const QJsonObject freshJson = fresh.toJson();
  EXPECT_FALSE(freshJson.contains("customSpeed"));
  EXPECT_FALSE(freshJson.contains("assignedProfileId"));
  EXPECT_EQ(*DeviceOverride::fromJson(freshJson), fresh);

  // Sets both optional values and flips three switches away from their defaults, so a field lost
  // in coding shows up as a difference.
  DeviceOverride full;
  full.isEnabled = false;
  full.verticalInvert = true;
  full.customSpeed = 1.75;
  full.assignedProfileId = "mmo-12-button";
  full.mmoKeypadEnabled = true;
  EXPECT_EQ(*DeviceOverride::fromJson(full.toJson()), full);
  EXPECT_NE(full, fresh);
  EXPECT_NE(qHash(full), qHash(fresh));
}

// The five switches are required, so the case without mmoKeypadEnabled fails. The two optional
// keys may be missing or null, but a value of the wrong type still fails the whole object.
TEST(DeviceOverride, OptionalKeysMayBeMissingSwitchesMayNot) {
  struct Case {
    const char* json;
    bool ok;
  } cases[] = {
      {R"({"isEnabled":true,"smoothScrollEnabled":false,"buttonMappingEnabled":true,"verticalInvert":false,
           "mmoKeypadEnabled":false})",
       true},
      {R"({"isEnabled":true,"smoothScrollEnabled":false,"buttonMappingEnabled":true,"verticalInvert":false,
           "mmoKeypadEnabled":false,"customSpeed":null,"assignedProfileId":null})",
       true},
      {R"({"isEnabled":true,"smoothScrollEnabled":false,"buttonMappingEnabled":true,"verticalInvert":false})",
       false},
      {R"({"isEnabled":true,"smoothScrollEnabled":false,"buttonMappingEnabled":true,"verticalInvert":false,
           "mmoKeypadEnabled":false,"customSpeed":"fast"})",
       false},
      {R"({"isEnabled":true,"smoothScrollEnabled":false,"buttonMappingEnabled":true,"verticalInvert":false,
           "mmoKeypadEnabled":false,"assignedProfileId":3})",
       false},
      {R"({"isEnabled":"yes","smoothScrollEnabled":false,"buttonMappingEnabled":true,"verticalInvert":false,
           "mmoKeypadEnabled":false})",
       false},
  };
  for (const Case& c : cases) {
    const auto decoded = DeviceOverride::fromJson(parse(c.json));
    EXPECT_EQ(decoded.ok(), c.ok) << c.json;
    if (decoded) {
      EXPECT_FALSE(decoded->customSpeed);
      EXPECT_FALSE(decoded->assignedProfileId);
      // The default for this switch is true and the JSON says false, so this shows that the value
      // was read and not left at its default.
      EXPECT_FALSE(decoded->smoothScrollEnabled);
    }
  }
}
