/*
 * Passes engine diagnostic lines unchanged to the platform layer's console writer.
 */
#include "engine/EngineConsole.h"

#include "platform/ConsoleLine.h"

namespace corvane {

void engineConsoleLine(const QString& line) {
  ConsoleLine::write(line);
}

}  // namespace corvane
