/*
 * Devices are found in two ways that share one filter: present() enumerates the event nodes that
 * exist now, and receive() takes hot-plug messages from a udev monitor. Both pass the udev device
 * to describe(), which either refuses it or returns a description made of copied strings. That
 * copying lets the callers drop their udev reference straight afterwards.
 */
#include "platform/linux/input/InputDeviceDiscovery.h"

#include "platform/linux/input/VirtualInputDevices.h"

#include <libudev.h>

#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

bool flag(udev_device* device, const char* property) {
  const char* value = udev_device_get_property_value(device, property);
  // A property that is missing or holds anything but "1" counts as not set.
  return value && std::strcmp(value, "1") == 0;
}

std::string text(const char* value) {
  // udev returns null for absent values, and a std::string must not be built from null.
  return value ? std::string(value) : std::string();
}

}  // namespace

InputDeviceDiscovery::InputDeviceDiscovery() : udev_(udev_new()) {
  if (!udev_) return;
  // The "udev" source delivers messages after the udev rules have run, so the ID_INPUT properties
  // that describe() reads are already set.
  monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
  if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) < 0 ||
                   udev_monitor_enable_receiving(monitor_) < 0)) {
    // Losing the monitor costs only hot-plug: udev_ stays, so present() still works while
    // monitorFd() gives -1.
    udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }
}

InputDeviceDiscovery::~InputDeviceDiscovery() {
  if (monitor_) udev_monitor_unref(monitor_);
  if (udev_) udev_unref(udev_);
}

int InputDeviceDiscovery::monitorFd() const {
  return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
}

std::optional<InputDeviceInfo> InputDeviceDiscovery::describe(udev_device* device) {
  const char* sysname = udev_device_get_sysname(device);
  const char* devnode = udev_device_get_devnode(device);
  if (!sysname || std::strncmp(sysname, "event", 5) != 0 || !devnode) return std::nullopt;
  // The parent belongs to the child device and must not be unreferenced here; the same goes for
  // the USB and HID parents below.
  udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr);
  if (!input) return std::nullopt;
  InputDeviceInfo info;
  info.name = text(udev_device_get_sysattr_value(input, "name"));
  if (VirtualInputDevices::isOwnName(info.name.c_str())) return std::nullopt;  // every event would loop
  const bool mouse = flag(device, "ID_INPUT_MOUSE");
  const bool keyboard = flag(device, "ID_INPUT_KEYBOARD");
  // Checked before the mouse and keyboard flags decide, so a device marked both mouse and touch
  // pad is refused.
  if (flag(device, "ID_INPUT_TOUCHPAD") || flag(device, "ID_INPUT_POINTINGSTICK") ||
      flag(device, "ID_INPUT_TABLET") || flag(device, "ID_INPUT_JOYSTICK") || flag(device, "ID_INPUT_TOUCHSCREEN"))
    return std::nullopt;
  if (!mouse && !keyboard) return std::nullopt;
  // A device marked as both counts as a pointer.
  info.kind = mouse ? InputDeviceInfo::Kind::pointer : InputDeviceInfo::Kind::keyboard;
  info.devnode = devnode;
  info.syspath = text(udev_device_get_syspath(device));
  const char* inputName = udev_device_get_sysname(input);
  if (!inputName || std::strncmp(inputName, "input", 5) != 0) return std::nullopt;
  // Skips the five letters of "input": "input12" gives 12.
  info.sourceId = std::strtoull(inputName + 5, nullptr, 10);
  // The USB device is tried first because it sits above all its interfaces, whereas each interface
  // has a HID parent of its own.
  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(input, "usb", "usb_device"))
    info.physicalDevice = text(udev_device_get_syspath(usb));
  else if (udev_device* hid = udev_device_get_parent_with_subsystem_devtype(input, "hid", nullptr))
    info.physicalDevice = text(udev_device_get_syspath(hid));
  return info;
}

std::vector<InputDeviceInfo> InputDeviceDiscovery::present() const {
  std::vector<InputDeviceInfo> devices;
  if (!udev_) return devices;
  udev_enumerate* enumerate = udev_enumerate_new(udev_);
  if (!enumerate) return devices;
  udev_enumerate_add_match_subsystem(enumerate, "input");
  udev_enumerate_add_match_sysname(enumerate, "event*");
  udev_enumerate_scan_devices(enumerate);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
    // This reference is ours, and it is dropped at the end of the pass whether or not the device
    // was listed.
    udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
    if (!device) continue;
    if (auto info = describe(device)) devices.push_back(std::move(*info));
    udev_device_unref(device);
  }
  udev_enumerate_unref(enumerate);
  return devices;
}

std::optional<InputDeviceDiscovery::Change> InputDeviceDiscovery::receive() {
  if (!monitor_) return std::nullopt;
  udev_device* device = udev_monitor_receive_device(monitor_);
  // Null means that no message could be taken.
  if (!device) return std::nullopt;
  Change change;
  const char* action = udev_device_get_action(device);
  change.syspath = text(udev_device_get_syspath(device));
  if (action && std::strcmp(action, "remove") == 0) {
    change.added = false;
  } else if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0)) {
    change.added = true;
    // A "change" is reported like an "add", so a caller can be told of a device it already knows.
    // The description stays empty when describe() refuses the device.
    change.device = describe(device);
  }
  udev_device_unref(device);
  return change;
}

}  // namespace corvane
