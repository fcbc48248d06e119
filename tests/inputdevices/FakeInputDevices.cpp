/*
 * Plays evdev mice and keyboards and the uinput node on a umockdev testbed, so that code under
 * test makes its usual ioctls, reads and writes without hardware. On the way in, a shape becomes
 * sysfs attributes and a device node, evdevIoctl answers what is asked of that node, and send
 * writes event frames to it. On the way out, uinputIoctl acts out the creation of virtual devices,
 * and uinputWrite files what is written to them as pointer or keyboard output and hands it to
 * onOutput. A lock in each device guards its grab, another the created names and the output. The
 * device map has no lock, so adding, removing, sending and grab queries belong on one thread.
 */
#include "FakeInputDevices.h"

#include "support/EvdevEvent.h"

#include <linux/uinput.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace corvane::test {

namespace {

// The width of one word in the bitmap text: 64 where unsigned long has 8 bytes.
constexpr int kLongBits = int(sizeof(unsigned long) * 8);

// A capability bitmap as sysfs writes it.
std::string bitmap(const std::vector<int>& bits) {
  int top = 0;
  for (int b : bits) top = std::max(top, b);
  // Sized by the highest bit; an empty list still gives one word, written as "0".
  std::vector<unsigned long> words(size_t(top / kLongBits + 1), 0);
  // REL_X, REL_Y, REL_HWHEEL and REL_WHEEL are bits 0, 1, 6 and 8, which make 143 in hex. BTN_LEFT
  // is 272, so it lands in word 4, bit 16, with 64-bit words.
  for (int b : bits) words[size_t(b / kLongBits)] |= 1ul << (b % kLongBits);
  std::string text;
  // The highest word comes first and words are not padded: the eight mouse buttons alone read
  // "ff0000 0 0 0 0" with 64-bit words.
  for (size_t i = words.size(); i-- > 0;) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", words[i]);
    if (!text.empty()) text += ' ';
    text += buf;
  }
  return text;
}

// Sets a bit in the byte order of an EVIOCGBIT answer: BTN_LEFT, 272, is bit 0 of byte 34. Bits
// beyond the buffer are dropped, because the client chooses its size and may ask for fewer than
// the device has.
void setBit(std::vector<uint8_t>& bytes, int bit) {
  if (size_t(bit / 8) < bytes.size()) bytes[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
}

}  // namespace

// The ioctl handler holds a raw pointer to this, so it must keep its address and outlive the
// handler's attachment. Everything but `grabbed` is filled in before the handler is attached and
// only read by it afterwards; `grabbed` changes with the client's requests and needs the mutex.
struct FakeInputDevices::Device {
  FakeDeviceShape shape;
  int number = 0;
  std::string inputSyspath, eventSyspath, devnode;
  UMockdevIoctlBase* handler = nullptr;
  std::vector<int> evBits, relBits, keyBits;
  std::mutex mutex;
  bool grabbed = false;
};

namespace {

// Ends the client's call: `result` is what the call returns and `error` its errno. Each handler
// path that returns TRUE must come through here once, or the client stays blocked in its call.
void complete(UMockdevIoctlClient* client, long result, int error = 0) {
  umockdev_ioctl_client_complete(client, result, error);
}

// Writes `bytes` into the buffer the client's pointer argument names.
bool reply(UMockdevIoctlClient* client, const void* bytes, size_t size, size_t capacity) {
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  GError* error = nullptr;
  // The argument is itself a pointer in the client; resolving it gives access to the `capacity`
  // bytes it points to.
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, capacity, &error);
  if (!data) {
    g_clear_error(&error);
    complete(client, -1, EFAULT);
    // True means the request was dealt with, even when the answer was an error.
    return true;
  }
  // The rest of the buffer is cleared, so a client with a larger buffer reads zeros after the
  // answer. A longer answer is cut at the capacity, a name then losing its terminator.
  std::memset(data->data, 0, capacity);
  std::memcpy(data->data, bytes, std::min(size, capacity));
  complete(client, long(std::min(size, capacity)));
  return true;
}

