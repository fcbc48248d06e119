#include "model/SettingsStore.h"

#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace corvane {
namespace {

// Real threads: the scroll smoother's frame step reads two Doubles while the
// main thread assigns them; each read must see one whole assigned value.
TEST(SettingsStoreThreaded, SmootherReadsAreRaceFree) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store(defaults, platform);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const double brake = store.scrollBrakePoint();
      const double smooth = store.scrollMoreSmooth();
      const bool enabled = store.smoothScrollEnabled();
      if ((brake != 1.0 && brake != 0.25) || (smooth != 0.0 && smooth != 0.75)) ++torn;
      (void)enabled;
    }
  });
  for (int i = 0; i < 20000; ++i) {
    store.scrollBrakePoint.set(i % 2 ? 0.25 : 1.0);
    store.scrollMoreSmooth.set(i % 2 ? 0.75 : 0.0);
    store.smoothScrollEnabled.set(i % 2);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

// The input thread reads the lists it needs as published snapshots and a few enumerations, while
// the main thread assigns them; a snapshot is whole and stays valid while held, and the one
// published last is the one stored.
TEST(SettingsStoreThreaded, PublishedListsAndEnumerationsAreReadWholeFromAnotherThread) {
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore store(defaults, platform);
  auto exception = [](int n) {
    AppException e;
    e.bundleIdentifier = QStringLiteral("org.example.App%1").arg(n);
    e.appName = QStringLiteral("App %1").arg(n);
    e.smoothScrollEnabled = n % 2 == 0;
    return e;
  };
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const auto list = store.exceptions.published();
      // Every list assigned below holds n rows numbered 0..n-1, and App0 smooths.
      for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].bundleIdentifier != QStringLiteral("org.example.App%1").arg(i)) ++wrong;
      if (!list->empty()) {
        const AppException* found = SettingsStore::exceptionIn(*list, QStringLiteral("app 0"));
        if (!found || found->smoothScrollEnabled != true) ++wrong;
      }
      const GestureTriggerButton trigger = store.gestureTriggerButton();
      if (trigger != GestureTriggerButton::rightClick && trigger != GestureTriggerButton::button4) ++wrong;
      ++reads;
    }
  });
  for (int i = 0; i < 2000 || reads.load() < 100; ++i) {
    std::vector<AppException> list;
    for (int n = 0; n < 1 + i % 4; ++n) list.push_back(exception(n));
    store.exceptions.set(std::move(list));
    if (i % 3 == 0) store.exceptionsData.set(std::nullopt);  // back to the default, by its bytes
    store.gestureTriggerButton.set(i % 2 ? GestureTriggerButton::button4 : GestureTriggerButton::rightClick);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  store.exceptions.set({exception(0), exception(1)});
  EXPECT_EQ(store.exceptions.published()->size(), 2u);
  EXPECT_EQ(store.exceptions.published(), store.exceptions.shared());
}

}  // namespace
}  // namespace corvane
