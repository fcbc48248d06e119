#include "platform/linux/input/EvdevInputReader.h"

#include "platform/linux/LinuxInputIdle.h"
#include "platform/linux/ResponsiveThread.h"
#include "platform/linux/input/InputPolicy.h"
#include "platform/linux/input/InputThreadTaps.h"
#include "platform/linux/input/VirtualInputDevices.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>

#include <cstdint>

namespace corvane {

namespace {
constexpr size_t kMaxDevices = InputPolicy::kMaxDevices;
}

EvdevInputReader::EvdevInputReader(Parts parts) : parts_(parts), held_(parts.pressHoldLimit) {
  devices_.resize(kMaxDevices);
  watchdog_ = std::make_unique<DecisionWatchdog>(parts_.deadline, [this] {
    // This thread is stuck with a grabbed frame: input goes native now. Stuck writing it out, the
    // virtual devices (or whatever reads them) hold it: the taps had answered, and once the write
    // returns the mice are taken again. Stuck in the taps, it is their time-out: the main thread
    // tells them, as it would of one of its own.
    if (writing_.load(std::memory_order_acquire)) {
      parts_.policy.outputStalled.store(true, std::memory_order_release);
      parts_.policy.releaseGrabsNow();
      parts_.queue.noteOutputStall();
      return;
    }
    parts_.policy.timedOut.store(true, std::memory_order_release);
    parts_.policy.releaseGrabsNow();
    parts_.queue.noteTimeout();
  });
  // Devices found at start have their final permissions: one closed to this user stays closed.
  for (const InputDeviceInfo& info : discovery_.present()) add(info, false);
  resolveSourceIds();
  thread_ = std::thread([this] { run(); });
}

EvdevInputReader::~EvdevInputReader() {
  stopping_.store(true);
  parts_.policy.wake();
  parts_.queue.stop();  // a frame waiting for the main thread goes on at once
  if (thread_.joinable()) thread_.join();
  watchdog_.reset();
  // The thread is gone: the devices are ours alone now.
  bool hadGrab = false;
  while (!parts_.policy.beginChange()) std::this_thread::yield();
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (!devices_[i]) continue;
    hadGrab = hadGrab || devices_[i]->isGrabbed();
    parts_.policy.publishGrab(int(i), -1);
    std::lock_guard lock(listMutex_);
    devices_[i].reset();
  }
  parts_.policy.endChange();
  if (hadGrab) parts_.output.releaseAll();
  if (nodeWatch_ >= 0) ::close(nodeWatch_);
}

std::vector<InputDeviceInfo> EvdevInputReader::devices() const {
  std::lock_guard lock(listMutex_);
  std::vector<InputDeviceInfo> list;
  for (const auto& device : devices_) {
    if (!device) continue;
    InputDeviceInfo info = device->info();
    info.sourceId = device->state().sourceId;
    list.push_back(std::move(info));
  }
  return list;
}

bool EvdevInputReader::canReadPointers() const {
  std::lock_guard lock(listMutex_);
  for (const auto& device : devices_)
    if (device && device->info().kind == InputDeviceInfo::Kind::pointer) return true;
  const auto now = std::chrono::steady_clock::now();
  return std::none_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
    return w.info.kind == InputDeviceInfo::Kind::pointer && now - w.since >= kSettleTime;
  });
}

void EvdevInputReader::add(const InputDeviceInfo& info, bool isNew) {
  for (const auto& device : devices_)
    if (device && device->info().syspath == info.syspath) return;
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i]) continue;
    std::unique_ptr<EvdevDevice> device = EvdevDevice::open(info);
    std::lock_guard lock(listMutex_);
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                      [&](const Waiting& w) { return w.info.syspath == info.syspath; });
    if (!device) {
      // Not readable by this user (yet): udev may still be giving the node its permissions.
      if (waiting == waiting_.end()) {
        waiting_.push_back({info, isNew ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}});
        watchNode(waiting_.back());
      } else {
        watchNode(*waiting);  // the node may have been replaced since
      }
      return;
    }
    if (waiting != waiting_.end()) forget(waiting);
    devices_[i] = std::move(device);
    return;
  }
}

