#pragma once

#include <QPointF>

#include <cstdint>

namespace corvane {

// What the window dial's manager drives besides the snap preview: the dial's own
// panel around the centre, and the haptic tick on entering a sector. The dial panel
// implements it and registers itself with the manager at start-up.
class WindowRadialDialPresenter {
 public:
  virtual ~WindowRadialDialPresenter() = default;
  // `center` in global space (y down).
  virtual void showDial(QPointF center) = 0;
  virtual void hideDial() = 0;
  // Any thread, as the dial is decided closed: the presses that come wait until releasePresses(), so
  // that a click right after it reaches the window below rather than the panel still on the screen.
  // 0: nothing waits.
  virtual uint64_t holdPresses() { return 0; }
  // Main thread, behind hideDial(): what waits goes on once the panel has left the screen.
  virtual void releasePresses(uint64_t hold) { (void)hold; }
  // The panel window is on screen (also while it fades out).
  virtual bool isDialPanelVisible() const = 0;
  // The "alignment" feedback pattern; nothing where the hardware has none.
  virtual void performAlignmentHaptic() = 0;
};

}  // namespace corvane
