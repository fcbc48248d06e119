#pragma once

#include "platform/DockNotifier.h"

namespace corvane {

// Linux desktop shells take no named overview or launcher requests from other
// programs, so callers use their key-chord fallbacks.
class LinuxDockNotifier : public DockNotifier {
 public:
  bool isAvailable() const override { return false; }
  void send(const QString&) override {}
};

}  // namespace corvane
