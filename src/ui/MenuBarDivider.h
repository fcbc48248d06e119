#pragma once

#include "ui/SmoothTheme.h"

#include <QPainter>
#include <QWidget>

namespace corvane {

// A hairline across the menu-bar window (or down a row) in the separator colour at an opacity.
class MenuBarDivider : public QWidget {
 public:
  explicit MenuBarDivider(qreal opacity, QWidget* parent = nullptr,
                          Qt::Orientation orientation = Qt::Horizontal)
      : QWidget(parent), opacity_(opacity) {
    if (orientation == Qt::Horizontal) {
      setFixedHeight(1);
      setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
      setFixedWidth(1);
      setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
  }
  qreal opacity() const { return opacity_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor line = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
    line.setAlphaF(line.alphaF() * opacity_);
    p.fillRect(rect(), line);
  }

 private:
  qreal opacity_;
};

}  // namespace corvane
