#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

// The KWin script (KWin 5.27's scripting API) that reports KWin's windows, the active
// window and the pointer to a D-Bus object of ours, and carries out the requests that
// object hands back. The service, path and interface are the object's; they must be valid
// D-Bus names (they are written into the script's text).
QByteArray kwinWindowScript(const QString& service, const QString& path, const QString& interface);

}  // namespace corvane
