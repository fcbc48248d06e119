#include "platform/linux/LinuxPlatform.h"

#include "platform/linux/ThreadWorkQueue.h"

namespace corvane {

LinuxPlatform::LinuxPlatform() = default;
LinuxPlatform::~LinuxPlatform() = default;

std::unique_ptr<WorkQueue> LinuxPlatform::makeWorkQueue(const QString& label) {
  return std::make_unique<ThreadWorkQueue>(label);
}

}  // namespace corvane
