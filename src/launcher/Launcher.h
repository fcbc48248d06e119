#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace corvane {

// What every start does before the application exists, with QtCore alone: it reads the command
// line, answers --help and --version, and hands a later start's links and files to the running
// Corvane. Only the start that serves the user (holding the single-instance lock, with a display
// or the offscreen platform) goes on into `application`.
namespace Launcher {

using Application = int (*)(int argc, char** argv);
// Returns the process's exit status.
int run(int argc, char** argv, Application application);

// Whether a desktop session can be reached (an X11 or Wayland display, or a platform chosen
// through QT_QPA_PLATFORM).
bool hasDisplay(const QStringList& environment);
// The Qt platform plugin for the application's windows, as a `-platform` value; empty for Qt's own
// choice. On a Wayland session with Xwayland it is X11 (falling back to Wayland): a Wayland
// compositor decides where a client's windows go, whether they take the focus and how they stack,
// while through Xwayland the overlays are placed where Corvane puts them, never take the keyboard
// focus and stay above every window. A plugin named on the command line, or any plugin other than
// Wayland named in QT_QPA_PLATFORM, is kept.
QString platformPlugin(const QStringList& environment, const QStringList& arguments);
// The message shown when started normally without one.
QString noDisplayMessage();
// The URLs and files among the arguments (element 0 excluded): URLs with a scheme as given,
// anything else as a local file resolved against `currentFolder`.
QList<QUrl> openRequest(const QStringList& arguments, const QString& currentFolder);

}  // namespace Launcher
}  // namespace corvane
