/*
 * Tests how the Linux platform reads and changes system state: input devices, the autostart entry,
 * permission changes on device nodes, and what session, power and idle queries answer. The device
 * tests build a sysfs tree in a temporary folder, link its devices into a class folder and let
 * SysfsHidDevices read that; a change to the links shows up after a rescan. The autostart tests
 * write real desktop files and read them back. Permission changes are announced through the event
 * loop, so that test has to turn it before it counts.
 */
#include "platform/EventTapService.h"
#include "platform/InputIdle.h"
#include "platform/linux/DevicePermissionNotifications.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LogindPowerEvents.h"
#include "platform/linux/LogindSessionInfo.h"
#include "platform/linux/SysfsHidDevices.h"
#include "platform/linux/XdgLoginItems.h"
#include "support/FullDiskFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using namespace corvane;

namespace {

// Creates the folders above the file and replaces what the file held. A failed ASSERT here leaves
// just this helper; the test goes on, marked as failed.
void writeStateFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A device directory as sysfs lays it out: name, id/, capabilities/, properties, uniq.
void makeInput(const QString& dir, const QByteArray& name, const QByteArray& bus, const QByteArray& vendor,
               const QByteArray& product, const QByteArray& uniq, const QByteArray& rel,
               const QByteArray& abs, const QByteArray& key, const QByteArray& props) {
  writeStateFile(dir + "/name", name + "\n");
  writeStateFile(dir + "/id/bustype", bus + "\n");
  writeStateFile(dir + "/id/vendor", vendor + "\n");
  writeStateFile(dir + "/id/product", product + "\n");
  writeStateFile(dir + "/uniq", uniq + "\n");
  writeStateFile(dir + "/capabilities/rel", rel + "\n");
  writeStateFile(dir + "/capabilities/abs", abs + "\n");
  writeStateFile(dir + "/capabilities/key", key + "\n");
  writeStateFile(dir + "/properties", props + "\n");
}

// A fake sysfs: a USB mouse under a USB device that names its maker, an I2C
// touch pad, a keyboard and a touch screen.
class FakeSysfs {
 public:
  FakeSysfs() {
    const QString usb = root.filePath("devices/usb1/1-1");
    writeStateFile(usb + "/idVendor", "046d\n");
    writeStateFile(usb + "/manufacturer", "Logitech\n");
    const QString mouse = usb + "/1-1:1.0/0003:046D:C077.0001/input/input3";
    // The bitmaps are hex words with the highest first. In "1f0000 0 0 0 0" the first is word 4 of
    // 64 bits with bits 16 to 20 set, so 4 * 64 + 16 = 272 (0x110, BTN_LEFT) up to 276: five mouse
    // buttons. The 103 sets bits 0, 1 and 8: both axes and the wheel.
    makeInput(mouse, "Logitech USB Optical Mouse", "0003", "046d", "c077", "", "103", "0", "1f0000 0 0 0 0",
              "0");
    QDir().mkpath(mouse + "/device");
    link(mouse, "input3");
    // Finger tools (0x145) and touch (0x14a) in the second 64-bit word of the key bitmap.
    const QString pad = root.filePath("devices/i2c/input/input5");
    makeInput(pad, "ELAN0501:01 04F3:3060 Touchpad", "0018", "04f3", "3060", "", "0", "660800011000003",
              "e520 10000 0 0 0 0", "5");
    link(pad, "input5");
    // Without relative or absolute axes this one must not be listed as a pointing device.
    makeInput(root.filePath("devices/kbd/input7"), "AT Keyboard", "0011", "0001", "0001", "", "0", "0",
              "fffffffffffffffe", "0");
    link(root.filePath("devices/kbd/input7"), "input7");
    // Has the touch bit (5 * 64 + 10 = 330, 0x14a) but no finger tool, and property bit 1, which
    // marks direct input. So it must not be taken for a touch pad.
    makeInput(root.filePath("devices/ts/input9"), "Touchscreen", "0018", "1", "2", "", "0", "3",
              "400 0 0 0 0 0", "2");
    link(root.filePath("devices/ts/input9"), "input9");
  }
  void link(const QString& target, const QString& name) {
    QDir().mkpath(classDir());
    // The link's name is what becomes the device's key.
    QFile::link(target, classDir() + "/" + name);
  }
  QString classDir() const { return root.filePath("class/input"); }

