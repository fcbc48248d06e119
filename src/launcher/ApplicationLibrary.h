#pragma once

#include "launcher/ApplicationEntry.h"

#include <QString>
#include <QStringList>

namespace corvane {

// Finds and loads the application library of this program.
namespace ApplicationLibrary {

inline constexpr char kFileName[] = "corvane-application.so";

// Where the library of the program at `programPath` may be, in this order: beside it (a build
// folder, an unpacked update bundle), then in the private library folder of an install,
// `installedFolder` relative to the program's folder.
QStringList candidates(const QString& programPath, const QString& installedFolder);
// The candidates of this program, from its own path (never from the environment).
QStringList candidates();

struct Loaded {
  ApplicationEntry::Main main = nullptr;
  QString error;  // why there is no entry
};
// Loads the first of `paths` that exists and checks that it is a library of this build.
Loaded load(const QStringList& paths, const char* expectedBuild = ApplicationEntry::kBuild);

}  // namespace ApplicationLibrary
}  // namespace corvane
