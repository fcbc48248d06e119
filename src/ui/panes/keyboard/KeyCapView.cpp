/*
 * Paints a key cap from its name, an optional prefix and a few state flags. The setters and the
 * hover events store their value and request a repaint; paintEvent() then asks the static
 * functions for sizes, colours and layer positions and draws from back to front. No colour or
 * position is kept between paints, so a change between light and dark shows at the next one. The
 * static functions depend on their arguments and the theme, not on a widget.
 */
#include "ui/panes/keyboard/KeyCapView.h"

#include "ui/SmoothTheme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvane {
namespace {

// A level of 0 is black and 1 is white.
QColor grey(qreal level, qreal alpha = 1) {
  return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}
QColor rgb(qreal r, qreal g, qreal b) {
  return QColor::fromRgbF(float(r), float(g), float(b));
}
// The shadow spills outside the key's own frame; the widget keeps room for it.
constexpr int kMargin = 6;

}  // namespace

KeyCapView::KeyCapView(const QString& keyName, const std::optional<QString>& modifiers, bool isPressed,
                       bool isSelected, KeyCapSize size, QWidget* parent)
    : QWidget(parent), keyName_(keyName), modifiers_(modifiers), pressed_(isPressed), selected_(isSelected),
      size_(size) {
  setAttribute(Qt::WA_Hover);
  // With a fixed policy, layouts keep to sizeHint(), which includes the room for the shadow.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(keyName);
}

// The accessible name has to follow the legend, or assistive tools would go on announcing the
// previous key. The modifier prefix is not part of it.
void KeyCapView::setKeyName(const QString& keyName) {
  if (keyName_ == keyName) return;
  keyName_ = keyName;
  setAccessibleName(keyName);
  update();
}

void KeyCapView::setModifiers(const std::optional<QString>& modifiers) {
  modifiers_ = modifiers;
  update();
}

void KeyCapView::setPressed(bool pressed) {
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  update();
}

void KeyCapView::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

KeyCapView::Metrics KeyCapView::metrics(KeyCapSize size) {
  switch (size) {
    case KeyCapSize::small: return {36, 28, 10.5, 8.5};
    case KeyCapSize::regular: return {52, 36, 12, 10};
    case KeyCapSize::large: return {70, 42, 14, 12};
  }
  // Not reached for the three named sizes; another value cast to the enum gets the regular size.
  return {52, 36, 12, 10};
}

KeyCapView::Colors KeyCapView::colors(bool selected, bool pressed, bool hovered, bool dark) {
  const QColor accent = SmoothTheme::accent();
  Colors c;
  if (selected)
    c.base = SmoothTheme::withAlpha(accent, dark ? 0.85 : 0.75);
  else
    c.base = dark ? grey(0.05) : grey(pressed ? 0.82 : 0.7);

  if (selected) {
    c.surfaceTop = dark ? rgb(0.16, 0.32, 0.6) : Qt::white;
    c.surfaceBottom = dark ? rgb(0.1, 0.22, 0.44) : rgb(0.88, 0.94, 1.0);
  } else if (pressed) {
    c.surfaceTop = dark ? grey(0.16) : grey(0.88);
    c.surfaceBottom = dark ? grey(0.13) : grey(0.82);
  } else if (hovered) {
    c.surfaceTop = dark ? grey(0.32) : Qt::white;
    c.surfaceBottom = dark ? grey(0.22) : grey(0.96);
  } else {
    c.surfaceTop = dark ? grey(0.26) : Qt::white;
    c.surfaceBottom = dark ? grey(0.18) : grey(0.92);
  }

  // Pressed has no border of its own: a pressed key under the pointer takes the hovered border,
  // otherwise the resting one.
  if (selected) {
    c.borderTop = accent;
    c.borderBottom = SmoothTheme::accentSecondary();
  } else if (hovered) {
    c.borderTop = dark ? grey(1, 0.35) : grey(0, 0.22);
    c.borderBottom = dark ? grey(1, 0.04) : grey(0, 0.15);
  } else {
    c.borderTop = dark ? grey(1, 0.2) : grey(0, 0.16);
    c.borderBottom = dark ? grey(1, 0.04) : grey(0, 0.08);
  }

  // The selected surface is a deep blue in dark mode, so the legend stays white there; on the
  // nearly white light surface the accent colour stands out.
  c.legend = dark ? QColor(Qt::white) : (selected ? accent : grey(0.1));

  // The tinted shadow belongs to light mode only. In dark mode a selected key falls through to the
  // other cases, so selected and hovered gives black at 0.35.
  if (selected && !dark)
    c.shadow = SmoothTheme::withAlpha(accent, 0.28);
  else if (pressed)
    c.shadow = grey(0, dark ? 0.08 : 0.04);
  else if (hovered)
    c.shadow = grey(0, dark ? 0.35 : 0.16);
  else
    c.shadow = grey(0, dark ? 0.2 : 0.1);
  return c;
}

