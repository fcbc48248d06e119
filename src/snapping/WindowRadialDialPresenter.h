#pragma once

#include <QPointF>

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
  // The panel window is on screen (also while it fades out).
  virtual bool isDialPanelVisible() const = 0;
  // The "alignment" feedback pattern; nothing where the hardware has none.
  virtual void performAlignmentHaptic() = 0;
};

}  // namespace corvane
