#pragma once

#include <QString>

namespace corvane {

class Workspace;

// The key under which the frontmost application's exception is stored (see
// applicationKey()); empty when no application is frontmost.
QString frontmostApplicationKey(const Workspace& workspace);

}  // namespace corvane