KeyCapView::Geometry KeyCapView::geometry(bool selected, bool pressed, bool hovered, bool dark) {
  Geometry g;
  g.baseDrop = pressed ? 0.5 : 2.2;
  g.surfaceOffset = pressed ? 1.4 : (hovered ? -0.5 : 0);
  g.borderWidth = selected ? 1.25 : 0.8;
  g.scale = pressed ? 0.96 : (hovered ? 1.03 : 1);
  g.shadowRadius = hovered ? (dark ? 5 : 4) : 2.5;
  g.shadowOffset = hovered ? 2.5 : 1.5;
  return g;
}

QSize KeyCapView::sizeHint() const {
  const Metrics m = metrics(size_);
  // The margin counts on both sides: a small cap of 36 by 28 asks for 48 by 40.
  return {int(m.width) + 2 * kMargin, int(m.height) + 2 * kMargin};
}

void KeyCapView::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void KeyCapView::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void KeyCapView::paintEvent(QPaintEvent*) {
  const bool dark = SmoothTheme::isDark(palette());
  const Metrics m = metrics(size_);
  const Colors c = colors(selected_, pressed_, hovered_, dark);
  const Geometry g = geometry(selected_, pressed_, hovered_, dark);

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(width() / 2.0, height() / 2.0);
  painter.translate(centre);
  // The origin has to be at the centre before scaling, so that the cap grows and shrinks evenly. A
  // regular cap, 52 wide, gains 0.78 on each side at 1.03, well within the margin.
  painter.scale(g.scale, g.scale);
  const QRectF key(-m.width / 2, -m.height / 2, m.width, m.height);

  QPainterPath base;
  base.addRoundedRect(key.translated(0, g.baseDrop), 6, 6);
  SmoothTheme::paintShadow(painter, base, c.shadow, g.shadowRadius, QPointF(0, g.shadowOffset));
  painter.fillPath(base, c.base);

  const QRectF surface = key.translated(0, g.surfaceOffset);
  QPainterPath top;
  top.addRoundedRect(surface, 6, 6);
  QLinearGradient fill(surface.topLeft(), surface.bottomLeft());
  fill.setColorAt(0, c.surfaceTop);
  fill.setColorAt(1, c.surfaceBottom);
  painter.fillPath(top, fill);
  QLinearGradient border(surface.topLeft(), surface.bottomLeft());
  border.setColorAt(0, c.borderTop);
  border.setColorAt(1, c.borderBottom);
  painter.setPen(QPen(QBrush(border), g.borderWidth));
  // A stroke straddles its path, so moving the path in by half the width keeps the border on the
  // surface: 0.625 for the selected width of 1.25.
  const qreal inset = g.borderWidth / 2;
  painter.drawRoundedRect(surface.adjusted(inset, inset, -inset, -inset), 6, 6);

  QFont legendFont = SmoothTheme::font(m.legendFontSize, selected_ ? QFont::Bold : QFont::DemiBold);
  // A long key name ("Caps Lock" on a small cap) is set smaller so that it stays on the key.
  const qreal room = m.width - 6;
  const qreal natural = QFontMetricsF(legendFont).horizontalAdvance(keyName_);
  // Shrinks in proportion, rounding down: on a small cap the room is 36 - 6 = 30, so a name 40
  // wide at 12 pixels is set at 9. The floor of 6 pixels takes priority over fitting.
  if (natural > room && natural > 0)
    legendFont.setPixelSize(std::max(6, int(legendFont.pixelSize() * room / natural)));
  const QFont modifierFont = SmoothTheme::font(m.modifiersFontSize, QFont::Bold);
  // Measured again because the font may just have shrunk; the old width would put the text off
  // centre.
  const qreal legendWidth = QFontMetricsF(legendFont).horizontalAdvance(keyName_);
  const qreal modifierWidth = showsModifiers() ? QFontMetricsF(modifierFont).horizontalAdvance(*modifiers_) : 0;
  const qreal total = legendWidth + (showsModifiers() ? modifierWidth + 2 : 0);
  // Prefix and legend are centred as one group with a gap of 2. With widths 10 and 20 the total is
  // 32, so the prefix starts 16 left of the centre and the legend 4 left of it.
  qreal x = surface.center().x() - total / 2;
  if (showsModifiers()) {
    painter.setFont(modifierFont);
    painter.setPen(SmoothTheme::accent());
    painter.drawText(QRectF(x, surface.top(), modifierWidth + 1, surface.height()), Qt::AlignCenter, *modifiers_);
    x += modifierWidth + 2;
  }
  painter.setFont(legendFont);
  painter.setPen(c.legend);
  painter.drawText(QRectF(x, surface.top(), legendWidth + 1, surface.height()), Qt::AlignCenter, keyName_);
}

}  // namespace corvane
