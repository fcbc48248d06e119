#include "platform/SystemInfo.h"

#include <QSysInfo>

namespace corvane {

QString SystemInfo::buildArchitecture() {
#if defined(__x86_64__)
  return QStringLiteral("x86_64 (Intel)");
#else
  return QSysInfo::buildCpuArchitecture();
#endif
}

}  // namespace corvane
