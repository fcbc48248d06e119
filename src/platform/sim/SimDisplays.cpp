/*
 * Holds a scripted display list under a mutex and works out the main display from it on each
 * request.
 */
#include "platform/sim/SimDisplays.h"

namespace corvane {

SimDisplays::SimDisplays() {
  displays_.append(make(1, QRectF(0, 0, 1920, 1080)));
}

QList<DisplayInfo> SimDisplays::displays() const {
  std::lock_guard lock(mutex_);
  return displays_;
}

std::optional<DisplayInfo> SimDisplays::mainDisplay() const {
  std::lock_guard lock(mutex_);
  if (displays_.isEmpty()) return std::nullopt;
  // An id that matches no display falls through to the first one.
  if (main_) {
    for (const DisplayInfo& d : displays_)
      if (d.id == *main_) return d;
  }
  return displays_.first();
}

void SimDisplays::setDisplays(const QList<DisplayInfo>& displays) {
  {
    std::lock_guard lock(mutex_);
    displays_ = displays;
  }
  // Emitted after the lock is released: a directly connected slot may call displays(), which would
  // deadlock on this non-recursive mutex.
  emit displaysChanged();
}

void SimDisplays::setMainDisplay(std::optional<uint32_t> id) {
  std::lock_guard lock(mutex_);
  main_ = id;
}

DisplayInfo SimDisplays::make(uint32_t id, QRectF frame, double topBar, double bottomDock,
                              double refreshRate) {
  DisplayInfo d;
  d.id = id;
  d.name = QStringLiteral("Display %1").arg(id);
  d.frame = frame;
  // A 1080 high frame at y 0 with a 25 bar and no dock leaves y 25 to 1080, a height of 1055.
  d.visibleFrame = frame.adjusted(0, topBar, 0, -bottomDock);
  d.refreshRate = refreshRate;
  return d;
}

}  // namespace corvane