void EvdevInputReader::watchNode(Waiting& waiting) {
  auto folderOf = [](const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
  };
  if (nodeWatch_ < 0) {
    nodeWatch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (nodeWatch_ < 0) return;
  }
  // Mode, owner and ACL changes of the nodes in their folder (a closed node itself cannot be
  // watched), and of the node a link points to where the node is one.
  const std::string& node = waiting.info.devnode;
  const std::string folder = folderOf(node);
  if (!folder.empty()) ::inotify_add_watch(nodeWatch_, folder.c_str(), IN_ATTRIB);
  char target[4096];
  const ssize_t length = ::readlink(node.c_str(), target, sizeof target - 1);
  if (length > 0) {
    std::string linked(target, size_t(length));
    if (linked.front() != '/') linked = folder + "/" + linked;
    if (const std::string linkedFolder = folderOf(linked); !linkedFolder.empty())
      ::inotify_add_watch(nodeWatch_, linkedFolder.c_str(), IN_ATTRIB);
  }
}

void EvdevInputReader::forget(std::vector<Waiting>::iterator waiting) {
  waiting_.erase(waiting);
}

void EvdevInputReader::retryWaiting() {
  std::vector<InputDeviceInfo> retry;
  {
    std::lock_guard lock(listMutex_);
    for (const Waiting& w : waiting_) retry.push_back(w.info);
  }
  for (const InputDeviceInfo& info : retry) add(info, true);
  if (!retry.empty()) resolveSourceIds();
}

void EvdevInputReader::remove(size_t index) {
  // Unlisted and closed while no release runs, so none touches a reused descriptor.
  while (!parts_.policy.beginChange()) std::this_thread::yield();
  parts_.policy.publishGrab(int(index), -1);
  const bool wasGrabbed = devices_[index]->isGrabbed();
  held_.takeOut(int(index), [](std::span<const input_event>) {});
  {
    std::lock_guard lock(listMutex_);
    devices_[index].reset();
  }
  parts_.policy.endChange();
  if (wasGrabbed) {
    grabbed_.fetch_sub(1);
    // A button held on the vanished device would stay down on the virtual one.
    parts_.output.releaseAll();
  }
  translator_.reset();
}

void EvdevInputReader::resolveSourceIds() {
  // A keypad or keyboard interface of a mouse speaks for the mouse, so its keys
  // are known to come from that device.
  std::lock_guard lock(listMutex_);
  for (const auto& device : devices_) {
    if (!device) continue;
    uint64_t id = device->info().sourceId;
    if (device->info().kind == InputDeviceInfo::Kind::keyboard && !device->info().physicalDevice.empty()) {
      for (const auto& other : devices_)
        if (other && other->info().kind == InputDeviceInfo::Kind::pointer &&
            other->info().physicalDevice == device->info().physicalDevice) {
          id = other->info().sourceId;
          break;
        }
    }
    device->state().sourceId = id;
  }
}

void EvdevInputReader::applyPolicy() {
  for (size_t i = 0; i < devices_.size(); ++i)
    if (devices_[i]) applyPolicy(i);
}

void EvdevInputReader::applyPolicy(size_t index) {
  if (!parts_.policy.beginChange()) return;  // a release runs: it wakes this thread when done
  changeGrab(index);
  parts_.policy.endChange();
}

void EvdevInputReader::changeGrab(size_t index) {
  EvdevDevice& device = *devices_[index];
  auto wanted = [&] {
    return device.info().kind == InputDeviceInfo::Kind::pointer ? parts_.policy.grabsPointers()
                                                                 : parts_.policy.grabsKeyboards();
  };
  auto letGo = [&] {
    // What waits of it goes on as it came, before what it still holds is let go.
    held_.takeOut(int(index), [&](std::span<const input_event> frame) {
      parts_.output.passOn(frame, device.state().hiResWheel, device.state().hiResHWheel);
    });
    parts_.policy.publishGrab(int(index), -1);
    device.ungrab();
    grabbed_.fetch_sub(1);
    // What passed on through the virtual devices and is still held must not stay down. A keyboard
    // lets go of its own keys only: a shortcut being typed out meanwhile keeps its modifiers.
    if (device.info().kind == InputDeviceInfo::Kind::pointer)
      parts_.output.releaseAll();
    else
      parts_.output.release(device.heldKeys());
  };
  // Given back meanwhile from another thread (a tap disabled, the crash handler).
  if (device.isGrabbed() && device.grabGeneration() != parts_.policy.releases()) letGo();
  if (wanted() && !device.isGrabbed()) {
    // A key held now would never be released on the desktop: wait for its release.
    if (device.holdsKeys()) return;
    if (!device.grab(parts_.policy.releases())) return;
    parts_.policy.publishGrab(int(index), device.fd());
    grabbed_.fetch_add(1);
  }
  if (!wanted() && device.isGrabbed()) letGo();
}

