#pragma once

#include "platform/PowerEvents.h"

namespace corvane {

// Sleep and wake that tests trigger.
class SimPowerEvents : public PowerEvents {
  Q_OBJECT
 public:
  void sleep() { emit willSleep(); }
  void sleepScreens() { emit screensDidSleep(); }
  void wake() { emit didWake(); }
  void wakeScreens() { emit screensDidWake(); }
};

}  // namespace corvane
