#pragma once

#include "platform/Platform.h"
#include "platform/linux/LinuxSystemInfo.h"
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
  SystemInfo& systemInfo() override { return systemInfo_; }

 private:
  SystemClock clock_;
  QtMainScheduler main_;
  LinuxSystemInfo systemInfo_;
};

}  // namespace corvane
