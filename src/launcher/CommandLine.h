#pragma once

#include "launcher/LaunchModeDispatch.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// What the command line asks for, decided before anything else starts: no display, no settings,
// no running instance is involved in reading it.
struct CommandLine {
  enum class Action {
    run,      // start, or hand the links and files to the running instance
    help,     // print `text` to standard output and end with 0
    version,  // print `text` to standard output and end with 0
    misuse,   // print `text` to standard error and end with 2
  };
  Action action = Action::run;
  QString text;
  std::optional<LaunchMode> mode;
  // The links and files to open, as given.
  QStringList openArguments;

  // Reads the full argument vector (element 0 included). Qt's own window-system options
  // ("-platform xcb", "-style fusion", ...) are accepted and left to the application object.
  static CommandLine parse(const QStringList& arguments);
  // The arguments the launch handler reads: the program and the developer mode, if any.
  QStringList launchArguments(const QString& program) const;
};

}  // namespace corvane
