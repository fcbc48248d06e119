#pragma once

#include "platform/SystemTools.h"

#include <QStringList>

namespace corvane {

class Workspace;

// On Linux, input access comes from device permissions (the "input" group or
// a udev rule), not from a per-application list, so there is nothing to reset
// and no settings page to open.
class LinuxSystemTools : public SystemTools {
 public:
  explicit LinuxSystemTools(Workspace& workspace) : workspace_(workspace) {}

  ToolOutcome resetAccessibilityPermission(const QString& bundleIdentifier) override;
  bool openAccessibilitySettings() override { return false; }
  bool relaunch() override;
  bool startDetached(const QString& program, const QStringList& arguments) override;
  bool revealApplication() override;

  // The program and arguments that start `executable` with `arguments` after a
  // short delay. The path and arguments are passed as arguments of the shell,
  // never spliced into its script, so no file name can change what runs.
  static QStringList relaunchCommand(const QString& executable, const QStringList& arguments);

 private:
  Workspace& workspace_;
};

}  // namespace corvane
