#include "engine/EngineConsole.h"

#include <cstdio>

namespace corvane {

void engineConsoleLine(const QString& line) {
  const QByteArray text = line.toUtf8() + '\n';
  std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
  std::fflush(stdout);
}

}  // namespace corvane
