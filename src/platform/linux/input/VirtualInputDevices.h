#pragma once
// The virtual pointer and keyboard through which events leave this program:
// what the taps let pass from grabbed devices and what the program posts
// itself. Any thread may post: events are encoded in turn under a lock held for no
// system call, and written after it, so a thread stopped in the middle of its write (a main
// thread that hangs) never holds up another thread's frames.

#include "platform/InputEvent.h"
#include "platform/linux/input/UinputEncoder.h"

#include <linux/input.h>

#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>

struct libevdev_uinput;

namespace corvane {

class VirtualInputDevices {
 public:
  // Device names: they tell our own devices apart from the user's.
  static constexpr const char* kPointerName = "Corvane Virtual Pointer";
  static constexpr const char* kKeyboardName = "Corvane Virtual Keyboard";
  static constexpr const char* kNamePrefix = "Corvane Virtual";

  ~VirtualInputDevices();
  VirtualInputDevices(const VirtualInputDevices&) = delete;
  VirtualInputDevices& operator=(const VirtualInputDevices&) = delete;

  explicit VirtualInputDevices(std::string uinputPath = "/dev/uinput") : path_(std::move(uinputPath)) {}

  // Creates both devices through the uinput node; false (and nothing made) when it cannot.
  bool open();
  // open(), tried again at most once a second after a failure (posting must stay cheap).
  bool ensureOpen();
  const std::string& uinputPath() const { return path_; }
  // Releases what the devices hold and removes them.
  void close();
  bool isOpen() const;
  // Whether a device name is one of ours.
  static bool isOwnName(const char* name);
  // The sysfs paths of the two devices while open (empty when the system does not tell).
  std::string pointerSyspath() const;
  std::string keyboardSyspath() const;

  // Any thread.
  void post(const InputEvent& event);
  // A frame as a grabbed device sent it.
  void passOn(std::span<const input_event> frame, bool hiResWheel, bool hiResHWheel);
  // The encoder under its lock, for building one frame from several parts.
  template <class Fn>
  void compose(Fn&& fn) {
    EncodedEvents out;  // on this thread's stack: written once the encoder is free again
    std::shared_lock devices(devicesMutex_, std::defer_lock);
    {
      std::lock_guard lock(mutex_);
      fn(encoder_, out);
      // Taken in encoding order, so devices are never removed between the two.
      devices.lock();
    }
    writeEncoded(out);
  }
  // Lets go of every button and key the devices still hold.
  void releaseAll();
  // Lets go of those of `codes` the devices still hold.
  void release(const std::bitset<KEY_CNT>& codes);

 private:
  // Under devicesMutex_, shared or not.
  void writeEncoded(const EncodedEvents& events);

  std::string path_;
  // Guards the encoder and lastAttempt_; never held across a system call but in open() and close().
  mutable std::mutex mutex_;
  // Writes hold it shared; the devices are made and removed under it alone. Taken after mutex_.
  mutable std::shared_mutex devicesMutex_;
  std::chrono::steady_clock::time_point lastAttempt_{};
  libevdev_uinput* pointer_ = nullptr;
  libevdev_uinput* keyboard_ = nullptr;
  UinputEncoder encoder_;
};

}  // namespace corvane
