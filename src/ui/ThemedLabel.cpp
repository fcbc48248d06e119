/*
 * Draws plain text whose colour is pushed through the widget's palette. Setting a style or colour,
 * or a palette change from outside, leads to applyColor(), which asks effectiveColor() for the
 * colour and writes it into the palette; both painting paths then read it from there. While
 * eliding, painting, the minimum width and the tooltip depart from QLabel, and shownText() decides
 * for drawing and tooltip alike what is cut.
 */
#include "ui/ThemedLabel.h"

#include "ui/SmoothTheme.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace corvane {

ThemedLabel::ThemedLabel(const QString& text, Style style, QWidget* parent) : QLabel(parent), style_(style) {
  setTextFormat(Qt::PlainText);
  // Inside buttons a label would otherwise take the button's text role.
  setForegroundRole(QPalette::WindowText);
  setText(text);
  applyColor();
}

void ThemedLabel::setStyle(Style style) {
  style_ = style;
  applyColor();
}

void ThemedLabel::setColor(const QColor& color) {
  style_ = Style::custom;
  custom_ = color;
  applyColor();
}

QColor ThemedLabel::effectiveColor() const {
  const bool dark = SmoothTheme::isDark(palette());
  switch (style_) {
    case Style::primary:
      return SmoothTheme::primaryText(dark);
    case Style::secondary:
      return SmoothTheme::secondaryText(dark);
    case Style::tertiary:
      return SmoothTheme::tertiaryText(dark);
    case Style::accent:
      return SmoothTheme::accent();
    case Style::white:
      return Qt::white;
    case Style::custom:
      return custom_;
  }
  return SmoothTheme::primaryText(dark);
}

void ThemedLabel::setElideMode(Qt::TextElideMode mode) {
  if (elide_ == mode) return;
  elide_ = mode;
  // The elided path draws one line only. Wrapping stays off if the mode later returns to
  // Qt::ElideNone.
  setWordWrap(false);
  updateGeometry();
  update();
}

QString ThemedLabel::shownText() const {
  if (elide_ == Qt::ElideNone) return text();
  return fontMetrics().elidedText(text(), elide_, contentsRect().width());
}

QSize ThemedLabel::minimumSizeHint() const {
  const QSize natural = QLabel::minimumSizeHint();
  if (elide_ == Qt::ElideNone || text().isEmpty()) return natural;
  // Room for a first letter and the ellipsis.
  const QMargins m = contentsMargins();
  // Lets a layout squeeze the label: if the full text needs 90 pixels and its first letter with
  // the ellipsis 18, the minimum is 18. A text narrower than that keeps its natural width.
  const int least = fontMetrics().horizontalAdvance(text().left(1) + QChar(0x2026)) + m.left() + m.right();
  return {std::min(natural.width(), least), natural.height()};
}

void ThemedLabel::paintEvent(QPaintEvent* event) {
  if (elide_ == Qt::ElideNone) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  p.setFont(font());
  // A window that is not active still draws with the Active colours; only disabling the label
  // changes the group.
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}

bool ThemedLabel::event(QEvent* event) {
  // An elided text shows itself whole in a tooltip, unless the label has one of its own.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && elide_ != Qt::ElideNone &&
      shownText() != text()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(event);
}

void ThemedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !applying_) applyColor();
}

void ThemedLabel::applyColor() {
  const QColor color = effectiveColor();
  if (palette().color(QPalette::WindowText) == color) return;
  // setPalette() sends a PaletteChange back to changeEvent() before it returns; the flag keeps
  // that from calling applyColor() again.
  applying_ = true;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  setPalette(p);
  applying_ = false;
}

}  // namespace corvane