void EvdevInputReader::run() {
  // Woken by every frame, and the pointer waits for what it writes.
  ResponsiveThread::enter("corvane-input");
  pollfd fds[kMaxDevices + 3];
  size_t owners[kMaxDevices + 3];
  while (!stopping_.load()) {
    // Here no write is under way: one that held up the grabs is over.
    parts_.policy.outputStalled.store(false, std::memory_order_release);
    applyPolicy();
    size_t n = 0;
    fds[n++] = {parts_.policy.wakeFd(), POLLIN, 0};
    const bool monitored = discovery_.monitorFd() >= 0;
    if (monitored) fds[n++] = {discovery_.monitorFd(), POLLIN, 0};
    const size_t watchIndex = n;
    const bool watching = nodeWatch_ >= 0;
    if (watching) fds[n++] = {nodeWatch_, POLLIN, 0};
    const size_t first = n;
    for (size_t i = 0; i < devices_.size(); ++i) {
      if (!devices_[i]) continue;
      owners[n] = i;
      fds[n++] = {devices_[i]->fd(), POLLIN, 0};
    }
    int timeout = -1;
    if (held_.holding())
      timeout = int(std::max<int64_t>(
          0, std::chrono::ceil<std::chrono::milliseconds>(held_.deadline() - std::chrono::steady_clock::now())
                 .count()));
    if (::poll(fds, nfds_t(n), timeout) < 0) continue;  // EINTR
    if (stopping_.load()) break;
    if (fds[0].revents & POLLIN) {
      uint64_t counter;
      [[maybe_unused]] const ssize_t r = ::read(parts_.policy.wakeFd(), &counter, sizeof counter);
    }
    if (monitored && (fds[1].revents & POLLIN)) {
      while (auto change = discovery_.receive()) {
        if (change->added && change->device) {
          add(*change->device, true);
        } else if (!change->added) {
          for (size_t i = 0; i < devices_.size(); ++i)
            if (devices_[i] && devices_[i]->info().syspath == change->syspath) remove(i);
          std::lock_guard lock(listMutex_);
          const auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                            [&](const Waiting& w) { return w.info.syspath == change->syspath; });
          if (waiting != waiting_.end()) forget(waiting);
        }
        resolveSourceIds();
      }
    }
    if (watching && (fds[watchIndex].revents & POLLIN)) {
      alignas(inotify_event) char buffer[4096];
      while (::read(nodeWatch_, buffer, sizeof buffer) > 0) {
      }
      retryWaiting();
    }
    for (size_t k = first; k < n; ++k) {
      const size_t index = owners[k];
      if (!devices_[index] || !fds[k].revents) continue;
      EvdevDevice& device = *devices_[index];
      const auto result = device.read([&](std::span<const input_event> frame) { readFrame(index, frame); });
      if (result == EvdevDevice::ReadResult::gone || (fds[k].revents & (POLLERR | POLLHUP | POLLNVAL))) {
        remove(index);
        resolveSourceIds();
      } else if (!device.isGrabbed()) {
        applyPolicy(index);  // a grab that waited for a key's release
      }
    }
    releaseHeld(true);
  }
}

void EvdevInputReader::readFrame(size_t index, std::span<const input_event> frame) {
  EvdevDevice& device = *devices_[index];
  // A device that is not grabbed reaches the desktop by itself: the taps only hear of it, at once.
  if (device.isGrabbed()) {
    const uint64_t begun = parts_.policy.pressHoldsBegun.load(std::memory_order_acquire);
    const uint64_t released = parts_.policy.pressHoldsReleased.load(std::memory_order_acquire);
    if (held_.holding() || begun != released) {
      const auto now = std::chrono::steady_clock::now();
      if (held_.due(begun, released, now)) releaseHeld(false);
      if (held_.take(int(index), frame, begun, released, now)) return;
      // No room left: what waits goes first.
      releaseHeld(false);
    }
  }
  processFrame(device, frame);
}

