/*
 * Lists input devices found in sysfs and reports those that come or go. pointingDevices() walks
 * the class directory and has readDevice() turn each entry into a description or reject it; the
 * kind comes from udev first and from the capability bitmaps otherwise. rescan() compares a fresh
 * list with known_ and emits the differences. The constructor fills known_ without signals, then
 * has a watcher on the device directory call rescan().
 */
#include "platform/linux/SysfsHidDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <libudev.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace corvane {

namespace {

// A file that cannot be opened reads as empty, so callers treat missing and empty attributes
// alike.
QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).trimmed();
}

// Takes hex digits without a prefix, 0003 giving 3. Empty text fails the conversion and yields
// nothing.
std::optional<int> readHex(const QString& path) {
  bool ok = false;
  const int value = readText(path).toInt(&ok, 16);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// A capability bitmap as sysfs writes it: words of the kernel's long, most
// significant first, separated by spaces.
bool hasBit(const QString& bitmap, int bit) {
  const QStringList words = bitmap.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  constexpr int kWordBits = int(sizeof(unsigned long) * CHAR_BIT);
  // Counts words from the end. With 64-bit words, bit 0x145 (325) is bit 5 of the word at index 5,
  // the sixth from the right. A bitmap with fewer words has the bit clear.
  const int index = bit / kWordBits;
  if (index >= words.size()) return false;
  bool ok = false;
  const unsigned long long word = words[words.size() - 1 - index].toULongLong(&ok, 16);
  return ok && (word >> (bit % kWordBits)) & 1ULL;
}

// Kernel constants (linux/input-event-codes.h, linux/input.h).
constexpr int kRelX = 0x00, kRelY = 0x01;
constexpr int kAbsX = 0x00, kAbsY = 0x01;
constexpr int kBtnToolPen = 0x140, kBtnToolFinger = 0x145;
constexpr int kPropPointer = 0x00, kPropDirect = 0x01;

// The USB device above an interface names its maker.
std::optional<QString> manufacturerAbove(const QString& inputDir) {
  // Class entries in sysfs are symbolic links; the canonical path lies in the real device tree,
  // where cutting off the last part climbs to the parent. A path that does not exist comes back
  // empty and ends the loop.
  QString dir = QFileInfo(inputDir).canonicalFilePath();
  for (int depth = 0; depth < 8 && !dir.isEmpty() && dir != QLatin1String("/"); ++depth) {
    if (QFileInfo::exists(dir + QStringLiteral("/idVendor"))) {
      // The first directory with an idVendor ends the search even if it names no maker, so a hub
      // further up is not taken for it.
      const QString maker = readText(dir + QStringLiteral("/manufacturer"));
      return maker.isEmpty() ? std::nullopt : std::optional<QString>(maker);
    }
    dir = QFileInfo(dir).path();
  }
  return std::nullopt;
}

// What udev's input_id says the device is, from the properties of its event node (or of the
// device itself); absent when udev knows nothing about it.
std::optional<HidDeviceInfo::Kind> udevKind(const QString& inputDir) {
  udev* context = udev_new();
  if (!context) return std::nullopt;
  std::optional<HidDeviceInfo::Kind> kind;
  // The event nodes are asked before the device itself, and the first to give a kind ends the
  // search.
  QStringList paths;
  for (const QString& child : QDir(inputDir).entryList({QStringLiteral("event*")}, QDir::Dirs | QDir::NoDotAndDotDot))
    paths << inputDir + QLatin1Char('/') + child;
  paths << inputDir;
  for (const QString& path : paths) {
    udev_device* device = udev_device_new_from_syspath(context, QFile::encodeName(path).constData());
    if (!device) continue;
    auto flag = [&](const char* name) {
      // The string belongs to the udev device, so it has to be compared before the unref below.
      const char* value = udev_device_get_property_value(device, name);
      return value && std::strcmp(value, "1") == 0;
    };
    // A pen or a touchscreen may also claim to be a mouse: what it is first.
    if (flag("ID_INPUT_TABLET"))
      kind = HidDeviceInfo::Kind::tablet;
    else if (flag("ID_INPUT_TOUCHSCREEN"))
      kind = HidDeviceInfo::Kind::touchscreen;
    else if (flag("ID_INPUT_TOUCHPAD"))
      kind = HidDeviceInfo::Kind::touchpad;
    else if (flag("ID_INPUT_POINTINGSTICK"))
      kind = HidDeviceInfo::Kind::pointingStick;
    else if (flag("ID_INPUT_MOUSE"))
      kind = HidDeviceInfo::Kind::mouse;
    udev_device_unref(device);
    if (kind) break;
  }
  udev_unref(context);
  return kind;
}

}  // namespace

