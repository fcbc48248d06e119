#pragma once

#include "CorvaneBuildInfo.h"

namespace corvane {

// What the program and its application library agree on. The program hands the common later start
// over by itself, in plain C++; every other start loads the library (Qt, the windows, the engine
// and everything they link) and runs its entry in the same process, which reads the command line,
// settles the single instance and runs the application.
namespace ApplicationEntry {

// The entry: the process's argument vector as main() got it; returns the exit status.
using Main = int (*)(int argc, char** argv);
inline constexpr char kMainSymbol[] = "corvane_application_main_v1";
// A NUL-terminated text naming the library's build, which must be the program's own.
inline constexpr char kBuildSymbol[] = "corvane_application_build";
inline constexpr char kBuild[] = CORVANE_VERSION " (" CORVANE_BUILD_NUMBER ")";

}  // namespace ApplicationEntry
}  // namespace corvane
