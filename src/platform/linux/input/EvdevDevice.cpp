#include "platform/linux/input/EvdevDevice.h"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace corvane {

std::unique_ptr<EvdevDevice> EvdevDevice::open(const InputDeviceInfo& info) {
  const int fd = ::open(info.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  libevdev* device = nullptr;
  if (libevdev_new_from_fd(fd, &device) != 0) {
    ::close(fd);
    return nullptr;
  }
  // Timestamps on the same clock as the program's media time.
  libevdev_set_clock_id(device, CLOCK_MONOTONIC);
  return std::unique_ptr<EvdevDevice>(new EvdevDevice(info, fd, device));
}

EvdevDevice::EvdevDevice(InputDeviceInfo info, int fd, libevdev* device)
    : info_(std::move(info)), fd_(fd), device_(device) {
  state_.sourceId = info_.sourceId;
  state_.hiResWheel = libevdev_has_event_code(device_, EV_REL, REL_WHEEL_HI_RES);
  state_.hiResHWheel = libevdev_has_event_code(device_, EV_REL, REL_HWHEEL_HI_RES);
}

EvdevDevice::~EvdevDevice() {
  ungrab();
  libevdev_free(device_);
  ::close(fd_);
}

bool EvdevDevice::grab(uint32_t generation) {
  if (grabbed_) return true;
  grabGeneration_ = generation;
  // The ioctls themselves, not libevdev's: it remembers a grab that a signal
  // handler has since given back, and would then skip the next one.
  grabbed_ = ::ioctl(fd_, EVIOCGRAB, reinterpret_cast<void*>(1)) == 0;
  return grabbed_;
}

void EvdevDevice::ungrab() {
  if (grabbed_) ::ioctl(fd_, EVIOCGRAB, static_cast<void*>(nullptr));
  grabbed_ = false;
}

bool EvdevDevice::holdsKeys() const {
  for (unsigned code = 0; code < KEY_CNT; ++code)
    if (libevdev_has_event_code(device_, EV_KEY, code) && libevdev_get_event_value(device_, EV_KEY, code))
      return true;
  return false;
}

std::bitset<KEY_CNT> EvdevDevice::heldKeys() const {
  std::bitset<KEY_CNT> held;
  for (unsigned code = 0; code < KEY_CNT; ++code)
    if (libevdev_has_event_code(device_, EV_KEY, code) && libevdev_get_event_value(device_, EV_KEY, code))
      held.set(code);
  return held;
}

int EvdevDevice::nextEvent(input_event& event) {
  const int status =
      libevdev_next_event(device_, syncing_ ? LIBEVDEV_READ_FLAG_SYNC : LIBEVDEV_READ_FLAG_NORMAL, &event);
  if (status == LIBEVDEV_READ_STATUS_SUCCESS) return kEvent;
  if (status == LIBEVDEV_READ_STATUS_SYNC) {
    // The first sync event is the SYN_DROPPED itself; then the changes until -EAGAIN.
    syncing_ = true;
    return kEvent;
  }
  if (status == -EAGAIN) {
    if (syncing_) {
      syncing_ = false;
      return nextEvent(event);
    }
    return kEmpty;
  }
  if (status == -EINTR) return nextEvent(event);
  return kGone;  // -ENODEV and any other failure: the device is no longer readable
}

}  // namespace corvane
