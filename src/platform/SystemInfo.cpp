#include "platform/SystemInfo.h"

#include <QSysInfo>

namespace corvane {

QString SystemInfo::buildArchitecture() {
  // Only the instruction set is known: an x86_64 build runs on Intel and AMD processors alike.
  return QSysInfo::buildCpuArchitecture();
}

}  // namespace corvane
