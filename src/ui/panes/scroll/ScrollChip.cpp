/*
 * A self-painted button that also serves as a plain label. A Look holds the styling; sizeHint()
 * measures the symbol, gap, text and padding from it, and paintEvent() lays out the same parts
 * centred in the resulting box. Changing the content or the look therefore asks for both a new
 * layout and a repaint. Colours that depend on the appearance are chosen from the palette at paint
 * time. KeyBadge is the same chip with a preset look.
 */
#include "ui/panes/scroll/ScrollChip.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {
namespace {

const QColor kLightMaterialFill = QColor::fromRgbF(0, 0, 0, 0.06);
const QColor kLightMaterialStroke = QColor::fromRgbF(0, 0, 0, 0.1);

}  // namespace

ScrollChip::ScrollChip(const QString& symbol, const QString& text, const Look& look, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), look_(look) {
  setText(text);
  // A fixed policy holds the chip at its sizeHint(), so layouts neither stretch nor squeeze it.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Starts as a label; an owner that wants clicks has to call setInteractive(true).
  setInteractive(false);
}

void ScrollChip::setContent(const QString& symbol, const QString& text) {
  // Unchanged content returns early, so owners can call this on each refresh without causing a new
  // layout.
  if (symbol == symbol_ && text == this->text()) return;
  symbol_ = symbol;
  setText(text);
  // The base class knows nothing of symbol_, so a change of symbol alone has to request the new
  // size and the repaint here.
  updateGeometry();
  update();
}

void ScrollChip::setLook(const Look& look) {
  look_ = look;
  updateGeometry();
  update();
}

