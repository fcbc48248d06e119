#pragma once
// Fake mice, keyboards and a fake /dev/uinput on a umockdev testbed: the
// evdev and uinput ioctls are answered by handlers, events are written into
// the fake devices, and what reaches the fake uinput is recorded. Include it
// before any Qt header (Qt's `signals` macro breaks GLib's headers).

#include <umockdev.h>

#include <linux/input.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::test {

struct FakeDeviceShape {
  std::string name = "Fake Mouse";
  bool mouse = true;      // ID_INPUT_MOUSE, relative axes and buttons
  bool keyboard = false;  // ID_INPUT_KEYBOARD and keys
  bool hiResWheel = true;
  int vendor = 0x046D, product = 0xC077;
  std::string usbParent;  // a shared USB parent makes two nodes one physical device
  // More udev properties of the event node, as "E: NAME=value" lines (a tablet's ID_INPUT_TABLET).
  std::string extraProperties;
  // The node is announced before it can be opened, as while udev is still applying its
  // permissions; setReadable opens it. Needs a test process that is not root.
  bool closedAtAdd = false;

  // A keyboard, no mouse.
  static FakeDeviceShape keyboardNamed(std::string name) {
    FakeDeviceShape shape;
    shape.name = std::move(name);
    shape.mouse = false;
    shape.keyboard = true;
    return shape;
  }
};

class FakeInputDevices {
 public:
  explicit FakeInputDevices(bool withUinput = true);
  ~FakeInputDevices();

  // Adds the device (inputN and its eventN node) and announces it; returns N.
  int add(const FakeDeviceShape& shape);
  // Removes it and announces the removal.
  void remove(int number);
  // Gives the node the mode that lets its owner read it, or takes it away.
  void setReadable(int number, bool readable);
  // Writes events and a SYN_REPORT into the device, as the kernel would deliver them.
  void send(int number, std::vector<input_event> events);

  bool isGrabbed(int number) const;
  // The uinput node (added once: umockdev cannot add a node twice), the devices
  // created through it and the events written to each, per device kind.
  void addUinput();
  std::vector<std::string> createdDevices() const;
  std::vector<input_event> pointerOutput() const;
  std::vector<input_event> keyboardOutput() const;
  void clearOutput();

  static input_event ev(uint16_t type, uint16_t code, int32_t value);

  // Called with each write to a device made through the uinput node, on umockdev's handler
  // thread, before the write returns. Set it before anything writes.
  std::function<void(const std::vector<input_event>&)> onOutput;

  struct Device;

 private:
  UMockdevTestbed* testbed_;
  UMockdevIoctlBase* uinput_ = nullptr;
  bool uinputAvailable_ = false;
  std::map<int, std::unique_ptr<Device>> devices_;
  int next_ = 10;

 public:
  // Written from umockdev's handler thread.
  mutable std::mutex mutex_;
  std::vector<std::string> created_;
  std::vector<input_event> pointerOut_, keyboardOut_;
  std::string pendingName_;
  int createdCount_ = 0;
};

}  // namespace corvane::test
