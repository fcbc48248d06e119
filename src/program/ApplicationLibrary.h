#pragma once

#include "program/ApplicationEntry.h"

#include <string>
#include <vector>

namespace corvane {

// Finds and loads the application library of this program.
namespace ApplicationLibrary {

inline constexpr char kFileName[] = "corvane-application.so";

// Where the library of the program at `programPath` may be, in this order: beside it (a build
// folder, an unpacked update bundle), then in the private library folder of an install,
// `installedFolder` relative to the program's folder.
std::vector<std::string> candidates(const std::string& programPath, const std::string& installedFolder);
// The candidates of this program, from its own file (never from the environment or the current
// folder); none when that cannot be told.
std::vector<std::string> candidates();

struct Loaded {
  ApplicationEntry::Main main = nullptr;
  std::string error;  // why there is no entry
};
// Loads the first of `paths` that exists and checks that it is a library of this build.
Loaded load(const std::vector<std::string>& paths, const char* expectedBuild = ApplicationEntry::kBuild);

}  // namespace ApplicationLibrary
}  // namespace corvane
