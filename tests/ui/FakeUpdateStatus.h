#pragma once

#include "ui/UpdateStatus.h"

#include <QStringList>

namespace corvane::test {

// An updater whose state the test sets and whose requests it records.
class FakeUpdateStatus : public UpdateStatus {
 public:
  State current;
  QStringList calls;

  State state() const override { return current; }
  void checkForUpdates(bool silent) override {
    calls << (silent ? QStringLiteral("check(silent)") : QStringLiteral("check"));
  }
  void applyUpdateAndRelaunch() override { calls << QStringLiteral("applyUpdateAndRelaunch"); }

  void set(Phase phase, std::optional<Release> release = std::nullopt) {
    current = State{phase, std::move(release)};
    emit changed();
  }
};

}  // namespace corvane::test
