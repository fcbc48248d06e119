#pragma once

#include <QObject>

namespace corvane {

// The desktop's tray hosts: whether one runs, and news when one may have come. Main thread.
class TrayHosts : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~TrayHosts() override = default;

  // False when nothing announces hosts: whoever waits for one has to ask now and then.
  virtual bool isWatching() const = 0;
  // A tray host runs now.
  virtual bool isHostRunning() = 0;

 signals:
  void hostsMayHaveChanged();
};

}  // namespace corvane
