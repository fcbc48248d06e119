#pragma once

#include <QString>

namespace corvane {

// Named requests to the desktop shell's overview and launcher (for example
// "show the desktop"). Where the shell takes none, callers use key-chord
// fallbacks instead. Main thread.
class DockNotifier {
 public:
  virtual ~DockNotifier() = default;
  virtual bool isAvailable() const = 0;
  virtual void send(const QString& notification) = 0;
};

}  // namespace corvane
