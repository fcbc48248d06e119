#include "platform/linux/DeviceAccessTrust.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace corvane {

// Plain POSIX calls: the liveness thread asks this ten times a second.
bool DeviceAccessTrust::isProcessTrusted() const {
  const std::string uinput = uinputPath_.toStdString();
  if (::access(uinput.c_str(), W_OK) != 0) return false;
  const std::string dir = inputDir_.toStdString();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool readable = false;
  while (dirent* entry = ::readdir(d)) {
    if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
    const std::string path = dir + "/" + entry->d_name;
    if (::access(path.c_str(), R_OK) == 0) {
      readable = true;
      break;
    }
  }
  ::closedir(d);
  return readable;
}

}  // namespace corvane
