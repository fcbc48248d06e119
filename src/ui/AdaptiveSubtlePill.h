#pragma once

#include <QWidget>

namespace corvane {

// A container drawn on the quiet pill background of small labels, badges and small buttons
// (SmoothTheme::subtlePill), following the appearance. Lay the content out in it as in any widget.
class AdaptiveSubtlePill : public QWidget {
  Q_OBJECT
 public:
  explicit AdaptiveSubtlePill(qreal cornerRadius, QWidget* parent = nullptr);

  qreal cornerRadius() const { return radius_; }
  void setCornerRadius(qreal radius);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_;
};

}  // namespace corvane
