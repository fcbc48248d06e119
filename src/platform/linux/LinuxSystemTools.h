#pragma once

#include "platform/SystemTools.h"

#include <QStringList>

namespace corvane {

class Workspace;

// On Linux, input access comes from device permissions (the "input" group or
// a udev rule), not from a per-application list, so there is nothing to reset.
// The place where access is granted is the setup program, run through pkexec.
class LinuxSystemTools : public SystemTools {
 public:
  explicit LinuxSystemTools(Workspace& workspace) : workspace_(workspace) {}

  ToolOutcome resetAccessibilityPermission(const QString& bundleIdentifier) override;
  // The grant for the mice and the virtual devices (keyboards stay closed).
  bool openAccessibilitySettings() override { return grantInputAccess(false); }
  bool grantInputAccess(bool includeKeyboards) override;
  QString inputAccessGrantDescription(bool includeKeyboards) const override;
  bool relaunch() override;
  bool startDetached(const QString& program, const QStringList& arguments) override;
  bool revealApplication() override;

  // The program and arguments that start `executable` with `arguments` once the process
  // `previous` has ended (at most 10 s later): a new start while the old one still listens
  // would hand itself over to it and end with it. The path and arguments are passed as
  // arguments of the shell, never spliced into its script, so no file name can change what runs.
  static QStringList relaunchCommand(const QString& executable, const QStringList& arguments, qint64 previous);
  // pkexec and its arguments for the setup program beside `executable`; empty when it is not there.
  static QStringList grantCommand(const QString& executable, bool includeKeyboards);

 private:
  Workspace& workspace_;
};

}  // namespace corvane
