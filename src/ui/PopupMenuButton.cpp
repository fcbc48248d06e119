/*
 * Paints a button face from a stored symbol, text and chevron, and opens a menu below it on a
 * click. One private helper works out the text's rectangle from the padding, the symbol's box and
 * the chevron's room, and both the cutting of the text and its painting rely on it. The size hints
 * add up the same parts, so a change to one sum has to be made in the others. Setters here that
 * change a measure ask for a new layout as well as a repaint; a new text colour only repaints.
 */
#include "ui/PopupMenuButton.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace corvane {
namespace {

constexpr qreal kChevron = 8;
// The smallest room the chevron keeps from the text.
constexpr qreal kChevronGap = 2;

}  // namespace

PopupMenuButton::PopupMenuButton(QWidget* parent)
    : QAbstractButton(parent), font_(SmoothTheme::font(11)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, &PopupMenuButton::showMenu);
}

QMenu* PopupMenuButton::menu() const {
  if (!menu_) {
    // QMenu and connect() need a non-const object, hence the cast in this const getter. As the
    // menu's parent, the button deletes it, so the lambda below can't outlive self.
    auto* self = const_cast<PopupMenuButton*>(this);
    menu_ = new QMenu(self);
    if (!menuStyleSheet_.isEmpty()) menu_->setStyleSheet(menuStyleSheet_);
    connect(menu_, &QMenu::aboutToShow, self, [self] {
      // The last opening's entries go first; without this each opening would add another full set.
      self->menu_->clear();
      if (self->builder_) self->builder_(*self->menu_);
    });
  }
  return menu_;
}

void PopupMenuButton::showMenu() {
  // popup() returns at once, so a choice arrives through the actions' signals, not from this call.
  menu()->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void PopupMenuButton::setSymbol(const QString& symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  updateGeometry();
  update();
}

void PopupMenuButton::setSymbolStyle(qreal size, const QColor& color, qreal boxWidth) {
  symbolSize_ = size;
  symbolColor_ = color;
  symbolBox_ = boxWidth;
  updateGeometry();
  update();
}

void PopupMenuButton::setTextFont(const QFont& font) {
  font_ = font;
  updateGeometry();
  update();
}

void PopupMenuButton::setTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void PopupMenuButton::setPadding(qreal horizontal, qreal vertical) {
  padX_ = horizontal;
  padY_ = vertical;
  updateGeometry();
  update();
}

QRectF PopupMenuButton::textRect() const {
  qreal left = padX_;
  if (!symbol_.isEmpty()) left += symbolBox_ + spacing_;
  // With the defaults, a symbol and a width of 120, left is 8 + 14 + 5 = 27 and right is 120 - 8 -
  // 8 - 5 - 2 = 97, so the text gets 70.
  const qreal right = width() - padX_ - kChevron - spacing_ - kChevronGap;
  // A button narrower than its fixed parts gives an empty rectangle, not a negative width.
  return QRectF(left, 0, std::max<qreal>(0, right - left), height());
}

QString PopupMenuButton::label() const {
  return QString(text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QString PopupMenuButton::shownText() const {
  return QFontMetricsF(font_).elidedText(label(), Qt::ElideRight, textRect().width());
}

QSize PopupMenuButton::sizeHint() const {
  const QFontMetricsF fm(font_);
  // The last 1 leaves the text rectangle at least a pixel wider than the label, so at the hinted
  // width nothing is cut.
  qreal w = padX_ * 2 + fm.horizontalAdvance(label()) + spacing_ + kChevronGap + kChevron + 1;
  if (!symbol_.isEmpty()) w += symbolBox_ + spacing_;
  // Symbols are painted 1.15 times their nominal size, so the tallest part is sought among the
  // scaled sizes.
  const qreal h = padY_ * 2 + std::max({fm.height(), symbolSize_ * 1.15, kChevron * 1.15});
  return QSize(qCeil(w), qCeil(h));
}

QSize PopupMenuButton::minimumSizeHint() const {
  // The text may be cut down to its ellipsis; the symbol and the chevron always keep their room.
  const QSize full = sizeHint();
  qreal w = padX_ * 2 + spacing_ + kChevronGap + kChevron + QFontMetricsF(font_).horizontalAdvance(u'…');
  if (!symbol_.isEmpty()) w += symbolBox_ + spacing_;
  return QSize(qCeil(w), full.height());
}

void PopupMenuButton::paintBackground(QPainter& p, const QRectF& rect) {
  SmoothTheme::controlBackground(p, rect, 6, hovered_, SmoothTheme::isDark(palette()));
}

void PopupMenuButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Set before the first drawing, so background, symbol and text all dim together.
  if (!isEnabled()) p.setOpacity(0.45);
  // Half a pixel in on each side, so a one-pixel outline centred on this edge isn't clipped by the
  // widget.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  paintBackground(p, face);
  const bool dark = SmoothTheme::isDark(palette());
  // The pressed shade lies over the background but under the symbol and text, which keep their
  // full strength.
  if (isDown()) {
    QColor shade = dark ? QColor::fromRgbF(1, 1, 1, 0.06) : QColor::fromRgbF(0, 0, 0, 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(face, 6, 6);
  }
  const qreal midY = height() / 2.0;
  if (!symbol_.isEmpty()) {
    const qreal side = symbolSize_ * 1.15;
    // Centres the symbol in its box: size 10 gives a side of 11.5, which starts 1.25 into a box of
    // 14.
    SymbolIcons::paint(p, QRectF(padX_ + (symbolBox_ - side) / 2, midY - side / 2, side, side), symbol_,
                       symbolColor_.isValid() ? symbolColor_ : SmoothTheme::accent());
  }
  p.setFont(font_);
  p.setPen(textColor_.isValid() ? textColor_ : SmoothTheme::primaryText(dark));
  p.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
  const qreal chevron = kChevron * 1.15;
  SymbolIcons::paint(p, QRectF(width() - padX_ - chevron, midY - chevron / 2, chevron, chevron),
                     QStringLiteral("chevron.up.chevron.down"), SmoothTheme::tertiaryText(dark));
  if (hasFocus()) {
    p.setPen(QPen(SmoothTheme::accent(), 1.5));
    // The brush may still hold the pressed shade, which would fill the ring.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(face.adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
  }
}

void PopupMenuButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  hovered_ = true;
  update();
}

void PopupMenuButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  hovered_ = false;
  update();
}

}  // namespace corvane
