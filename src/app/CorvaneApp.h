#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace corvane {

// The process entry: picks the windowing platform, hands a second start's request to the running
// instance, makes the application value and runs the launch handler.
namespace CorvaneApp {

// Runs the application; returns the process's exit status.
int run(int argc, char** argv);

// Whether a desktop session can be reached (an X11 or Wayland display, or a platform chosen
// through QT_QPA_PLATFORM).
bool hasDisplay(const QStringList& environment);
// The message shown when started normally without one.
QString noDisplayMessage();
// The URLs and files among the arguments (element 0 excluded): URLs with a scheme as given,
// anything else as a local file resolved against `currentFolder`.
QList<QUrl> openRequest(const QStringList& arguments, const QString& currentFolder);

}  // namespace CorvaneApp

}  // namespace corvane