// Answers as the kernel's evdev node would for the device in `user`. Requests whose size is the
// client's choice are told apart by their number alone, since the full request code changes with
// the buffer length.
gboolean evdevIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user) {
  auto* device = static_cast<FakeInputDevices::Device*>(user);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  const unsigned type = _IOC_TYPE(request), nr = _IOC_NR(request), size = _IOC_SIZE(request);
  if (type != 'E') return FALSE;
  if (request == EVIOCGRAB) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // EVIOCGRAB carries its flag in the argument itself, not behind a pointer, so it is read
    // without resolving.
    const long wanted = long(*reinterpret_cast<unsigned long*>(arg->data));
    std::lock_guard lock(device->mutex);
    // The grab is kept per device, not per client: a second grab fails with EBUSY whoever asks,
    // and a release without a grab fails with EINVAL.
    if (wanted && device->grabbed) {
      complete(client, -1, EBUSY);
    } else if (!wanted && !device->grabbed) {
      complete(client, -1, EINVAL);
    } else {
      device->grabbed = wanted != 0;
      complete(client, 0);
    }
    return TRUE;
  }
  // Accepted without effect: events reach the client with the times they had when given to send.
  if (nr == _IOC_NR(EVIOCSCLOCKID)) {
    complete(client, 0);
    return TRUE;
  }
  if (nr == _IOC_NR(EVIOCGVERSION)) {
    const int version = EV_VERSION;
    return reply(client, &version, sizeof version, size);
  }
  if (nr == _IOC_NR(EVIOCGID)) {
    input_id id{};
    id.bustype = BUS_USB;
    id.vendor = uint16_t(device->shape.vendor);
    id.product = uint16_t(device->shape.product);
    return reply(client, &id, sizeof id, size);
  }
  if (nr == 0x06) {  // EVIOCGNAME
    return reply(client, device->shape.name.c_str(), device->shape.name.size() + 1, size);
  }
  if (nr == 0x07 || nr == 0x08) {  // EVIOCGPHYS, EVIOCGUNIQ
    // ENOENT is how evdev says that a device has no such string; libevdev takes it as absent, not
    // as a failure.
    complete(client, -1, ENOENT);
    return TRUE;
  }
  if (nr >= 0x20 && nr < 0x20 + EV_CNT) {  // EVIOCGBIT(type)
    const unsigned evType = nr - 0x20;
    std::vector<uint8_t> bytes(size, 0);
    // Type 0 asks which event types exist. A type without a list here, such as EV_MSC, gets an
    // empty bitmap although evBits announces it.
    const std::vector<int>* bits = evType == 0 ? &device->evBits
                                   : evType == EV_REL ? &device->relBits
                                   : evType == EV_KEY ? &device->keyBits
                                                      : nullptr;
    if (bits)
      for (int b : *bits) setBit(bytes, b);
    return reply(client, bytes.data(), bytes.size(), size);
  }
  // Must come after the specific queries above, which are reads too. Zeros tell the client that no
  // key is down when it opens the device.
  if (_IOC_DIR(request) & _IOC_READ) {
    // Properties, key, LED, switch and absolute states: all empty.
    std::vector<uint8_t> zeros(size, 0);
    return reply(client, zeros.data(), zeros.size(), size);
  }
  complete(client, -1, EINVAL);
  return TRUE;
}