void EvdevInputReader::releaseHeld(bool due) {
  if (!held_.holding()) return;
  if (due && !held_.due(parts_.policy.pressHoldsBegun.load(std::memory_order_acquire),
                        parts_.policy.pressHoldsReleased.load(std::memory_order_acquire),
                        std::chrono::steady_clock::now()))
    return;
  while (const std::optional<PressHold::Frame> frame = held_.next())
    if (devices_[size_t(frame->slot)]) processFrame(*devices_[size_t(frame->slot)], frame->events);
}

void EvdevInputReader::processFrame(EvdevDevice& device, std::span<const input_event> frame) {
  if (frame.empty()) return;
  const bool grabbed = device.isGrabbed();
  const uint64_t watched = parts_.policy.watchMask.load(std::memory_order_acquire);
  const uint64_t taken = grabbed ? parts_.policy.activeMask.load(std::memory_order_acquire) | watched : watched;
  const uint64_t timestamp =
      uint64_t(frame.front().input_event_sec) * 1000000000ull + uint64_t(frame.front().input_event_usec) * 1000ull;
  translator_.translate(frame, device.state(), EvdevTranslator::kUnknownLocation, timestamp, frame_);

  bool seen = false;
  for (int i = 0; i < frame_.count; ++i) {
    const EventType type = frame_.events[size_t(i)].type();
    parts_.idle.noteEvent(type);
    seen = seen || (eventMaskBit(type) & taken);
  }

  if (!grabbed) {
    if (!seen) return;
    locateFrame();
    deliveredFrame(frame_.count, false);
    handOverLater(0, watched, TapDispatchQueue::Mode::watch, false);
    return;
  }
  // Whatever holds this thread up with a grabbed frame from here on (a tap deciding, a write that
  // does not return), the grabs go back at the deadline.
  watchdog_->arm();
  processGrabbed(device, frame, watched, seen);
  watchdog_->disarm();
}

