#pragma once

namespace corvane {

// The program's entry. A later start that only hands links or files (or nothing) to the running
// Corvane does so at once (QuickHandOff), loading nothing; every other start loads the
// application library and runs its entry, which reads the command line, settles the single
// instance and runs the application.
namespace Program {

// Returns the process's exit status.
int run(int argc, char** argv);

}  // namespace Program
}  // namespace corvane
