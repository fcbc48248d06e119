/*
 * Checks how raw HID records become the list of pointing devices the engine shows. The first tests
 * feed tables of records to the static classification and parsing functions. The fixture tests
 * plug and unplug records in a simulated device service and watch the manager's list and its
 * change signal. Changes made after the manager is built reach the list only when the simulated
 * main scheduler runs, so these tests call sim.runDue() before they look. The last test takes the
 * devices of the machine it runs on and compares the manager's list with the service's own
 * records.
 */
#include "engine/DeviceManager.h"

#include "platform/linux/SysfsHidDevices.h"
#include "platform/sim/SimPlatform.h"

#include "engine/support/SignalCounter.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Type = PointingDeviceType;

// Each nullopt argument is a fact the system did not report, which is not the same as an empty
// string: an empty serial still counts as a serial when the id is built. The kind keeps its
// default, so a test that needs another one sets it on the result.
HidDeviceInfo hid(const char* key, std::optional<int> vendor, std::optional<int> product,
                  std::optional<QString> transport, std::optional<QString> serial,
                  std::optional<QString> name, std::optional<QString> maker = std::nullopt) {
  HidDeviceInfo d;
  d.key = key;
  d.vendorId = vendor;
  d.productId = product;
  d.transport = std::move(transport);
  d.serialNumber = std::move(serial);
  d.product = std::move(name);
  d.manufacturer = std::move(maker);
  return d;
}

TEST(DeviceManagerClassifyTest, FirstMatchingRuleDecides) {
  struct Case {
    const char* name;
    int64_t vendor, product;
    const char* transport;
    Type expected;
  };
  // Rows with an empty or misleading name show that ids or transport can decide alone: vendor
  // 0x05AC with product 0x0269 is a Magic Mouse though it is called "Anything", and the same
  // vendor over SPI is a built-in trackpad though it is called "Keyboard". A name can also decide
  // against the vendor, as for the Magic Trackpad 2 with vendor 0x1234. With nothing to go by, the
  // answer is an external mouse.
  const Case cases[] = {
      {"Logitech MX Magic Mouse clone", 0x046D, 1, "USB", Type::magicMouse},
      {"Anything", 0x05AC, 0x0269, "USB", Type::magicMouse},
      {"", 0x05AC, 0x030D, "Bluetooth", Type::magicMouse},
      {"Magic Trackpad 2", 0x1234, 1, "USB", Type::magicTrackpad},
      {"Apple Wireless Trackpad", 0x05AC, 0x0300, "Bluetooth", Type::magicTrackpad},
      {"Keyboard", 0x05AC, 0x0300, "SPI", Type::builtInTrackpad},
      {"Keyboard", 0x05AC, 0x0300, "I2C", Type::builtInTrackpad},
      {"", 0x05AC, 0x0300, "Internal", Type::builtInTrackpad},
      {"bcm5974", 0x05AC, 0x0300, "USB", Type::builtInTrackpad},
      {"Apple Mouse", 0x05AC, 0x0300, "USB", Type::externalMouse},
      {"SynPS/2 Synaptics TouchPad", 0x0002, 0x0007, "Internal", Type::builtInTrackpad},
      {"ELAN TOUCHPAD", 0x04F3, 1, "I2C", Type::builtInTrackpad},
      {"Razer DeathAdder", 0x1532, 0x0043, "USB", Type::externalMouse},
      {"", 0, 0, "USB", Type::externalMouse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeviceManager::classifyDevice(c.name, "ignored", c.vendor, c.product, c.transport), c.expected);
  }
  // The maker never decides.
  EXPECT_EQ(DeviceManager::classifyDevice("Mouse", "Apple Magic Trackpad", 1, 1, "USB"), Type::externalMouse);
}

