#pragma once

#include <QRectF>
#include <QWidget>

namespace corvane {

class SnapPreviewModel;

// Fills the preview panel and draws the tinted target rectangle with its label.
// Moving from one target to another glides the rectangle.
class SnapPreviewOverlayView : public QWidget {
  Q_OBJECT

 public:
  explicit SnapPreviewOverlayView(SnapPreviewModel& model, QWidget* parent = nullptr);

  // The rectangle as drawn now (it trails targetRect while gliding).
  QRectF displayedRect() const { return displayedRect_; }
  // True when the model's state gives a rectangle to draw.
  bool drawsRectangle() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void targetChanged();

  SnapPreviewModel& model_;
  QRectF displayedRect_;
  bool wasDrawing_ = false;
  quint64 glide_ = 0;
};

}  // namespace corvane
