#pragma once

#include <QByteArray>
#include <QString>

namespace corvane {

// The major version of the running KWin, from its support information (org.kde.KWin's
// supportInformation); 0 when it names none.
int kwinMajorVersion(const QString& supportInformation);

// Where KWin puts a loaded script's object (org.kde.kwin.Script, whose "run" starts it).
QString kwinScriptObjectPath(int kwinMajor, int scriptId);

// The KWin script that reports KWin's windows, the active window, the screens' work areas and
// the pointer to a D-Bus object of ours, and carries out the requests that object hands back:
// written for KWin 6's scripting interface from 6 on, else for KWin 5.27's. The service, path
// and interface are the object's; they must be valid D-Bus names (they are written into the
// script's text).
QByteArray kwinWindowScript(int kwinMajor, const QString& service, const QString& path, const QString& interface);

}  // namespace corvane
