#pragma once

#include <QString>

#include <cstdio>

namespace corvane {

// The one way a line reaches the terminal. Lines often carry outside text (a link's plugin id, a
// plugin's fields, a file name, an answer from the network), so every control character is
// written as a visible escape: such text can neither steer the terminal (its title, colours,
// cursor) nor start a forged line of its own.
namespace ConsoleLine {

// C0 controls, DEL and C1 controls as "\xNN"; everything else unchanged.
QString escaped(const QString& text);
// The escaped line and a newline, flushed at once.
void write(const QString& line, std::FILE* stream = stdout);

}  // namespace ConsoleLine
}  // namespace corvane
