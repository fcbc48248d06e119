#pragma once

#include <QObject>
#include <QString>

namespace corvane {

// What the desktop still needs before Corvane can reach other applications' windows, and
// setting it up when the user asks for it (on GNOME on Wayland: Corvane's GNOME Shell
// extension, installed into the user's extensions folder and turned on). Main thread.
class WindowAccessSetup : public QObject {
  Q_OBJECT
 public:
  struct Result {
    bool succeeded = false;
    QString message;  // one line for the user, success or failure
  };

  using QObject::QObject;
  ~WindowAccessSetup() override = default;

  // What is missing or what the user has to do next, in one line; empty when nothing is.
  virtual QString notice() const = 0;
  // The title of the button that sets it up; empty when nothing can be done from here.
  virtual QString actionTitle() const = 0;
  // What the button will do, said before the user presses it.
  virtual QString actionDetail() const = 0;
  // Installs and turns on what is missing; every step has a time-out.
  virtual Result setUp() = 0;

 signals:
  // notice() or actionTitle() may have changed.
  void changed();
};

}  // namespace corvane
