#pragma once

#include <QString>

namespace corvane::SessionType {

// Whether the login session is a Wayland one: as it declares itself (XDG_SESSION_TYPE), or, where
// it declares nothing, by its Wayland socket (WAYLAND_DISPLAY).
bool isWayland(const QString& declared, const QString& waylandDisplay);
// The same for this process's environment.
bool isWayland();

}  // namespace corvane::SessionType
