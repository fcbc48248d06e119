#pragma once

#include "platform/PowerEvents.h"

namespace corvane {

// Sleep and wake from logind's PrepareForSleep signal on the system bus.
// logind says nothing about displays going dark on their own, so the two
// display signals are not raised.
class LogindPowerEvents : public PowerEvents {
  Q_OBJECT
 public:
  LogindPowerEvents();
  bool isConnected() const { return connected_; }

 private slots:
  void prepareForSleep(bool sleeping);

 private:
  bool connected_ = false;
};

}  // namespace corvane
