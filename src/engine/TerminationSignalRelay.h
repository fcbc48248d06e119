#pragma once

#include <functional>

namespace corvane {

// SIGTERM and SIGINT reach the main thread through a self-pipe. The handler
// first gives the user's input back through the tap's signal-safe switch-off
// (so a hung main thread never keeps the mouse and keyboard), then writes the
// signal number as one byte; both are async-signal-safe. On the main thread the
// relay restores native input and then ends the process the way the signal asks
// (its default action, raised again), so nothing that takes locks or touches
// engine state ever runs inside the handler. A second signal, or a main loop
// that has not ended the process within the deadline, ends it at once with the
// signal's default action.
namespace TerminationSignalRelay {

// Given the signal number after the restore; the default resets the signal's
// action to the default and raises it again.
using Reraise = std::function<void(int signal)>;

// Installs the handlers (once per process) and, when an application object
// exists, a notifier that drains the pipe on the main thread. Later calls
// replace `restore` and `reraise`; without a `reraise` the ending set with
// setEnding runs. False when the pipe or a handler could not be set up.
bool install(std::function<void()> restore, Reraise reraise = {});
// How the process ends after the restore when install() was given no
// `reraise`: by default the signal's default action, raised again. The
// application sets an orderly quit that raises the signal once its windows
// are gone.
void setEnding(Reraise ending);
// How long the process may take to end after the first signal before it is
// ended without the main loop; 0 (the default) waits for ever.
void setDeadline(double seconds);
// Puts the previous signal actions back and closes the pipe (tests).
void uninstall();
// Whether a first signal arrived since install(): the process is ending and the tap is off on
// purpose. Any thread.
bool ending();
// The pipe's read end, -1 when not installed.
int readFd();
// Reads every pending byte; for each signal: restore, then reraise (or the
// ending). Main thread.
void handlePending();
// The default reraise.
void reraiseWithDefaultAction(int signal);

}  // namespace TerminationSignalRelay
}  // namespace corvane
