/*
 * Keeps the list of pointing devices and a map from system keys to device ids. A full listing
 * rebuilds both; after that, the added and removed signals update the map at once and post the
 * list change to the main scheduler, so the map can be briefly ahead of the list. Both routes use
 * parsePointingDevice(), which works out type, name and id from what the system reports. That id
 * joins the two structures, and the source lookups read only the map.
 */
#include "engine/DeviceManager.h"

#include "platform/MainScheduler.h"
#include "platform/Platform.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr int64_t kApple = 0x05AC;

}  // namespace

DeviceManager::DeviceManager(HidDevices* hid, MainScheduler& main, QObject* parent)
    : QObject(parent), hidManager_(hid), main_(main) {
  // Signals are connected before the first listing, so a device arriving in between is still
  // reported; one seen by both routes is merged by id. With a null service both calls return at
  // once and the list stays empty.
  setupHIDManager();
  refreshConnectedDevices();
}

DeviceManager::~DeviceManager() = default;

DeviceManager& DeviceManager::shared() {
  static DeviceManager manager(&Platform::current().hidDevices(), Platform::current().mainScheduler());
  return manager;
}

void DeviceManager::setupHIDManager() {
  if (!hidManager_) return;
  // The service already lists only mice, pointers and touch pads.
  connect(hidManager_, &HidDevices::deviceAdded, this, &DeviceManager::handleDeviceMatched);
  connect(hidManager_, &HidDevices::deviceRemoved, this, &DeviceManager::handleDeviceRemoved);
}

void DeviceManager::refreshConnectedDevices() {
  if (!hidManager_) return;
  QList<PointingDevice> devices;
  // The map and the list are built anew, so devices that were kept in the list as disconnected
  // drop out here.
  idsBySystemKey_.clear();
  // Several interfaces of one mouse share an id; the first one stands for all.
  for (const HidDeviceInfo& info : hidManager_->pointingDevices()) {
    PointingDevice device = parsePointingDevice(info);
    // Done before the duplicate check, so every interface's key leads to the shared id even though
    // only the first interface adds a list entry.
    idsBySystemKey_.insert(info.key, device.id);
    const bool listed = std::any_of(devices.begin(), devices.end(),
                                    [&](const PointingDevice& d) { return d.id == device.id; });
    if (!listed) devices.append(std::move(device));
  }
  setConnectedDevices(std::move(devices));
}

void DeviceManager::setConnectedDevices(QList<PointingDevice> devices) {
  // An unchanged list emits nothing, so repeated refreshes do not disturb the listeners.
  if (devices == connectedDevices_) return;
  connectedDevices_ = std::move(devices);
  emit connectedDevicesChanged();
}

qsizetype DeviceManager::indexOf(const QString& id) const {
  for (qsizetype i = 0; i < connectedDevices_.size(); ++i)
    if (connectedDevices_[i].id == id) return i;
  return -1;
}

std::optional<QString> DeviceManager::deviceIdForSource(uint64_t sourceDeviceId) const {
  // System keys have the form "input" plus a decimal number: source 7 is looked up as "input7".
  const auto it = idsBySystemKey_.constFind(QStringLiteral("input") + QString::number(sourceDeviceId));
  if (it == idsBySystemKey_.constEnd()) return std::nullopt;
  return *it;
}

std::vector<std::pair<uint64_t, QString>> DeviceManager::keySources() const {
  std::vector<std::pair<uint64_t, QString>> sources;
  const QLatin1String prefix("input");
  for (auto it = idsBySystemKey_.cbegin(); it != idsBySystemKey_.cend(); ++it) {
    if (!it.key().startsWith(prefix)) continue;
    bool ok = false;
    // The reverse of the key built in deviceIdForSource(): "input7" gives 7. A key with no digits,
    // trailing text or a number too large for 64 bits clears ok and is left out. Several sources
    // may carry the same id.
    const uint64_t number = QStringView(it.key()).mid(prefix.size()).toULongLong(&ok);
    if (ok) sources.emplace_back(number, it.value());
  }
  return sources;
}

void DeviceManager::handleDeviceMatched(const HidDeviceInfo& info) {
  PointingDevice device = parsePointingDevice(info);
  // Must come before the post below, which moves the device, and its id with it, into the job.
  idsBySystemKey_.insert(info.key, device.id);
  main_.post(
      [this, device = std::move(device)] {
        // The service also reports the devices that were present at start:
        // those are marked again, not added twice.
        const qsizetype index = indexOf(device.id);
        // The index is looked up inside the job because the list may change before it runs. A
        // known device only has its flag set again; its other fields stay as first read.
        if (index >= 0)
          connectedDevices_[index].isConnected = true;
        else
          connectedDevices_.append(device);
        emit connectedDevicesChanged();
      },
      this);
}

void DeviceManager::handleDeviceRemoved(const HidDeviceInfo& info) {
  // The id is computed again from the removal report, so it matches the listed device only if the
  // report carries the same vendor, product, transport and serial number or name as on arrival.
  const QString id = parsePointingDevice(info).id;
  idsBySystemKey_.remove(info.key);
  main_.post(
      [this, id] {
        const qsizetype index = indexOf(id);
        if (index < 0) return;
        // The entry stays in the list, marked as disconnected, and a later arrival with the same
        // id revives it. An unknown id changes nothing and emits nothing.
        connectedDevices_[index].isConnected = false;
        emit connectedDevicesChanged();
      },
      this);
}

