#pragma once

#include "platform/Displays.h"

#include <QList>
#include <QObject>

#include <mutex>

namespace corvane {

// The displays as last reported, for readers off the main thread (the input thread decides
// wheel events against them). Made and kept current on the main thread; read from any thread.
class DisplaysSnapshot {
 public:
  explicit DisplaysSnapshot(Displays& displays);
  ~DisplaysSnapshot();
  DisplaysSnapshot(const DisplaysSnapshot&) = delete;
  DisplaysSnapshot& operator=(const DisplaysSnapshot&) = delete;

  // Primary display first, as Displays::displays(). Any thread; a shared copy, no allocation.
  QList<DisplayInfo> displays() const;

 private:
  void read();

  Displays& source_;
  QObject context_;
  mutable std::mutex mutex_;
  QList<DisplayInfo> displays_;  // guarded by mutex_
};

}  // namespace corvane
