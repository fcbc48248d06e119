/*
 * Shows a speed as a filled part of a short track between two symbols. The owner keeps the speed,
 * and the nested bar reads it at paint time and turns it into a width through the static helpers.
 * The symbols hold a fixed colour, so they are recoloured on a palette change, while the bar picks
 * its colours anew in each paint.
 */
#include "ui/panes/mouse/CursorSpeedBar.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {

class CursorSpeedBar::Bar : public QWidget {
 public:
  explicit Bar(CursorSpeedBar* owner) : QWidget(owner), owner_(owner) {
    // Room for the glow above and below the 5-point bar.
    setFixedHeight(kBarHeight + 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    // Centres the track in the taller widget: height 13 less 5 leaves 4 points above and below,
    // which the glow can use.
    const qreal top = (height() - kBarHeight) / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(0, top, width(), kBarHeight), 3, 3);
    p.fillPath(track, SmoothTheme::glassTint(dark, 0.08));
    const QRectF fillRect(0, top, fillWidth(owner_->speed_, width()), kBarHeight);
    QPainterPath fill;
    fill.addRoundedRect(fillRect, 3, 3);
    QColor glow = SmoothTheme::accent();
    glow.setAlphaF(0.5);
    SmoothTheme::paintShadow(p, fill, glow, 4, {});
    p.fillPath(fill, SmoothTheme::accentGradient(fillRect));
  }

 private:
  CursorSpeedBar* owner_;
};

CursorSpeedBar::CursorSpeedBar(double speed, QWidget* parent) : QWidget(parent), speed_(speed) {
  setObjectName(QStringLiteral("cursorSpeedBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  slow_ = new SymbolLabel(QStringLiteral("tortoise.fill"), 10, QColor(), this);
  fast_ = new SymbolLabel(QStringLiteral("hare.fill"), 10, QColor(), this);
  bar_ = new Bar(this);
  row->addWidget(slow_, 0, Qt::AlignVCenter);
  row->addWidget(bar_, 1);
  row->addWidget(fast_, 0, Qt::AlignVCenter);
  // The symbols were made with an invalid colour, so this gives them their first real one; it
  // needs both pointers set.
  applySymbolColor();
}

void CursorSpeedBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) applySymbolColor();
}

void CursorSpeedBar::applySymbolColor() {
  const QColor tertiary = SmoothTheme::tertiaryText(SmoothTheme::isDark(palette()));
  slow_->setColor(tertiary);
  fast_->setColor(tertiary);
}

QWidget* CursorSpeedBar::bar() const {
  return bar_;
}

void CursorSpeedBar::setSpeed(double speed) {
  speed_ = speed;
  bar_->update();
}

double CursorSpeedBar::fraction(double speed) {
  const double f = (speed - kMinimumSpeed) / (kMaximumSpeed - kMinimumSpeed);
  // Tested before the clamp, which would hand a NaN straight through.
  if (std::isnan(f)) return 0;
  return std::clamp(f, 0.0, 1.0);
}

double CursorSpeedBar::fillWidth(double speed, double width) {
  // The order matters: the minimum is applied first and the bar's width last, so the width wins.
  // With width 200, speed 5.05 fills 100 and speed 0.1 fills 6; with width 4 the fill is 4. A
  // negative width counts as 0.
  return std::min(std::max(width * fraction(speed), kMinimumFill), std::max(width, 0.0));
}

}  // namespace corvane
