/*
 * Appends each request to a list under a mutex and gives tests copies of it, with or without the
 * times. Availability is a separate flag that callers can query: send() records a request whatever
 * its value. The clock is held by reference and must outlive the notifier.
 */
#pragma once

#include "platform/DockNotifier.h"
#include "platform/sim/SimClock.h"

#include <QStringList>

#include <mutex>
#include <utility>
#include <vector>

namespace corvane {

// Records the shell shortcuts requested ("component/shortcut"), with their
// virtual times. Unavailable until a test makes it available, as off KDE Plasma.
class SimDockNotifier : public DockNotifier {
 public:
  explicit SimDockNotifier(SimClock& clock) : clock_(clock) {}

  bool isAvailable() const override {
    std::lock_guard lock(mutex_);
    return available_;
  }
  void send(const QString& component, const QString& shortcut) override {
    std::lock_guard lock(mutex_);
    // The clock is read under the lock, so requests from several threads are stored in the order
    // their times were read.
    sent_.emplace_back(clock_.now(), component + QLatin1Char('/') + shortcut);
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
