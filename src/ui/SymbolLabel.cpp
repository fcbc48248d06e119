/*
 * A fixed-size widget that shows one symbol and lets mouse events through to what lies beneath.
 * Setters store the new value and schedule a repaint; paintEvent hands the drawing to SymbolIcons.
 */
#include "ui/SymbolLabel.h"

#include "ui/SymbolIcons.h"

#include <QPainter>

namespace corvane {

SymbolLabel::SymbolLabel(const QString& symbol, qreal size, const QColor& color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), color_(color) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(const QString& symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  update();
}

void SymbolLabel::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void SymbolLabel::setSymbolSize(qreal size) {
  size_ = size;
  // The size hint depends on size_, so the layout must be told as well.
  updateGeometry();
  update();
}

QSize SymbolLabel::sizeHint() const {
  // Symbols are drawn a little larger than the font size they stand beside.
  const int side = qCeil(size_ * 1.15);
  return {side, side};
}

void SymbolLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal side = size_ * 1.15;
  // A size of 13 gives a side of 14.95 in a 15-pixel hint, centred.
  const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
  // An invalid colour means the palette's text colour, read at each paint so it follows theme
  // changes.
  SymbolIcons::paint(p, box, symbol_, color_.isValid() ? color_ : palette().color(QPalette::WindowText));
}

}  // namespace corvane
