#pragma once

#include <QString>

namespace corvane {

struct RunningApplication;

// The one name an application's own settings are stored and looked up under: its bundle
// identifier (the desktop entry's id); without one, its executable's file name; without that, its
// name. Empty when it has none of them.
QString applicationKey(const RunningApplication& app);

}  // namespace corvane