// What the system says a device is decides over its name: pens and touchscreens are never mice.
TEST(DeviceManagerParseTest, TheSystemsKindDecidesAndTheNameOnlyTellsMiceApart) {
  using Kind = HidDeviceInfo::Kind;
  // The kind settles the family first: a touchpad called "Some Mouse" stays a trackpad, and a
  // tablet with "Mouse" in its name is still other. Within a family the name can only pick out the
  // Magic models.
  struct Case {
    Kind kind;
    const char* name;
    Type type;
  } cases[] = {
      {Kind::tablet, "Wacom Intuos Pro M Pen Mouse", Type::other},
      {Kind::touchscreen, "ELAN Touchscreen", Type::other},
      {Kind::pointingStick, "TPPS/2 IBM TrackPoint", Type::other},
      {Kind::touchpad, "SynPS/2 Synaptics TouchPad", Type::builtInTrackpad},
      {Kind::touchpad, "Apple Inc. Magic Trackpad", Type::magicTrackpad},
      {Kind::touchpad, "Some Mouse", Type::builtInTrackpad},
      {Kind::mouse, "Logitech M705", Type::externalMouse},
      {Kind::mouse, "Magic Mouse", Type::magicMouse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Vendor, product and transport are the same in every row, so only the kind and the name can
    // account for the different types.
    HidDeviceInfo info = hid("k", 0x046D, 1, QString("USB"), std::nullopt, QString::fromUtf8(c.name));
    info.kind = c.kind;
    const PointingDevice device = DeviceManager::parsePointingDevice(info);
    EXPECT_EQ(device.deviceType, c.type);
    EXPECT_EQ(device.name, QString::fromUtf8(c.name));
  }
}

// The id joins vendor, product, transport and serial with dashes, the numbers in decimal, and uses
// the name where no serial was reported. Row b shows it: vendor 0x9999 is written 39321, the
// missing transport becomes USB and the made-up name ends the id. Two identical mice without a
// serial therefore share one id.
TEST(DeviceManagerParseTest, FallbacksNamesAndIds) {
  struct Case {
    HidDeviceInfo info;
    const char* id;
    const char* name;
    const char* manufacturer;
    Type type;
    const char* transport;
  };
  // An empty serial is kept, so the id in row c ends in a bare dash instead of the name, while the
  // empty maker in row f is replaced like a missing one. In row d the reported maker "Logi" wins
  // over the "Logitech" that vendor 0x046D gives in row a.
  const Case cases[] = {
      {hid("a", 1133, 617, QString("USB"), std::nullopt, std::nullopt), "1133-617-USB-Logitech Mouse",
       "Logitech Mouse", "Logitech", Type::externalMouse, "USB"},
      {hid("b", 0x9999, 2, std::nullopt, std::nullopt, std::nullopt), "39321-2-USB-Pointing Device Mouse",
       "Pointing Device Mouse", "Pointing Device", Type::externalMouse, "USB"},
      {hid("c", 0x046D, 0xC52B, QString("USB"), QString(""), QString("USB Receiver")), "1133-50475-USB-",
       "USB Receiver", "Logitech", Type::externalMouse, "USB"},
      {hid("d", 0x046D, 0xB023, QString("Bluetooth"), QString("AB:CD"), QString("MX Master 3"),
           QString("Logi")),
       "1133-45091-Bluetooth-AB:CD", "MX Master 3", "Logi", Type::externalMouse, "Bluetooth"},
      {hid("e", 0x05AC, 0x0300, QString("SPI"), std::nullopt, std::nullopt),
       "1452-768-SPI-Apple Built-in Trackpad", "Apple Built-in Trackpad", "Apple Inc.", Type::builtInTrackpad,
       "SPI"},
      {hid("f", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, QString("")),
       "0-0-USB-Pointing Device Mouse", "Pointing Device Mouse", "Pointing Device", Type::externalMouse,
       "USB"},
      {hid("g", 0x045E, 1, QString("USB"), std::nullopt, std::nullopt), "1118-1-USB-Microsoft Mouse",
       "Microsoft Mouse", "Microsoft", Type::externalMouse, "USB"},
      {hid("h", 0x1038, 1, QString("USB"), std::nullopt, std::nullopt), "4152-1-USB-SteelSeries Mouse",
       "SteelSeries Mouse", "SteelSeries", Type::externalMouse, "USB"},
      {hid("i", 0x1B1C, 1, QString("USB"), std::nullopt, std::nullopt), "6940-1-USB-Corsair Mouse",
       "Corsair Mouse", "Corsair", Type::externalMouse, "USB"},
      {hid("j", 0x05AC, 0x0265, QString("Bluetooth"), std::nullopt, QString("Magic Trackpad")),
       "1452-613-Bluetooth-Magic Trackpad", "Magic Trackpad", "Apple Inc.", Type::magicTrackpad, "Bluetooth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info.key.toStdString());
    const PointingDevice d = DeviceManager::parsePointingDevice(c.info);
    EXPECT_EQ(d.id, c.id);
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.manufacturer, c.manufacturer);
    EXPECT_EQ(d.deviceType, c.type);
    EXPECT_EQ(d.transport, c.transport);
    EXPECT_TRUE(d.isConnected);
    EXPECT_EQ(d.serialNumber, c.info.serialNumber);
    // Ids that were not reported read as 0, which is also how they appear in the id of row f.
    EXPECT_EQ(d.vendorID, c.info.vendorId.value_or(0));
    EXPECT_EQ(d.productID, c.info.productId.value_or(0));
  }
  // The second argument leaves no trace in these two names, whereas an unnamed external mouse gets
  // its maker in front, as in "Corsair Mouse".
  EXPECT_EQ(DeviceManager::nameForType(Type::other, "X"), "Pointing Device");
  EXPECT_EQ(DeviceManager::nameForType(Type::magicMouse, "X"), "Magic Mouse");
}

class DeviceManagerTest : public ::testing::Test {
 public:
  SimPlatform sim;
  // Refers into sim, so it has to be declared after it: members are initialised in the order they
  // are declared.
  SimHidDevices& devices = sim.simHidDevices();
  // mouseA and mouseB differ only in their key. Both parse to the id 1133-49271-USB-M105, which
  // lets one of them play a second interface or a replug of the other.
  const HidDeviceInfo mouseA = hid("event3", 0x046D, 0xC077, QString("USB"), std::nullopt, QString("M105"));
  const HidDeviceInfo mouseB = hid("event7", 0x046D, 0xC077, QString("USB"), std::nullopt, QString("M105"));
  const HidDeviceInfo pad =
      hid("event5", 0x04F3, 0x3140, QString("I2C"), std::nullopt, QString("ELAN Touchpad"));
};

TEST_F(DeviceManagerTest, StartListsPresentDevicesOncePerId) {
  devices.plug(mouseA);
  devices.plug(mouseB);  // a second interface, or an identical mouse without serial
  devices.plug(pad);
  // Devices already present are read during construction, so no scheduler turn is needed here. The
  // three records give two entries, in the order they were plugged.
  DeviceManager manager(&devices, sim.mainScheduler());
  ASSERT_EQ(manager.connectedDevices().size(), 2);
  EXPECT_EQ(manager.connectedDevices()[0].id, "1133-49271-USB-M105");
  EXPECT_EQ(manager.connectedDevices()[1].deviceType, Type::builtInTrackpad);

  // Rebuilding with the same devices tells nobody.
  testing::SignalCounter spy(&manager, &DeviceManager::connectedDevicesChanged);
  manager.refreshConnectedDevices();
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(DeviceManagerTest, UnplugAndReplugKeepOneRecordInPlace) {
  devices.plug(mouseA);
  DeviceManager manager(&devices, sim.mainScheduler());
  // Attached after construction, so the first listing is not counted and each count below belongs
  // to one change.
  testing::SignalCounter spy(&manager, &DeviceManager::connectedDevicesChanged);
  devices.plug(pad);
  EXPECT_EQ(manager.connectedDevices().size(), 1) << "applied on a later main-loop turn";
  sim.runDue();
  ASSERT_EQ(manager.connectedDevices().size(), 2);
  EXPECT_EQ(spy.count(), 1);

  // The service names the device by its key, event3. The entry stays in the list and is only
  // marked as not connected, so the touchpad keeps index 1.
  devices.unplug(mouseA.key);
  sim.runDue();
  ASSERT_EQ(manager.connectedDevices().size(), 2);
  EXPECT_FALSE(manager.connectedDevices()[0].isConnected);
  EXPECT_TRUE(manager.connectedDevices()[1].isConnected);
  EXPECT_EQ(spy.count(), 2);

  devices.plug(mouseB);  // plugged back in under a new key: same id
  sim.runDue();
  ASSERT_EQ(manager.connectedDevices().size(), 2);
  EXPECT_EQ(manager.connectedDevices()[0].id, "1133-49271-USB-M105");
  EXPECT_TRUE(manager.connectedDevices()[0].isConnected);
  EXPECT_EQ(spy.count(), 3);

  // A removal of a device never listed changes nothing.
  devices.plug(hid("x", 1, 2, QString("USB"), QString("S"), QString("Other")));
  // Both changes are still waiting when runDue is called. The outcome is a third entry that is
  // already marked as not connected, hence the size of 3.
  devices.unplug("x");
  sim.runDue();
  ASSERT_EQ(manager.connectedDevices().size(), 3);
  EXPECT_FALSE(manager.connectedDevices()[2].isConnected);
}

TEST_F(DeviceManagerTest, AnEventsSourceNamesTheConnectedDeviceByTheSystemsInputNumber) {
  const HidDeviceInfo naga = hid("input12", 0x1532, 0x0040, QString("USB"), std::nullopt, QString("Naga"));
  devices.plug(naga);
  DeviceManager manager(&devices, sim.mainScheduler());
  // The number 12 finds the device whose key is "input12". An empty result means that no connected
  // device has that number.
  EXPECT_EQ(manager.deviceIdForSource(12), manager.connectedDevices()[0].id);
  EXPECT_FALSE(manager.deviceIdForSource(13));  // a keyboard, or nothing
  devices.plug(hid("input14", 0x046D, 0xC077, QString("USB"), QString("S1"), QString("M105")));
  sim.runDue();
  // The serial S1 takes the place of the name at the end of the id.
  EXPECT_EQ(manager.deviceIdForSource(14), "1133-49271-USB-S1");
  devices.unplug("input12");
  sim.runDue();
  EXPECT_FALSE(manager.deviceIdForSource(12));  // unplugged: its keys no longer name it
}

TEST_F(DeviceManagerTest, WithoutADeviceServiceTheListStaysEmpty) {
  // A null device service is allowed: construction and a refresh both go through and leave the
  // list empty.
  DeviceManager manager(nullptr, sim.mainScheduler());
  manager.refreshConnectedDevices();
  EXPECT_TRUE(manager.connectedDevices().isEmpty());
}

TEST(DeviceManagerSystemTest, ListsWhatSysfsShowsOnThisMachine) {
  SimPlatform sim;
  SysfsHidDevices sysfs;
  DeviceManager manager(&sysfs, sim.mainScheduler());
  QList<QString> expected;
  for (const HidDeviceInfo& info : sysfs.pointingDevices()) {
    // What is plugged in differs between machines, so the expected ids come from the same service
    // instead of being written down. An id that repeats is kept at its first place only, the rule
    // the manager follows too, and a machine without pointing devices gives two empty lists.
    const QString id = DeviceManager::parsePointingDevice(info).id;
    if (!expected.contains(id)) expected.append(id);
  }
  QList<QString> listed;
  for (const PointingDevice& d : manager.connectedDevices()) {
    listed.append(d.id);
    EXPECT_TRUE(d.isConnected);
    EXPECT_FALSE(d.name.isEmpty());
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace corvane
