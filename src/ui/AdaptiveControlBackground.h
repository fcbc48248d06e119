#pragma once

#include <QWidget>

namespace corvane {

// A container drawn on the control background of buttons and rows (SmoothTheme::controlBackground):
// a rounded, appearance-adaptive fill and outline that brightens while hovered. Lay the content out
// in it as in any widget. With tracksHover the pointer entering and leaving sets the hover flag.
class AdaptiveControlBackground : public QWidget {
  Q_OBJECT
 public:
  explicit AdaptiveControlBackground(qreal cornerRadius, QWidget* parent = nullptr);

  qreal cornerRadius() const { return radius_; }
  void setCornerRadius(qreal radius);
  bool isHovered() const { return hovered_; }
  // Sets the hover look at once, without animation.
  void setHovered(bool hovered);
  bool tracksHover() const { return tracksHover_; }
  void setTracksHover(bool tracks);

 signals:
  void hoveredChanged(bool hovered);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  qreal radius_;
  bool hovered_ = false;
  bool tracksHover_ = false;
};

}  // namespace corvane