std::optional<QString> SysfsHidDevices::transportName(int busType) {
  switch (busType) {
    case 0x03:
      return QStringLiteral("USB");
    case 0x05:
      return QStringLiteral("Bluetooth");
    case 0x06:
      return QStringLiteral("Virtual");
    case 0x11:
      return QStringLiteral("Internal");  // i8042: the built-in PS/2 port
    case 0x18:
      return QStringLiteral("I2C");
    case 0x19:
      return QStringLiteral("Internal");  // host bus
    case 0x1C:
      return QStringLiteral("SPI");
    default:
      return std::nullopt;
  }
}

std::optional<HidDeviceInfo> SysfsHidDevices::readDevice(const QString& inputDir) {
  const QString caps = inputDir + QStringLiteral("/capabilities/");
  const QString props = readText(inputDir + QStringLiteral("/properties"));
  const QString rel = readText(caps + QStringLiteral("rel"));
  const QString abs = readText(caps + QStringLiteral("abs"));
  const QString key = readText(caps + QStringLiteral("key"));
  HidDeviceInfo info;
  // udev's classification first; the capabilities only where udev says nothing.
  if (const std::optional<HidDeviceInfo::Kind> kind = udevKind(inputDir)) {
    info.kind = *kind;
  } else if (hasBit(props, kPropDirect)) {
    // Tested ahead of the axes, so a direct-input device that udev does not classify is left out
    // whatever axes it reports.
    return std::nullopt;
  } else if (hasBit(rel, kRelX) && hasBit(rel, kRelY)) {
    info.kind = HidDeviceInfo::Kind::mouse;
  } else if (hasBit(abs, kAbsX) && hasBit(abs, kAbsY) && hasBit(key, kBtnToolFinger) &&
             !hasBit(key, kBtnToolPen)) {
    info.kind = HidDeviceInfo::Kind::touchpad;
  } else if (hasBit(abs, kAbsX) && hasBit(abs, kAbsY) && hasBit(key, kBtnToolPen)) {
    info.kind = HidDeviceInfo::Kind::tablet;
  } else if (hasBit(props, kPropPointer) && hasBit(abs, kAbsX) && hasBit(abs, kAbsY)) {
    // With absolute X and Y, only a device with neither a finger nor a pen tool gets this far.
    info.kind = HidDeviceInfo::Kind::pointer;
  } else {
    return std::nullopt;
  }
  // The directory name, such as input7, is what rescan() tells devices apart by.
  info.key = QFileInfo(inputDir).fileName();
  info.vendorId = readHex(inputDir + QStringLiteral("/id/vendor"));
  info.productId = readHex(inputDir + QStringLiteral("/id/product"));
  if (auto bus = readHex(inputDir + QStringLiteral("/id/bustype"))) info.transport = transportName(*bus);
  const QString serial = readText(inputDir + QStringLiteral("/uniq"));
  if (!serial.isEmpty()) info.serialNumber = serial;  // the kernel writes an empty uniq when there is none
  const QString name = readText(inputDir + QStringLiteral("/name"));
  if (!name.isEmpty()) info.product = name;
  info.manufacturer = manufacturerAbove(inputDir + QStringLiteral("/device"));
  return info;
}

SysfsHidDevices::SysfsHidDevices(QString classDir, QString devDir)
    : classDir_(std::move(classDir)), devDir_(std::move(devDir)), watcher_(new QFileSystemWatcher(this)) {
  known_ = pointingDevices();
  // Without this directory nothing is watched, and changes show only when rescan() is called.
  if (QFileInfo(devDir_).isDir()) watcher_->addPath(devDir_);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SysfsHidDevices::rescan);
}

QList<HidDeviceInfo> SysfsHidDevices::pointingDevices() const {
  QList<HidDeviceInfo> result;
  const QDir dir(classDir_);
  // Sorted by name as text, so input10 comes before input2.
  for (const QString& name :
       dir.entryList({QStringLiteral("input*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    if (auto device = readDevice(dir.filePath(name))) result.append(*device);
  return result;
}

void SysfsHidDevices::rescan() {
  const QList<HidDeviceInfo> now = pointingDevices();
  auto containsKey = [](const QList<HidDeviceInfo>& list, const QString& key) {
    return std::any_of(list.begin(), list.end(), [&](const HidDeviceInfo& d) { return d.key == key; });
  };
  const QList<HidDeviceInfo> before = known_;
  // Stored before the signals go out, so a slot that calls rescan() compares with the new list and
  // does not announce the same change twice.
  known_ = now;
  // Going from input3 and input5 to input5 and input8 reports input3 removed, then input8 added. A
  // key in both lists gives no signal, even if other details differ.
  for (const HidDeviceInfo& device : before)
    if (!containsKey(now, device.key)) emit deviceRemoved(device);
  for (const HidDeviceInfo& device : now)
    if (!containsKey(before, device.key)) emit deviceAdded(device);
}

}  // namespace corvane
