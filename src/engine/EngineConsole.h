#pragma once

#include <QString>

namespace corvane {

// Writes one diagnostic line to standard output ("[Corvane Safety] ..."). The
// lines are for people reading a terminal; nothing parses them.
void engineConsoleLine(const QString& line);

}  // namespace corvane