// Used only when the device reports no manufacturer. An unlisted vendor, or the 0 that stands for
// a missing one, gets the neutral label.
QString DeviceManager::manufacturerForVendor(int64_t vendorID) {
  switch (vendorID) {
    case 0x045E:
      return QStringLiteral("Microsoft");
    case 0x046D:
      return QStringLiteral("Logitech");
    case kApple:
      return QStringLiteral("Apple Inc.");
    case 0x1038:
      return QStringLiteral("SteelSeries");
    case 0x1532:
      return QStringLiteral("Razer");
    case 0x1B1C:
      return QStringLiteral("Corsair");
    default:
      return QStringLiteral("Pointing Device");
  }
}

QString DeviceManager::nameForType(PointingDeviceType type, const QString& manufacturer) {
  switch (type) {
    case PointingDeviceType::builtInTrackpad:
      return QStringLiteral("Apple Built-in Trackpad");
    case PointingDeviceType::magicTrackpad:
      return QStringLiteral("Magic Trackpad");
    case PointingDeviceType::magicMouse:
      return QStringLiteral("Magic Mouse");
    case PointingDeviceType::externalMouse:
      // A nameless mouse from vendor 0x046D thus becomes "Logitech Mouse".
      return manufacturer + QStringLiteral(" Mouse");
    case PointingDeviceType::other:
      return QStringLiteral("Pointing Device");
  }
  return QStringLiteral("Pointing Device");
}

// The order of the tests decides, since the first match returns. Names are matched in lower case
// and anywhere in the text, and whatever matches nothing counts as an external mouse.
PointingDeviceType DeviceManager::classifyDevice(const QString& name, const QString& /*manufacturer*/,
                                                 int64_t vendorID, int64_t productID,
                                                 const QString& transport) {
  const QString n = name.toLower();
  const QString t = transport.toLower();
  auto nameHas = [&](const char* text) { return n.contains(QLatin1String(text)); };
  auto transportHas = [&](const char* text) { return t.contains(QLatin1String(text)); };

  if (nameHas("magic mouse")) return PointingDeviceType::magicMouse;
  // Catches these two products when the reported name lacks "magic mouse".
  if (vendorID == kApple && (productID == 0x0269 || productID == 0x030D))
    return PointingDeviceType::magicMouse;
  if (nameHas("magic trackpad")) return PointingDeviceType::magicTrackpad;
  if (vendorID == kApple) {
    // Must precede the name test below, which would call any Apple "trackpad" built in. "Office
    // Trackpad" over Bluetooth gives magicTrackpad; the same name over USB gives builtInTrackpad.
    if (transportHas("bluetooth") && nameHas("trackpad")) return PointingDeviceType::magicTrackpad;
    if (transportHas("spi") || transportHas("internal") || transportHas("i2c"))
      return PointingDeviceType::builtInTrackpad;
    if (nameHas("internal") || nameHas("touchpad") || nameHas("trackpad") || nameHas("bcm5974"))
      return PointingDeviceType::builtInTrackpad;
  }
  // Reached by other vendors' devices and by Apple ones that matched nothing above.
  if (nameHas("trackpad") || nameHas("touchpad")) return PointingDeviceType::builtInTrackpad;
  return PointingDeviceType::externalMouse;
}

PointingDeviceType DeviceManager::typeFor(HidDeviceInfo::Kind kind, PointingDeviceType byName) {
  // What the system says the device is decides: a pen, a touchscreen or a pointing stick is no
  // mouse whatever its name; the name tells one kind of mouse or touch pad from another.
  switch (kind) {
    case HidDeviceInfo::Kind::mouse:
    case HidDeviceInfo::Kind::pointer:
      return byName;  // a mouse, or a pointer told apart by its capabilities alone: the name tells which
    case HidDeviceInfo::Kind::touchpad:
      // Only the magicTrackpad verdict survives; any other, even a mouse, becomes a built-in
      // trackpad because the system has already said it is a touch pad.
      return byName == PointingDeviceType::magicTrackpad ? byName : PointingDeviceType::builtInTrackpad;
    case HidDeviceInfo::Kind::pointingStick:
    case HidDeviceInfo::Kind::tablet:
    case HidDeviceInfo::Kind::touchscreen:
      return PointingDeviceType::other;
  }
  return byName;
}

// The steps build on each other: the manufacturer feeds the type, the type feeds the fallback
// name, and the name may feed the id. Vendor 1133, product 5, no transport, no serial number and
// the name "Desk Mouse" give "1133-5-USB-Desk Mouse". Two identical mice without serial numbers
// therefore get the same id.
PointingDevice DeviceManager::parsePointingDevice(const HidDeviceInfo& info) {
  PointingDevice device;
  device.vendorID = info.vendorId.value_or(0);
  device.productID = info.productId.value_or(0);
  device.transport = info.transport.value_or(QStringLiteral("USB"));
  device.serialNumber = info.serialNumber;
  const QString product = info.product.value_or(QString());
  device.manufacturer = info.manufacturer.value_or(QString());
  if (device.manufacturer.isEmpty()) device.manufacturer = manufacturerForVendor(device.vendorID);
  // Classification uses the reported product text, not device.name, because the fallback name is
  // itself derived from the type.
  device.deviceType = typeFor(info.kind, classifyDevice(product, device.manufacturer, device.vendorID,
                                                         device.productID, device.transport));
  device.name = product.isEmpty() ? nameForType(device.deviceType, device.manufacturer) : product;
  // An empty serial number still counts as one, so two such devices share an id.
  device.id = QString::number(device.vendorID) + QLatin1Char('-') + QString::number(device.productID) +
              QLatin1Char('-') + device.transport + QLatin1Char('-') +
              (device.serialNumber ? *device.serialNumber : device.name);
  device.isConnected = true;
  return device;
}

}  // namespace corvane
