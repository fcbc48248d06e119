#include "ui/ThemedLabel.h"

#include "ui/SmoothTheme.h"

#include <QEvent>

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

void ThemedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && !applying_) applyColor();
}

void ThemedLabel::applyColor() {
  const QColor color = effectiveColor();
  if (palette().color(QPalette::WindowText) == color) return;
  applying_ = true;
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  setPalette(p);
  applying_ = false;
}

}  // namespace corvane