  QTemporaryDir root;
};

}  // namespace

TEST(SysfsHidDevices, ReadsMiceAndTouchPadsWithTheirProperties) {
  FakeSysfs sys;
  // The second folder does not exist, and listing must do without it.
  SysfsHidDevices devices(sys.classDir(), sys.root.filePath("dev/input"));
  const auto list = devices.pointingDevices();
  ASSERT_EQ(list.size(), 2);

  const HidDeviceInfo& mouse = list[0];
  EXPECT_EQ(mouse.key, "input3");
  EXPECT_EQ(mouse.kind, HidDeviceInfo::Kind::mouse);
  EXPECT_EQ(mouse.vendorId, 0x046D);
  EXPECT_EQ(mouse.productId, 0xC077);
  EXPECT_EQ(mouse.transport, "USB");
  EXPECT_FALSE(mouse.serialNumber);  // empty uniq
  EXPECT_EQ(mouse.product, "Logitech USB Optical Mouse");
  // Comes from the USB device's folder, four levels above input3; the touch pad has no such file
  // above it.
  EXPECT_EQ(mouse.manufacturer, "Logitech");

  const HidDeviceInfo& pad = list[1];
  EXPECT_EQ(pad.kind, HidDeviceInfo::Kind::touchpad);
  EXPECT_EQ(pad.transport, "I2C");
  EXPECT_FALSE(pad.manufacturer);
}

TEST(SysfsHidDevices, RescanReportsPlugAndUnplug) {
  FakeSysfs sys;
  SysfsHidDevices devices(sys.classDir(), sys.root.filePath("dev/input"));
  std::vector<QString> added, removed;
  // Connected after construction. The devices already there are not reported by the first rescan,
  // so input12 alone counts as added.
  QObject::connect(&devices, &HidDevices::deviceAdded,
                   [&](const HidDeviceInfo& d) { added.push_back(d.key); });
  QObject::connect(&devices, &HidDevices::deviceRemoved,
                   [&](const HidDeviceInfo& d) { removed.push_back(d.key); });

  const QString bt = sys.root.filePath("devices/bt/input12");
  makeInput(bt, "MX Master 3", "0005", "046d", "b023", "d3:4f:11:22:33:44", "143", "0", "1f0000 0 0 0 0",
            "0");
  sys.link(bt, "input12");
  devices.rescan();
  QFile::remove(sys.classDir() + "/input3");
  devices.rescan();
  EXPECT_EQ(added, std::vector<QString>{"input12"});
  EXPECT_EQ(removed, std::vector<QString>{"input3"});
  EXPECT_EQ(SysfsHidDevices::readDevice(bt)->serialNumber, "d3:4f:11:22:33:44");
  EXPECT_EQ(SysfsHidDevices::readDevice(bt)->transport, "Bluetooth");
  EXPECT_FALSE(SysfsHidDevices::transportName(0x42));
}

TEST(SysfsHidDevices, ListsThisMachinesDevicesWithoutError) {
  SysfsHidDevices devices;
  for (const HidDeviceInfo& d : devices.pointingDevices()) EXPECT_FALSE(d.key.isEmpty());
}

