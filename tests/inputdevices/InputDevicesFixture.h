#pragma once
// A umockdev testbed with fake mice and a fake uinput node, the Linux tap
// service and poster on it, and waiting for what the input thread does.
#include "FakeInputDevices.h"

#include "platform/linux/LinuxEventPoster.h"
#include "platform/linux/LinuxEventTapService.h"
#include "platform/linux/LinuxInputIdle.h"
#include "platform/linux/input/EvdevInputReader.h"
#include "platform/linux/input/VirtualInputDevices.h"
#include "support/EvdevEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace corvane::test {

// Runs the main loop until `done` holds or five seconds pass; the input
// thread and umockdev's handler thread work meanwhile.
template <class Predicate>
bool waitFor(Predicate done, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// (type, code, value) without timestamps, SYN_REPORTs included.
struct Ev {
  uint16_t type, code;
  int32_t value;
  friend bool operator==(const Ev&, const Ev&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << e.type << "," << e.code << "," << e.value << "}";
  }
};
inline std::vector<Ev> plain(const std::vector<input_event>& events) {
  std::vector<Ev> out;
  for (const input_event& e : events) out.push_back({e.type, e.code, e.value});
  return out;
}
inline int64_t sumOf(const std::vector<input_event>& events, uint16_t type, uint16_t code) {
  int64_t total = 0;
  for (const input_event& e : events)
    if (e.type == type && e.code == code) total += e.value;
  return total;
}
constexpr Ev kSyn{EV_SYN, SYN_REPORT, 0};

class InputDevicesTest : public ::testing::Test {
 protected:
  explicit InputDevicesTest(bool withUinput = true) : fakeDevices(std::make_unique<FakeInputDevices>(withUinput)) {}

  void makeService(std::chrono::milliseconds deadline = std::chrono::milliseconds(5000),
                   std::chrono::milliseconds pressHoldLimit = LinuxEventTapService::kDefaultPressHoldLimit) {
    service = std::make_unique<LinuxEventTapService>(output, idle, nullptr, deadline, pressHoldLimit);
  }
  // The ids of the devices the input thread reads.
  std::vector<uint64_t> readIds() const {
    std::vector<uint64_t> ids;
    if (service && service->reader())
      for (const InputDeviceInfo& info : service->reader()->devices()) ids.push_back(info.sourceId);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  bool reads(int number) const {
    const auto ids = readIds();
    return std::find(ids.begin(), ids.end(), uint64_t(number)) != ids.end();
  }
  int grabs() const { return service && service->reader() ? service->reader()->grabbedCount() : 0; }

  std::unique_ptr<FakeInputDevices> fakeDevices;
  FakeInputDevices& fake = *fakeDevices;
  VirtualInputDevices output;
  LinuxInputIdle idle;
  std::unique_ptr<LinuxEventTapService> service;
};

}  // namespace corvane::test
