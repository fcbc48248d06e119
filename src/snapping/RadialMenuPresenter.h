#pragma once

#include <QPointF>

namespace corvane {

// The radial menu's own panel, as its manager drives it. The menu panel implements
// it and registers itself with the manager at start-up.
class RadialMenuPresenter {
 public:
  virtual ~RadialMenuPresenter() = default;
  // `center` in global space (y down). Both return at once.
  virtual void showMenu(QPointF center) = 0;
  virtual void hideMenu() = 0;
  // The panel window is on screen (also while it fades out).
  virtual bool isMenuPanelVisible() const = 0;
};

}  // namespace corvane
