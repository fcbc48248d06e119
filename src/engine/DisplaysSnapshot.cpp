/*
 * Caches the source's display list under a mutex, rereading it on each displaysChanged signal.
 */
#include "engine/DisplaysSnapshot.h"

namespace corvane {

DisplaysSnapshot::DisplaysSnapshot(Displays& displays) : source_(displays) {
  read();
  QObject::connect(&source_, &Displays::displaysChanged, &context_, [this] { read(); });
}

DisplaysSnapshot::~DisplaysSnapshot() = default;

void DisplaysSnapshot::read() {
  QList<DisplayInfo> fresh = source_.displays();
  std::lock_guard lock(mutex_);
  // Swapped, so the old list is released only after the mutex is unlocked.
  displays_.swap(fresh);
}

QList<DisplayInfo> DisplaysSnapshot::displays() const {
  std::lock_guard lock(mutex_);
  return displays_;
}

}  // namespace corvane
