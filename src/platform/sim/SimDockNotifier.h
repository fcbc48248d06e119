#pragma once

#include "platform/DockNotifier.h"
#include "platform/sim/SimClock.h"

#include <QStringList>

#include <mutex>
#include <utility>
#include <vector>

namespace corvane {

// Records the notifications sent, with their virtual times. Unavailable until a
// test makes it available, as on Linux.
class SimDockNotifier : public DockNotifier {
 public:
  explicit SimDockNotifier(SimClock& clock) : clock_(clock) {}

  bool isAvailable() const override {
    std::lock_guard lock(mutex_);
    return available_;
  }
  void send(const QString& notification) override {
    std::lock_guard lock(mutex_);
    sent_.emplace_back(clock_.now(), notification);
  }

  void setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
  }
  std::vector<std::pair<double, QString>> sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  QStringList sentNames() const {
    std::lock_guard lock(mutex_);
    QStringList names;
    for (const auto& entry : sent_) names.append(entry.second);
    return names;
  }

 private:
  SimClock& clock_;
  mutable std::mutex mutex_;
  bool available_ = false;
  std::vector<std::pair<double, QString>> sent_;
};

}  // namespace corvane
