#pragma once

#include <csignal>

namespace corvane {

// The async-signal-safe half of crash capture. Everything the handler touches is
// prepared in advance in static storage: the hand-over file's path, the signal
// names, the frame buffer and an alternate stack (so a stack overflow is captured
// too). The handler writes the file with open/write/close, turns the input tap off
// through InputSafetyHooks, and re-raises the signal with its default action.
namespace CrashSignalHandler {

// The signals the handler is installed for, in installation order.
inline constexpr int kHandledSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};

// Stores the path the handler writes to (UTF-8, NUL-terminated copy). An empty or
// over-long path clears it, and the handler then writes nothing. Main thread.
void setReportPath(const char* utf8Path);
bool hasReportPath();
// Installs the handler for kHandledSignals on an alternate stack of the calling
// thread. Idempotent.
void install();
// Marks that the uncaught-exception path wrote its report, so that the abort that
// follows does not replace it with a signal report.
void markExceptionReportWritten();
bool exceptionReportWritten();
// The name written for a signal number: a fixed text for every signal of the
// table, "Signal <n>" otherwise. Never allocates; `buffer` receives other names.
const char* signalName(int signal, char* buffer, int bufferSize);

}  // namespace CrashSignalHandler
}  // namespace corvane
