#pragma once

#include <QPointF>

#include <optional>

namespace corvane {

// What the item store needs of the shelf's window: show it (under a point in global
// coordinates, or at its remembered or default place) and hide it. Both return at
// once; the window work happens on a later turn of the main loop.
class ShelfPanelService {
 public:
  virtual ~ShelfPanelService() = default;
  virtual void show(std::optional<QPointF> at) = 0;
  virtual void hide() = 0;
};

}  // namespace corvane
