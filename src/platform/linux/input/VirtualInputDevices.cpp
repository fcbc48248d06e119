/*
 * Creates a virtual pointer and keyboard through uinput and writes encoded kernel events to them.
 * Posted events and device frames alike run through compose(), which encodes them under mutex_ and
 * then writes them to both descriptors under a shared hold on devicesMutex_. Opening and closing
 * take both locks exclusively, mutex_ first, so neither device appears or vanishes during a write.
 * The two devices exist together or not at all, and without them encoded events are dropped.
 */
#include "platform/linux/input/VirtualInputDevices.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

namespace {

libevdev_uinput* create(const std::string& path, libevdev* description) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return nullptr;
  libevdev_uinput* device = nullptr;
  // Given a descriptor of the caller's, libevdev leaves closing it to the caller: here on failure,
  // in destroy() once the device exists.
  if (libevdev_uinput_create_from_device(description, fd, &device) != 0) {
    ::close(fd);
    return nullptr;
  }
  return device;
}

void destroy(libevdev_uinput*& device) {
  if (!device) return;
  // Fetched first, because the destroy call frees the structure that holds the descriptor.
  const int fd = libevdev_uinput_get_fd(device);
  libevdev_uinput_destroy(device);  // leaves a descriptor it did not open
  ::close(fd);
  device = nullptr;
}

void writeAll(libevdev_uinput* device, std::span<const input_event> events) {
  if (!device || events.empty()) return;
  const int fd = libevdev_uinput_get_fd(device);
  const char* data = reinterpret_cast<const char*>(events.data());
  size_t left = events.size_bytes();
  while (left > 0) {
    // A short write moves on by the bytes taken: with 72 bytes to send and 48 accepted, the next
    // round offers the last 24.
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a removed device: the events are lost, nothing else is
    data += n;
    left -= size_t(n);
  }
}

std::string syspathOf(libevdev_uinput* device) {
  const char* path = device ? libevdev_uinput_get_syspath(device) : nullptr;
  // A std::string must not be built from a null pointer, so a missing device or path becomes an
  // empty string.
  return path ? std::string(path) : std::string();
}

}  // namespace

VirtualInputDevices::~VirtualInputDevices() {
  close();
}

bool VirtualInputDevices::isOwnName(const char* name) {
  return name && std::strncmp(name, kNamePrefix, std::strlen(kNamePrefix)) == 0;
}

bool VirtualInputDevices::ensureOpen() {
  {
    std::lock_guard lock(mutex_);
    if (isOpen()) return true;
    const auto now = std::chrono::steady_clock::now();
    // A time point of zero means no attempt yet, so the first call goes straight through. After a
    // failure at 10.0 s, a call at 10.4 s returns false and one at 11.0 s tries again.
    if (lastAttempt_ != std::chrono::steady_clock::time_point{} && now - lastAttempt_ < std::chrono::seconds(1))
      return false;
    lastAttempt_ = now;
  }
  // Called after the block has let go of mutex_, which open() locks itself and which is not
  // recursive. Another thread may open the devices in between; open() then finds both and returns
  // true.
  return open();
}

bool VirtualInputDevices::open() {
  std::lock_guard lock(mutex_);
  std::unique_lock devices(devicesMutex_);
  if (pointer_ && keyboard_) return true;
  const std::string& uinputPath = path_;

  libevdev* pointer = libevdev_new();
  libevdev_set_name(pointer, kPointerName);
  libevdev_set_id_bustype(pointer, BUS_VIRTUAL);
  libevdev_set_id_vendor(pointer, 0x0000);
  libevdev_set_id_product(pointer, 0x0001);
  for (unsigned code : {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES})
    libevdev_enable_event_code(pointer, EV_REL, code, nullptr);
  // The kernel drops codes a device has not announced, so a new button must be enabled here before
  // it can be sent.
  for (unsigned code = BTN_LEFT; code <= BTN_TASK; ++code) libevdev_enable_event_code(pointer, EV_KEY, code, nullptr);
  for (unsigned code = BTN_0; code <= BTN_9; ++code) libevdev_enable_event_code(pointer, EV_KEY, code, nullptr);

  libevdev* keyboard = libevdev_new();
  libevdev_set_name(keyboard, kKeyboardName);
  libevdev_set_id_bustype(keyboard, BUS_VIRTUAL);
  libevdev_set_id_vendor(keyboard, 0x0000);
  libevdev_set_id_product(keyboard, 0x0002);
  // Every key a grabbed keyboard may send, so none is lost on the way through.
  for (unsigned code = KEY_ESC; code < KEY_CNT; ++code)
    if (!UinputEncoder::isPointerButton(uint16_t(code)) && !(code >= BTN_DPAD_UP && code <= BTN_DPAD_RIGHT) &&
        !(code >= BTN_TRIGGER_HAPPY && code <= BTN_TRIGGER_HAPPY40))
      libevdev_enable_event_code(keyboard, EV_KEY, code, nullptr);

  pointer_ = create(uinputPath, pointer);
  // Tried only once the pointer exists; if it fails, the pointer is removed again below, so no
  // half-open pair remains.
  keyboard_ = pointer_ ? create(uinputPath, keyboard) : nullptr;
  libevdev_free(pointer);
  libevdev_free(keyboard);
  if (!keyboard_) {
    destroy(pointer_);
    return false;
  }
  return true;
}

void VirtualInputDevices::close() {
  std::lock_guard lock(mutex_);
  std::unique_lock devices(devicesMutex_);
  EncodedEvents released;
  // Releases must be written while the devices still exist. This writes directly because compose()
  // would lock mutex_ a second time.
  encoder_.releaseAll(released);
  writeEncoded(released);
  destroy(pointer_);
  destroy(keyboard_);
  // A fresh encoder also drops the scroll and motion rests, so reopened devices start from
  // nothing.
  encoder_ = UinputEncoder();
}

bool VirtualInputDevices::isOpen() const {
  std::shared_lock devices(devicesMutex_);
  return pointer_ && keyboard_;
}

std::string VirtualInputDevices::pointerSyspath() const {
  std::shared_lock devices(devicesMutex_);
  return syspathOf(pointer_);
}

std::string VirtualInputDevices::keyboardSyspath() const {
  std::shared_lock devices(devicesMutex_);
  return syspathOf(keyboard_);
}

void VirtualInputDevices::writeEncoded(const EncodedEvents& events) {
  // Each device has its own descriptor, so order holds within a device's events, not between the
  // two.
  writeAll(pointer_, events.pointerEvents());
  writeAll(keyboard_, events.keyboardEvents());
}

void VirtualInputDevices::post(const InputEvent& event) {
  compose([&](UinputEncoder& encoder, EncodedEvents& out) { encoder.encode(event, out); });
}

void VirtualInputDevices::passOn(std::span<const input_event> frame, bool hiResWheel, bool hiResHWheel) {
  compose([&](UinputEncoder& encoder, EncodedEvents& out) {
    encoder.appendRaw(frame, hiResWheel, hiResHWheel, out);
  });
}

void VirtualInputDevices::releaseAll() {
  compose([](UinputEncoder& encoder, EncodedEvents& out) { encoder.releaseAll(out); });
}

void VirtualInputDevices::release(const std::bitset<KEY_CNT>& codes) {
  compose([&codes](UinputEncoder& encoder, EncodedEvents& out) { encoder.release(codes, out); });
}

}  // namespace corvane