gboolean uinputIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user) {
  auto* fake = static_cast<FakeInputDevices*>(user);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  if (request == UI_GET_VERSION) {
    // Version 5 of the uinput protocol is the one that brought UI_DEV_SETUP, handled below.
    const unsigned version = 5;
    GError* error = nullptr;
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof version, &error);
    if (data) std::memcpy(data->data, &version, sizeof version);
    g_clear_error(&error);
    complete(client, 0);  // the version goes in the argument, the result is 0
    return TRUE;
  }
  if (request == UI_DEV_SETUP) {
    GError* error = nullptr;
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(uinput_setup), &error);
    g_clear_error(&error);
    if (data) {
      uinput_setup setup;
      std::memcpy(&setup, data->data, sizeof setup);
      std::lock_guard lock(fake->mutex_);
      // There is one pending name for all clients, so a device must be created before the next one
      // is set up; otherwise both are recorded under the later name.
      fake->pendingName_ = setup.name;
    }
    complete(client, 0);
    return TRUE;
  }
  if (request == UI_DEV_CREATE) {
    std::lock_guard lock(fake->mutex_);
    fake->created_.push_back(fake->pendingName_);
    ++fake->createdCount_;
    complete(client, 0);
    return TRUE;
  }
  if (_IOC_TYPE(request) == 'U' && _IOC_NR(request) == _IOC_NR(UI_GET_SYSNAME(0))) {
    int n;
    {
      std::lock_guard lock(fake->mutex_);
      // Names the device created last, whichever descriptor asks: after the first creation this is
      // input901. A client must therefore ask before another device is created.
      n = 900 + fake->createdCount_;
    }
    const std::string name = "input" + std::to_string(n);
    return reply(client, name.c_str(), name.size() + 1, _IOC_SIZE(request));
  }
  complete(client, 0);  // UI_SET_*BIT, UI_DEV_DESTROY and the rest
  return TRUE;
}

gboolean uinputWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user) {
  auto* fake = static_cast<FakeInputDevices*>(user);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  const size_t count = size_t(arg->data_len) / sizeof(input_event);
  std::vector<input_event> events(count);
  std::memcpy(events.data(), arg->data, count * sizeof(input_event));
  // One write is one device's: a frame of buttons or motion is the pointer's.
  bool pointer = false;
  // BTN_SIDE, 275, lies between BTN_MISC and KEY_OK and makes the write the pointer's; KEY_C, 46,
  // leaves it the keyboard's. So does a write holding nothing but EV_SYN.
  for (const input_event& e : events)
    if (e.type == EV_REL || (e.type == EV_KEY && e.code >= BTN_MISC && e.code < KEY_OK)) pointer = true;
  {
    // Released before onOutput runs, so the callback may call pointerOutput or keyboardOutput,
    // which take the same lock, and finds these events already there.
    std::lock_guard lock(fake->mutex_);
    auto& out = pointer ? fake->pointerOut_ : fake->keyboardOut_;
    out.insert(out.end(), events.begin(), events.end());
  }
  // Before the write returns, as a kernel hands the frame on before the writer goes on.
  if (fake->onOutput) fake->onOutput(events);
  complete(client, arg->data_len);
  return TRUE;
}

}  // namespace

input_event FakeInputDevices::ev(uint16_t type, uint16_t code, int32_t value) {
  return test::ev(type, code, value);
}

FakeInputDevices::FakeInputDevices(bool withUinput) : testbed_(umockdev_testbed_new()) {
  if (withUinput) addUinput();
}

// Handlers are detached before they are released, since they point into the devices and this
// object. The testbed goes last because the detaching needs it.
FakeInputDevices::~FakeInputDevices() {
  for (auto& [n, device] : devices_) {
    umockdev_testbed_detach_ioctl(testbed_, device->devnode.c_str(), nullptr);
    g_object_unref(device->handler);
  }
  if (uinput_) {
    umockdev_testbed_detach_ioctl(testbed_, "/dev/uinput", nullptr);
    g_object_unref(uinput_);
  }
  g_object_unref(testbed_);
}

