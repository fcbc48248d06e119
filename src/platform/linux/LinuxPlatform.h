#pragma once

#include "platform/Platform.h"
#include "platform/linux/QtMainScheduler.h"
#include "platform/linux/SystemClock.h"

namespace corvane {

// The production services on Linux.
class LinuxPlatform : public Platform {
 public:
  LinuxPlatform();
  ~LinuxPlatform() override;

  bool isSimulated() const override { return false; }
  Clock& clock() override { return clock_; }
  MainScheduler& mainScheduler() override { return main_; }
  std::unique_ptr<WorkQueue> makeWorkQueue(const QString& label) override;

 private:
  SystemClock clock_;
  QtMainScheduler main_;
};

}  // namespace corvane
