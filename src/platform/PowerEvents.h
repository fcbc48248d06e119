#pragma once

#include <QObject>

namespace corvane {

// Sleep and wake of the machine and its displays, delivered on the main thread.
class PowerEvents : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~PowerEvents() override = default;

 signals:
  void willSleep();
  void screensDidSleep();
  void didWake();
  void screensDidWake();
};

}  // namespace corvane
