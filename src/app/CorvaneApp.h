#pragma once

#include <QList>

class QWidget;

namespace corvane {

// The application, once the launcher has read the command line and settled that this start
// serves the user (it holds the single-instance lock, and a display or the offscreen platform is
// there): makes the application value, listens for later starts and runs the launch handler.
namespace CorvaneApp {

// Runs the application; returns the process's exit status. Ended by SIGTERM or SIGINT, it
// quits in order and then dies of that signal.
int run(int argc, char** argv);
// Deletes each of `windows` that has no parent (a window inside another goes with it).
void deleteWindows(const QList<QWidget*>& windows);

}  // namespace CorvaneApp

}  // namespace corvane
