#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace corvane {

// The process entry: reads the command line, hands a second start's request to the running
// instance before any window-system connection exists, picks the windowing platform, makes the
// application value and runs the launch handler.
namespace CorvaneApp {

// Runs the application; returns the process's exit status. Ended by SIGTERM or SIGINT, it
// quits in order and then dies of that signal.
int run(int argc, char** argv);
// Deletes each of `windows` that has no parent (a window inside another goes with it).
void deleteWindows(const QList<QWidget*>& windows);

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
