#pragma once

#include "platform/linux/WindowSnapshot.h"

namespace corvane {

// The X server's windows: `client` is the application's X window, `frame` its top-level
// ancestor, and frames are in root pixels.
using X11Window = ManagedWindow;
using X11Snapshot = WindowSnapshot;

}  // namespace corvane
