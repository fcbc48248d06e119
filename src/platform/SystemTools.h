#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// What running a system tool gave.
struct ToolOutcome {
  bool launched = false;
  int exitCode = -1;
  QString error;  // why it did not launch or failed, for the console

  bool succeeded() const { return launched && exitCode == 0; }
};

// Permission maintenance and the program's own process. Main thread.
class SystemTools {
 public:
  virtual ~SystemTools() = default;

  // Forgets the input-access decision recorded for an application; blocks
  // until the tool has finished.
  virtual ToolOutcome resetAccessibilityPermission(const QString& bundleIdentifier) = 0;
  // Opens the place where the user grants input access; false when there is none.
  virtual bool openAccessibilitySettings() = 0;
  // Starts the system's one-step grant of input access where it has one;
  // `includeKeyboards` also opens the keyboards to the user's programs. False
  // when there is none or it did not start.
  virtual bool grantInputAccess(bool includeKeyboards) = 0;
  // What that grant gives, for the screen that offers it; empty when there is none.
  virtual QString inputAccessGrantDescription(bool includeKeyboards) const = 0;
  // Starts a new instance of this program shortly after this one has quit;
  // the caller then quits. False when it could not be arranged.
  virtual bool relaunch() = 0;
  // Starts `program` with `arguments` (an argument vector, no shell) as a process
  // that outlives this one; false when it did not start.
  virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
  // Shows this program's file in the file manager.
  virtual bool revealApplication() = 0;
};

}  // namespace corvane
