#pragma once

#include "model/RadialMenuItem.h"

#include <QWidget>

#include <vector>

namespace corvane {

// A static miniature of the radial action menu: one faint slice per item from the top,
// clockwise, each with its symbol, and a hub. Labels, actions and colours are not drawn; an empty
// list draws nothing.
class RadialMenuMiniPreview : public QWidget {
  Q_OBJECT
 public:
  RadialMenuMiniPreview(std::vector<RadialMenuItem> items, double radius, QWidget* parent = nullptr);

  void setItems(std::vector<RadialMenuItem> items);
  const std::vector<RadialMenuItem>& items() const { return items_; }
  double radius() const { return radius_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<RadialMenuItem> items_;
  double radius_;
};

}  // namespace corvane