TEST(XdgLoginItems, WritesAndRemovesTheAutostartEntry) {
  QTemporaryDir dir;
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  XdgLoginItems login("/opt/Cor vane/bin/corvane");
  EXPECT_EQ(login.entryPath(), dir.path() + "/autostart/com.corvane.Corvane.desktop");
  EXPECT_FALSE(login.isEnabled());
  EXPECT_EQ(login.setEnabled(true), std::nullopt);
  EXPECT_TRUE(login.isEnabled());
  QFile file(login.entryPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n"));
  EXPECT_TRUE(text.contains("\nExec=\"/opt/Cor vane/bin/corvane\"\n"));
  EXPECT_EQ(login.setEnabled(false), std::nullopt);
  EXPECT_FALSE(login.isEnabled());
  EXPECT_EQ(login.setEnabled(false), std::nullopt);  // already off
  // An unset variable was read as a null array and is unset again; an empty one is set back to
  // empty.
  if (previous.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", previous);

  // Two layers of escaping: a quote becomes \" for the Exec line, and that backslash is then
  // doubled for the desktop file, giving \\". A backslash thus ends up as four. The percent sign
  // is doubled because a single one starts a field code.
  EXPECT_EQ(XdgLoginItems::quoteExecArgument(R"(/a "b" $c `d` \e 5%)"),
            R"("/a \\"b\\" \\$c \\`d\\` \\\\e 5%%")");
  // A line break in the path would put a second Exec line into the entry, so it is refused and the
  // entry stays off.
  XdgLoginItems broken("/tmp/x\nExec=evil", dir.path());
  EXPECT_TRUE(broken.setEnabled(true).has_value());
  EXPECT_FALSE(broken.isEnabled());
}

TEST(DevicePermissionNotifications, ReportsModeChangesButNotANodeJustCreated) {
  QTemporaryDir dir;
  writeStateFile(dir.filePath("input/event0"), "");
  writeStateFile(dir.filePath("uinput"), "");
  DevicePermissionNotifications notifications(dir.filePath("input"), dir.filePath("uinput"), false);
  EXPECT_TRUE(notifications.isWatching());
  int changes = 0;
  QObject::connect(&notifications, &PermissionNotifications::accessMayHaveChanged, [&] { ++changes; });
  // Turns the event loop. With 0 it runs the full 300 ms, to show that nothing arrives; with a
  // count it returns once that many changes are in or 5 seconds have passed.
  auto settle = [&](int atLeast) {
    QDeadlineTimer deadline(atLeast ? 5000 : 300);  // inotify delivers through the event loop
    while (changes < atLeast || (!atLeast && !deadline.hasExpired())) {
      if (deadline.hasExpired()) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  };

  // A new node has its final permissions only when udev announces it.
  writeStateFile(dir.filePath("input/event1"), "");
  settle(0);
  EXPECT_EQ(changes, 0);

  QFile(dir.filePath("uinput")).setPermissions(QFile::ReadOwner);
  settle(1);
  EXPECT_EQ(changes, 1);
  QFile(dir.filePath("input/event0")).setPermissions(QFile::ReadOwner);
  // No loop turn lies between the two mode changes, so they are reported together and the count
  // goes from 1 to 2.
  QFile(dir.filePath("input/event1")).setPermissions(QFile::ReadOwner);
  settle(2);
  EXPECT_EQ(changes, 2) << "one notification for the changes of one turn";

  DevicePermissionNotifications nothing(dir.filePath("missing"), dir.filePath("missing/uinput"), false);
  EXPECT_FALSE(nothing.isWatching());
}

TEST(LinuxPlatform, SessionPowerAndIdleAnswerWithoutASystemBus) {
  LinuxPlatform platform;
  LogindPowerEvents power;  // connects when logind is there, else stays quiet
  (void)power.isConnected();
  if (auto session = LogindSessionInfo().currentSession()) (void)session->onConsole;
  EXPECT_TRUE(std::isinf(platform.inputIdle().secondsSinceLastEvent(EventType::mouseMoved)));
  EXPECT_FALSE(platform.eventTaps().probe());
  EXPECT_EQ(
      platform.eventTaps().createTap(EventTapLocation::hid, TapPlacement::headInsert, TapOptions::active,
                                     ~0ULL, [](EventType, InputEvent&) { return TapVerdict::pass; }),
      nullptr);
  EXPECT_EQ(&platform.loginItems(), &platform.loginItems());
}

TEST(XdgLoginItems, AFullDiskKeepsTheEntryAsItWas) {
  test::FullDiskFolder disk;
  XdgLoginItems first("/usr/bin/corvane", disk.path());
  ASSERT_EQ(first.setEnabled(true), std::nullopt);
  QFile written(first.entryPath());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray before = written.readAll();
  written.close();

  disk.fill();
  // Same folder, so the same entry file, with a text over 3000 letters long. The failed write must
  // not have cut or emptied what was there.
  XdgLoginItems moved("/opt/" + QString(3000, 'x') + "/corvane", disk.path());
  EXPECT_TRUE(moved.setEnabled(true).has_value());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), before);
}
