#pragma once
// Finds the mice and keyboards to read through udev, and reports their
// hot-plug. Our own virtual devices, touch pads, pointing sticks, tablets and
// joysticks are never listed: they are left to the desktop as they are.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct udev;
struct udev_device;
struct udev_monitor;

namespace corvane {

struct InputDeviceInfo {
  enum class Kind { pointer, keyboard };
  std::string devnode;  // /dev/input/eventN
  std::string syspath;  // of the event node
  std::string name;
  // N of the device's inputN, the identity the device list uses.
  uint64_t sourceId = 0;
  Kind kind = Kind::pointer;
  // The physical device (USB device or HID parent) this interface belongs to;
  // empty when unknown. A many-button mouse's keypad shares it with the mouse.
  std::string physicalDevice;
};

class InputDeviceDiscovery {
 public:
  InputDeviceDiscovery();
  ~InputDeviceDiscovery();
  InputDeviceDiscovery(const InputDeviceDiscovery&) = delete;
  InputDeviceDiscovery& operator=(const InputDeviceDiscovery&) = delete;

  bool isValid() const { return udev_ != nullptr; }
  // The devices present now.
  std::vector<InputDeviceInfo> present() const;
  // Poll this for hot-plug; -1 when there is no monitor.
  int monitorFd() const;
  struct Change {
    bool added = false;
    std::string syspath;
    std::optional<InputDeviceInfo> device;  // set for an added device to read
  };
  // One waiting hot-plug message.
  std::optional<Change> receive();

  // The description of one event node; absent when it is not read.
  static std::optional<InputDeviceInfo> describe(udev_device* device);

 private:
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
};

}  // namespace corvane
