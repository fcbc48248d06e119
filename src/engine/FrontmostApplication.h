#pragma once

#include <QString>

namespace corvane {

class Workspace;

// The key under which the frontmost application's exception is stored: its
// bundle identifier, or its name when it has none; empty when no application is
// frontmost. Shares the application's text, so it does not allocate.
QString frontmostApplicationKey(const Workspace& workspace);

}  // namespace corvane
