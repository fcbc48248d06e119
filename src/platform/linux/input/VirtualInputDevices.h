#pragma once
// The virtual pointer and keyboard through which events leave this program:
// what the taps let pass from grabbed devices and what the program posts
// itself. Writes are serialised here, so any thread may post.

#include "platform/InputEvent.h"
#include "platform/linux/input/UinputEncoder.h"

#include <linux/input.h>

#include <chrono>
#include <mutex>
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
  // The encoder under the write lock, for building one frame from several parts.
  template <class Fn>
  void compose(Fn&& fn) {
    std::lock_guard lock(mutex_);
    scratch_.clear();
    fn(encoder_, scratch_);
    writeLocked(scratch_);
  }
  // Lets go of every button and key the devices still hold.
  void releaseAll();

 private:
  void writeLocked(const EncodedEvents& events);

  std::string path_;
  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point lastAttempt_{};
  libevdev_uinput* pointer_ = nullptr;
  libevdev_uinput* keyboard_ = nullptr;
  UinputEncoder encoder_;
  EncodedEvents scratch_;
};

}  // namespace corvane
