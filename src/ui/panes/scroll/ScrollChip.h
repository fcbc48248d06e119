#pragma once

#include "ui/PaintedParts.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace corvane {

// A small rounded label or button of an optional symbol and a text on a tinted or translucent
// fill with a thin outline: the badges, chips and small buttons of the scroll studio. Without a
// click handler it is a plain label that lets clicks through.
class ScrollChip : public QAbstractButton, public PaintedParts {
  Q_OBJECT
 public:
  enum class Fill { color, ultraThinMaterial, thinMaterial };

  struct Look {
    qreal textSize = 9;
    QFont::Weight textWeight = QFont::Medium;
    bool monospaced = false;
    qreal tracking = 0;
    // Symbol size in points; no symbol when 0.
    qreal symbolSize = 0;
    QFont::Weight symbolWeight = QFont::Bold;
    qreal spacing = 4;
    qreal padX = 6;
    qreal padY = 3;
    // A negative radius makes a capsule.
    qreal cornerRadius = 4;
    // An invalid foreground is the secondary text colour, or the primary one when the chip
    // follows the surrounding text.
    QColor foreground;
    bool followsText = false;
    // An invalid symbol colour is the foreground.
    QColor symbolColor;
    Fill fill = Fill::color;
    QColor fillColor;
    QColor stroke;
    qreal strokeWidth = 0;
    // In the light appearance, when valid, instead of fillColor and stroke: white washes vanish
    // on a light window, so those chips take black-based ones there.
    QColor lightFillColor;
    QColor lightStroke;
  };

  ScrollChip(const QString& symbol, const QString& text, const Look& look, QWidget* parent = nullptr);

  void setContent(const QString& symbol, const QString& text);
  void setLook(const Look& look);
  const Look& look() const { return look_; }
  QString symbol() const { return symbol_; }
  // Whether it takes clicks (off: a label that lets them through).
  void setInteractive(bool interactive);
  QColor effectiveForeground() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // Its plate, when it paints one.
  QList<QRectF> paintedChips() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont textFont() const;

  QString symbol_;
  Look look_;
};

// A key name on a quiet key-cap background, beside a modifier's behaviour.
class KeyBadge : public ScrollChip {
  Q_OBJECT
 public:
  explicit KeyBadge(const QString& text, QWidget* parent = nullptr);
};

}  // namespace corvane