void EvdevInputReader::processGrabbed(EvdevDevice& device, std::span<const input_event> frame, uint64_t watched,
                                      bool seen) {
  if (!seen) {
    write([&] { parts_.output.passOn(frame, device.state().hiResWheel, device.state().hiResHWheel); });
    return;
  }
  // A frame the taps only observe now (plain motion, mostly) goes out first and to them after:
  // nothing holds it.
  const uint64_t active = parts_.policy.activeMask.load(std::memory_order_acquire);
  uint64_t observed = parts_.policy.observedMask.load(std::memory_order_acquire);
  uint64_t here = parts_.policy.inputThreadMask.load(std::memory_order_acquire);
  // The tap that decides here, and its present masks, held for this frame without a lock.
  struct Frame {
    InputThreadTaps* taps;
    ~Frame() {
      if (taps) taps->endFrame();
    }
  } held{parts_.direct};
  if (parts_.direct) parts_.direct->beginFrame(active, observed, here);
  if (!waitsForTaps(frame_, active, observed)) {
    write([&] { parts_.output.passOn(frame, device.state().hiResWheel, device.state().hiResHWheel); });
    locateFrame();
    deliveredFrame(frame_.count, false);
    for (int i = 0; i < frame_.count; ++i) {
      const uint64_t bit = eventMaskBit(frame_.events[size_t(i)].type());
      if (bit & (active | watched))
        parts_.queue.deliverLater(frame_.events[size_t(i)],
                                  bit & active ? TapDispatchQueue::Mode::observe : TapDispatchQueue::Mode::watch);
    }
    return;
  }
  locateFrame();
  for (int i = 0; i < frame_.count; ++i) originals_[size_t(i)] = frame_.events[size_t(i)];
  const int count = frame_.count;
  // Decided here where the active tap takes every type of the frame on this thread; from the
  // first event it defers on, the main thread decides.
  int decided = 0;
  if (parts_.direct && decidedHere(frame_, active, here))
    decided = std::clamp(parts_.direct->decide(std::span(frame_.events.data(), size_t(count)),
                                               std::span(verdicts_.data(), size_t(count))),
                         0, count);
  // Nothing of the tap is needed from here on: the main thread may let a replaced one go.
  if (parts_.direct) {
    parts_.direct->endFrame();
    held.taps = nullptr;
  }
  auto result = TapDispatchQueue::Result::answered;
  if (decided < count) {
    // The wait for the main thread keeps its own deadline. The watchdog stays as a net behind it:
    // a wait that cannot even return (its lock held by a main thread stopped meanwhile) still
    // gives the mice back.
    watchdog_->arm(2 * parts_.deadline);
    result = parts_.queue.deliverAndWait(std::span(frame_.events.data() + decided, size_t(count - decided)),
                                         std::span(verdicts_.data() + decided, size_t(count - decided)),
                                         parts_.deadline);
    watchdog_->arm();
  }
  if (result != TapDispatchQueue::Result::answered) {
    if (decided == 0) {
      // Unanswered: the frame goes on as the device sent it.
      deliveredFrame(count, false);
      write([&] { parts_.output.passOn(frame, device.state().hiResWheel, device.state().hiResHWheel); });
    } else {
      // What was decided here stands; the rest goes on unchanged.
      for (int i = decided; i < count; ++i) {
        frame_.events[size_t(i)] = originals_[size_t(i)];
        verdicts_[size_t(i)] = TapVerdict::pass;
      }
      deliveredFrame(count, true);
      writeAnswered(device, frame);
    }
  } else {
    deliveredFrame(count, true);
    writeAnswered(device, frame);
  }
  // Monitors and listen-only taps hear of what passed here; the main thread told them of the rest.
  if (decided > 0 && watched) handOverLater(decided, watched, TapDispatchQueue::Mode::watch, true);
  if (result == TapDispatchQueue::Result::timedOut) {
    // Input goes native until the main thread has told the taps and they are enabled again.
    parts_.policy.timedOut.store(true, std::memory_order_release);
    parts_.queue.noteTimeout();
    applyPolicy();
  }
}

void EvdevInputReader::locateFrame() {
  for (int i = 0; i < frame_.count; ++i) {
    InputEvent& event = frame_.events[size_t(i)];
    located_[size_t(i)] = parts_.hold ? parts_.hold->locate(event) : PointerHoldTracker::Located{};
    // Where the window system does not tell the position, the event lies nowhere.
    event.setLocation(located_[size_t(i)].at.value_or(EvdevTranslator::kUnknownLocation));
  }
}

void EvdevInputReader::deliveredFrame(int count, bool answered) {
  if (!parts_.hold) return;
  for (int i = 0; i < count; ++i)
    parts_.hold->delivered(located_[size_t(i)], answered && verdicts_[size_t(i)] == TapVerdict::swallow);
}

void EvdevInputReader::handOverLater(int upTo, uint64_t mask, TapDispatchQueue::Mode mode, bool passedOnly) {
  const int end = passedOnly ? upTo : frame_.count;
  for (int i = 0; i < end; ++i) {
    if (passedOnly && verdicts_[size_t(i)] != TapVerdict::pass) continue;
    if (eventMaskBit(frame_.events[size_t(i)].type()) & mask) parts_.queue.deliverLater(frame_.events[size_t(i)], mode);
  }
}

void EvdevInputReader::writeAnswered(EvdevDevice& device, std::span<const input_event> frame) {
  std::array<bool, TranslatedFrame::kMaxEvents> changed{};
  for (int i = 0; i < frame_.count; ++i) {
    // The location the main thread filled in is not a change.
    InputEvent answered = frame_.events[size_t(i)];
    answered.setLocation(originals_[size_t(i)].location());
    changed[size_t(i)] = !(answered == originals_[size_t(i)]);
  }
  write([&] {
    parts_.output.compose([&](UinputEncoder& encoder, EncodedEvents& out) {
      encoder.appendAnswered(frame, frame_, std::span(changed.data(), size_t(frame_.count)),
                             std::span(verdicts_.data(), size_t(frame_.count)), device.state().hiResWheel,
                             device.state().hiResHWheel, out);
    });
  });
}

}  // namespace corvane
