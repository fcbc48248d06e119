#pragma once

#include <QPointF>

#include <cstdint>

namespace corvane {

// The radial menu's own panel, as its manager drives it. The menu panel implements
// it and registers itself with the manager at start-up.
class RadialMenuPresenter {
 public:
  virtual ~RadialMenuPresenter() = default;
  // `center` in global space (y down). Both return at once.
  virtual void showMenu(QPointF center) = 0;
  virtual void hideMenu() = 0;
  // Any thread, as the menu is decided closed: the presses that come wait until releasePresses(), so
  // that a click right after it reaches the window below rather than the panel still on the screen.
  // 0: nothing waits.
  virtual uint64_t holdPresses() { return 0; }
  // Main thread, behind hideMenu(): what waits goes on once the panel has left the screen.
  virtual void releasePresses(uint64_t hold) { (void)hold; }
  // The panel window is on screen (also while it fades out).
  virtual bool isMenuPanelVisible() const = 0;
};

}  // namespace corvane