void FakeInputDevices::addUinput() {
  // A second call must not replace uinput_, which the destructor detaches and releases once.
  if (uinputAvailable_) return;
  uinputAvailable_ = true;
  GError* failure = nullptr;
  if (!umockdev_testbed_add_from_string(
          testbed_,
          "P: /devices/virtual/misc/uinput\nN: uinput\nE: DEVNAME=/dev/uinput\nE: SUBSYSTEM=misc\nA: dev=10:223\n",
          &failure))
    throw std::runtime_error(failure->message);
  uinput_ = umockdev_ioctl_base_new();
  // Both callbacks get `this`, so the object must stay where it is while they are attached. They
  // are connected before attaching, so that no request finds the handler without them.
  g_signal_connect(uinput_, "handle-ioctl", G_CALLBACK(uinputIoctl), this);
  g_signal_connect(uinput_, "handle-write", G_CALLBACK(uinputWrite), this);
  GError* error = nullptr;
  if (!umockdev_testbed_attach_ioctl(testbed_, "/dev/uinput", uinput_, &error))
    throw std::runtime_error(error->message);
}

// Builds the device from its shape, then makes it known in an order that matters: node and
// attributes, ioctl handler, permissions, and only then the "add" event. Returns the number by
// which the other methods know it.
int FakeInputDevices::add(const FakeDeviceShape& shape) {
  auto device = std::make_unique<Device>();
  device->shape = shape;
  device->number = next_++;
  device->evBits = {EV_SYN};
  if (shape.mouse) {
    device->evBits.push_back(EV_REL);
    device->relBits = {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL};
    if (shape.hiResWheel) {
      device->relBits.push_back(REL_WHEEL_HI_RES);
      device->relBits.push_back(REL_HWHEEL_HI_RES);
    }
    for (int b = BTN_LEFT; b <= BTN_TASK; ++b) device->keyBits.push_back(b);
  }
  // These codes all lie below BTN_MISC, so a keyboard claims no mouse button.
  if (shape.keyboard)
    for (int k = KEY_ESC; k <= KEY_MICMUTE; ++k) device->keyBits.push_back(k);
  // Decided after both branches, so a shape that is mouse and keyboard at once lists EV_KEY once.
  if (!device->keyBits.empty()) device->evBits.push_back(EV_KEY);
  device->evBits.push_back(EV_MSC);

  const std::string input = "input" + std::to_string(device->number);
  const std::string event = "event" + std::to_string(device->number);
  std::string parent = "/devices";
  if (!shape.usbParent.empty()) {
    parent = "/devices/" + shape.usbParent;
    const std::string sys = std::string(umockdev_testbed_get_sys_dir(testbed_)) + parent;
    // Several devices may name the same USB parent; it is recorded for the first and shared by the
    // rest. Its idVendor is fixed and does not follow the shape's vendor, which EVIOCGID reports.
    if (!g_file_test(sys.c_str(), G_FILE_TEST_IS_DIR)) {
      const std::string usb = "P: " + parent + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=046d\n";
      GError* error = nullptr;
      if (!umockdev_testbed_add_from_string(testbed_, usb.c_str(), &error)) throw std::runtime_error(error->message);
    }
  }
  // Without a USB parent, number 3 gives /sys/devices/input3, event3 below it, /dev/input/event3
  // and minor 67. The record leaves out the /sys prefix. The shape's extra properties go in
  // verbatim before the dev line, so they must end with a newline.
  device->inputSyspath = "/sys" + parent + "/" + input;
  device->eventSyspath = device->inputSyspath + "/" + event;
  device->devnode = "/dev/input/" + event;
  // Child first, then its parent, as umockdev records devices.
  const std::string record =
      "P: " + parent + "/" + input + "/" + event + "\nN: input/" + event + "\nE: DEVNAME=" + device->devnode +
      "\nE: SUBSYSTEM=input\nE: ID_INPUT=1\n" + (shape.mouse ? "E: ID_INPUT_MOUSE=1\n" : "") +
      (shape.keyboard ? "E: ID_INPUT_KEYBOARD=1\n" : "") + shape.extraProperties + "A: dev=13:" + std::to_string(64 + device->number) +
      "\n\nP: " + parent + "/" + input + "\nE: SUBSYSTEM=input\nA: name=" + shape.name +
      "\nA: capabilities/rel=" + bitmap(device->relBits) + "\nA: capabilities/key=" + bitmap(device->keyBits) +
      "\nA: capabilities/ev=" + bitmap(device->evBits) + "\n";
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), &error)) throw std::runtime_error(error->message);
  device->handler = umockdev_ioctl_base_new();
  g_signal_connect(device->handler, "handle-ioctl", G_CALLBACK(evdevIoctl), device.get());
  if (!umockdev_testbed_attach_ioctl(testbed_, device->devnode.c_str(), device->handler, &error))
    throw std::runtime_error(error->message);
  // Before the event, so that a listener that opens the node as soon as it is announced already
  // finds it closed.
  if (shape.closedAtAdd) ::chmod(device->devnode.c_str(), 0);
  umockdev_testbed_uevent(testbed_, device->eventSyspath.c_str(), "add");
  const int n = device->number;
  devices_[n] = std::move(device);
  return n;
}

