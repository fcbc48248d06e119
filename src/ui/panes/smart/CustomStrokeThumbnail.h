#pragma once

#include <QPointF>
#include <QWidget>

#include <vector>

namespace corvane {

// A recorded stroke fitted into a 28-point tile, the way up it was drawn; fewer than two points
// show the drawing-hand symbol instead.
class CustomStrokeThumbnail : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kTile = 28;
  static constexpr double kLongerSide = 16;

  explicit CustomStrokeThumbnail(std::vector<QPointF> points, QWidget* parent = nullptr);
  void setPoints(std::vector<QPointF> points);

  // The points in tile coordinates: the longer side of their bounds scaled to 16 points (a side
  // of 1 or less counts as 1) and centred in the tile.
  static std::vector<QPointF> fitStroke(const std::vector<QPointF>& points);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QPointF> points_;
  std::vector<QPointF> fitted_;
};

}  // namespace corvane
