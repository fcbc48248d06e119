#include "platform/linux/DeviceAccessTrust.h"

#include <unistd.h>

#include <string>

namespace corvane {

// One plain POSIX call: the liveness thread asks this ten times a second.
bool DeviceAccessTrust::isProcessTrusted() const {
  return ::access(uinput_.c_str(), W_OK) == 0;
}

}  // namespace corvane