// Announces the removal while the node still exists, then detaches the handler and takes the event
// node away before its parent. The Device is erased last, since the handler points to it. A shared
// USB parent stays, and an unknown number is ignored.
void FakeInputDevices::remove(int number) {
  auto it = devices_.find(number);
  if (it == devices_.end()) return;
  Device& device = *it->second;
  umockdev_testbed_uevent(testbed_, device.eventSyspath.c_str(), "remove");
  umockdev_testbed_detach_ioctl(testbed_, device.devnode.c_str(), nullptr);
  umockdev_testbed_remove_device(testbed_, device.eventSyspath.c_str());
  umockdev_testbed_remove_device(testbed_, device.inputSyspath.c_str());
  g_object_unref(device.handler);
  devices_.erase(it);
}

void FakeInputDevices::send(int number, std::vector<input_event> events) {
  auto it = devices_.find(number);
  if (it == devices_.end()) return;
  // Callers pass a frame without its end: a wheel notch of two events goes out as three.
  events.push_back(ev(EV_SYN, SYN_REPORT, 0));
  const int fd = umockdev_testbed_get_dev_fd(testbed_, it->second->devnode.c_str());
  const char* data = reinterpret_cast<const char*>(events.data());
  size_t left = events.size() * sizeof(input_event);
  // A write may take only part of the bytes, so it goes on from where the last one stopped.
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n <= 0) throw std::runtime_error("cannot write to the fake device");
    data += n;
    left -= size_t(n);
  }
}

// Changes what later opens of the node meet; a descriptor already open goes on working.
void FakeInputDevices::setReadable(int number, bool readable) {
  auto it = devices_.find(number);
  if (it == devices_.end()) return;
  // The preload takes the path to the testbed's node.
  ::chmod(it->second->devnode.c_str(), readable ? 0600 : 0);
}

// False for an unknown or removed device too. The grab arrives through the ioctl handler some time
// after the client starts, so tests wait for this to turn true.
bool FakeInputDevices::isGrabbed(int number) const {
  auto it = devices_.find(number);
  if (it == devices_.end()) return false;
  std::lock_guard lock(it->second->mutex);
  return it->second->grabbed;
}

std::vector<std::string> FakeInputDevices::createdDevices() const {
  std::lock_guard lock(mutex_);
  return created_;
}

// Returns a copy, so it can be walked while more is written. Output is only appended until
// clearOutput, so a caller can note the size, act, and take what follows that position as the
// result.
std::vector<input_event> FakeInputDevices::pointerOutput() const {
  std::lock_guard lock(mutex_);
  return pointerOut_;
}

std::vector<input_event> FakeInputDevices::keyboardOutput() const {
  std::lock_guard lock(mutex_);
  return keyboardOut_;
}

// Positions noted earlier no longer hold after this. The names of created devices are kept.
void FakeInputDevices::clearOutput() {
  std::lock_guard lock(mutex_);
  pointerOut_.clear();
  keyboardOut_.clear();
}

}  // namespace corvane::test