void ScrollChip::setInteractive(bool interactive) {
  // With this attribute set, mouse events go to the widget underneath as if the chip were not
  // there.
  setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
  // Tab focus lets the keyboard reach the button, while a mouse click does not move the focus to
  // it.
  setFocusPolicy(interactive ? Qt::TabFocus : Qt::NoFocus);
  setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QColor ScrollChip::effectiveForeground() const {
  // An explicit colour wins over followsText; the theme colours are used when none is set.
  if (look_.foreground.isValid()) return look_.foreground;
  const bool dark = SmoothTheme::isDark(palette());
  return look_.followsText ? SmoothTheme::primaryText(dark) : SmoothTheme::secondaryText(dark);
}

QFont ScrollChip::textFont() const {
  return SmoothTheme::font(look_.textSize, look_.textWeight, look_.tracking, look_.monospaced);
}

QSize ScrollChip::sizeHint() const {
  const QFontMetricsF fm(textFont());
  const bool hasSymbol = look_.symbolSize > 0 && !symbol_.isEmpty();
  const qreal symbol = hasSymbol ? look_.symbolSize * 1.15 : 0;
  // The extra 1 is slack for the text, and the sizes are rounded up below, so a fractional width
  // is not cut.
  const qreal textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text()) + 1;
  // The spacing counts when both parts are present; a lone symbol or a lone text gets just the
  // padding.
  const qreal gap = hasSymbol && textWidth > 0 ? look_.spacing : 0;
  const qreal w = look_.padX * 2 + symbol + gap + textWidth;
  const qreal h = look_.padY * 2 + std::max(symbol, fm.height());
  return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QList<QRectF> ScrollChip::paintedChips() const {
  const bool dark = SmoothTheme::isDark(palette());
  // Picks the fill by the same rule as paintEvent(); the two have to stay in step for the reported
  // plate to match the painted one.
  const QColor fill = !dark && look_.lightFillColor.isValid() ? look_.lightFillColor : look_.fillColor;
  // A colour fill that is unset or fully transparent reports no plate, even if an outline is
  // drawn. The material fills report the full rectangle.
  if (look_.fill == Fill::color && (!fill.isValid() || fill.alpha() == 0)) return {};
  return {QRectF(rect())};
}

void ScrollChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect());
  // Half the height rounds the ends fully, which makes the capsule for a negative radius.
  const qreal radius = look_.cornerRadius < 0 ? box.height() / 2 : look_.cornerRadius;
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  const bool dark = SmoothTheme::isDark(palette());
  switch (look_.fill) {
    case Fill::color:
      if (const QColor fill =
              !dark && look_.lightFillColor.isValid() ? look_.lightFillColor : look_.fillColor;
          fill.isValid())
        p.fillPath(path, fill);
      break;
    // A white frost is all but lost on a light window: there the chip takes a black-based wash.
    case Fill::ultraThinMaterial:
      p.fillPath(path, dark ? SmoothTheme::ultraThinMaterial(dark) : kLightMaterialFill);
      break;
    case Fill::thinMaterial:
      p.fillPath(path, dark ? SmoothTheme::thinMaterial(dark) : kLightMaterialFill);
      break;
  }
  // In the light appearance an explicit light stroke comes first, then the black-based default for
  // material fills, then the ordinary stroke. In the dark one the ordinary stroke is used.
  const QColor stroke = dark                          ? look_.stroke
                        : look_.lightStroke.isValid() ? look_.lightStroke
                        : look_.fill != Fill::color   ? kLightMaterialStroke
                                                      : look_.stroke;
  if (look_.strokeWidth > 0 && stroke.isValid()) {
    // The pen straddles its path, so the path moves in by half the pen width to stay inside the
    // widget. A 0.8 stroke on a radius of 4 is drawn 0.4 in, with a radius of 3.6.
    const qreal inset = look_.strokeWidth / 2;
    QPainterPath edge;
    const QRectF inner = box.adjusted(inset, inset, -inset, -inset);
    edge.addRoundedRect(inner, std::max<qreal>(0, radius - inset), std::max<qreal>(0, radius - inset));
    p.strokePath(edge, QPen(stroke, look_.strokeWidth));
  }
  // The pressed look is a thin dark wash over fill and outline, under the symbol and text.
  if (isDown()) p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.08));

  const QColor fg = effectiveForeground();
  const QFont font = textFont();
  const QFontMetricsF fm(font);
  const bool hasSymbol = look_.symbolSize > 0 && !symbol_.isEmpty();
  const qreal symbol = hasSymbol ? look_.symbolSize * 1.15 : 0;
  const qreal textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
  const qreal gap = hasSymbol && textWidth > 0 ? look_.spacing : 0;
  // Centres symbol, gap and text as one group, so the chip stays balanced if it is made larger
  // than its hint.
  qreal x = box.center().x() - (symbol + gap + textWidth) / 2;
  if (hasSymbol) {
    SymbolIcons::paint(p, QRectF(x, box.center().y() - symbol / 2, symbol, symbol), symbol_,
                       look_.symbolColor.isValid() ? look_.symbolColor : fg);
    x += symbol + gap;
  }
  if (textWidth > 0) {
    p.setFont(font);
    p.setPen(fg);
    // The box runs to the chip's right edge and not just to the measured text width, so rounding
    // does not clip the last letter.
    p.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }
}

namespace {

ScrollChip::Look keyBadgeLook() {
  ScrollChip::Look look;
  // The symbol size stays at its default of 0, so a key badge reserves no room for a symbol.
  look.textSize = 9;
  look.textWeight = QFont::DemiBold;
  look.padX = 6;
  look.padY = 3;
  look.cornerRadius = 4;
  look.fillColor = QColor::fromRgbF(1, 1, 1, 0.08);
  look.stroke = QColor::fromRgbF(1, 1, 1, 0.12);
  look.lightFillColor = QColor::fromRgbF(0, 0, 0, 0.07);
  look.lightStroke = QColor::fromRgbF(0, 0, 0, 0.14);
  look.strokeWidth = 0.8;
  // No colour of its own: the text takes the foreground of its surroundings.
  look.followsText = true;
  return look;
}

}  // namespace

KeyBadge::KeyBadge(const QString& text, QWidget* parent)
    : ScrollChip(QString(), text, keyBadgeLook(), parent) {}

}  // namespace corvane
