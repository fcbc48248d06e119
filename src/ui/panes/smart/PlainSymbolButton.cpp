/*
 * Draws a button made of a symbol, a text or both over an optional background. setContent() stores
 * the two and asks for a new layout; sizeHint() and paintEvent() then work out symbol box, gap and
 * text width by the same formulas. A change to one of them has to be repeated in the other, or the
 * content no longer fits the space reserved for it.
 */
#include "ui/panes/smart/PlainSymbolButton.h"

#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {

PlainSymbolButton::PlainSymbolButton(const QString& symbol, const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::TabFocus);
  setContent(symbol, text);
}

void PlainSymbolButton::setContent(const QString& symbol, const QString& text) {
  symbol_ = symbol;
  label_ = text;
  // Qt reads an ampersand in a button's text as a shortcut marker, so the base class gets the
  // converted text while label_ keeps the original for measuring and painting.
  setText(ActionText::literal(text));
  // An empty text leaves the accessible name alone, so a symbol-only button can keep one set from
  // outside.
  if (!text.isEmpty()) setAccessibleName(text);
  // The size policy is fixed, so the layout must ask for sizeHint() again when the content
  // changes.
  updateGeometry();
  update();
}

qreal PlainSymbolButton::symbolBox() const {
  // Symbols are drawn a little larger than the text they stand beside.
  return symbol_.isEmpty() ? 0 : look_.symbolSize * 1.15;
}

QFont PlainSymbolButton::textFont() const {
  return SmoothTheme::font(look_.textSize, look_.textWeight);
}

QSize PlainSymbolButton::sizeHint() const {
  const QFontMetricsF fm(textFont());
  const qreal textWidth = label_.isEmpty() ? 0 : fm.horizontalAdvance(label_);
  const qreal gap = (!symbol_.isEmpty() && !label_.isEmpty()) ? look_.spacing : 0;
  // With a symbol size of 9, spacing 4, padX 10 and a text 100 wide this is 10.35 + 4 + 100 + 20 =
  // 134.35, returned as 136 after rounding up and the spare pixel.
  const qreal width = symbolBox() + gap + textWidth + 2 * look_.padX;
  const qreal height = std::max(symbolBox(), label_.isEmpty() ? 0 : fm.height()) + 2 * look_.padY;
  return QSize(int(std::ceil(width)) + 1, int(std::ceil(height)));
}

void PlainSymbolButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  switch (look_.background) {
    case Background::none:
      break;
    case Background::subtlePill:
      SmoothTheme::subtlePill(p, box, 6, dark);
      break;
    case Background::tintedCapsule: {
      QPainterPath capsule;
      capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
      QColor accent = SmoothTheme::accent();
      accent.setAlphaF(0.12f);
      p.fillPath(capsule, accent);
      accent.setAlphaF(0.25f);
      p.setPen(QPen(accent, 0.75));
      p.drawPath(capsule);
      break;
    }
  }
  if (isDown()) {
    QPainterPath pressed;
    pressed.addRoundedRect(box, 6, 6);
    p.fillPath(pressed, SmoothTheme::glassTint(dark, 0.08));
  }

  QColor textColor = look_.textColor.isValid() ? look_.textColor : SmoothTheme::primaryText(dark);
  // The symbol inherits the text colour before dimming, so a disabled button fades each colour
  // just once.
  QColor symbolColor = look_.symbolColor.isValid() ? look_.symbolColor : textColor;
  if (!isEnabled()) {
    textColor.setAlphaF(textColor.alphaF() * 0.4f);
    symbolColor.setAlphaF(symbolColor.alphaF() * 0.4f);
  }
  const QFont font = textFont();
  const qreal textWidth = label_.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(label_);
  const qreal symbol = symbolBox();
  const qreal gap = (!symbol_.isEmpty() && !label_.isEmpty()) ? look_.spacing : 0;
  // Centres the content as one group. x then acts as a cursor that each drawn part moves past
  // itself and the gap, so the order of the drawing calls decides which side the symbol is on.
  qreal x = (width() - (symbol + gap + textWidth)) / 2;
  const qreal middle = height() / 2.0;
  auto drawSymbol = [&] {
    if (symbol_.isEmpty()) return;
    SymbolIcons::paint(p, QRectF(x, middle - symbol / 2, symbol, symbol), symbol_, symbolColor);
    x += symbol + gap;
  };
  if (!look_.symbolTrailing) drawSymbol();
  if (!label_.isEmpty()) {
    p.setFont(font);
    p.setPen(textColor);
    p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
    x += textWidth + gap;
  }
  if (look_.symbolTrailing) drawSymbol();
}

}  // namespace corvane
