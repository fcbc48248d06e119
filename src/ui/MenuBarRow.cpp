/*
 * Lays out a clickable row and paints its hover highlight. Enter, leave and hide events all go
 * through setHovered(), which schedules a repaint, and paintEvent() then fills highlightRect()
 * with hoverColor(). Because hoverColor() is virtual, a subclass can change the fill without
 * painting anything itself.
 */
#include "ui/MenuBarRow.h"

#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

MenuBarRow::MenuBarRow(const QString& title, const QString& systemImage, QWidget* parent)
    : QAbstractButton(parent) {
  // Nothing here paints the button's own text. The visible title is the label created below, and
  // title() reads that label.
  setText(ActionText::literal(title));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(14, 6, 14, 6);
  row_->setSpacing(8);
  icon_ = new SymbolLabel(systemImage, 11, {}, this);
  icon_->setFixedWidth(16);
  row_->addWidget(icon_, 0, Qt::AlignVCenter);
  title_ = new ThemedLabel(title, ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(11.5));
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row_->addWidget(title_, 0, Qt::AlignVCenter);
  row_->addStretch(1);
}

QString MenuBarRow::title() const {
  return title_->text();
}

QString MenuBarRow::systemImage() const {
  return icon_->symbol();
}

// The widget lands after the stretch, so it sits at the right edge, and further ones follow to its
// right. Mouse events pass through it to the row.
void MenuBarRow::addTrailing(QWidget* widget) {
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  row_->addWidget(widget, 0, Qt::AlignVCenter);
}

bool MenuBarRow::isDarkAppearance() const {
  return SmoothTheme::isDark(palette());
}

void MenuBarRow::setHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
}

QColor MenuBarRow::hoverColor() const {
  QColor color = SmoothTheme::primaryText(isDarkAppearance());
  color.setAlphaF(0.08f);
  return color;
}

// A row 200 px wide gets a highlight from x = 4 to x = 196.
QRectF MenuBarRow::highlightRect() const {
  return QRectF(rect()).adjusted(4, 0, -4, 0);
}

QSize MenuBarRow::sizeHint() const {
  return layout()->sizeHint();
}

void MenuBarRow::paintEvent(QPaintEvent*) {
  if (!hovered_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(highlightRect(), 5, 5);
  p.fillPath(path, hoverColor());
}

void MenuBarRow::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  setHovered(true);
}

void MenuBarRow::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setHovered(false);
}

void MenuBarRow::hideEvent(QHideEvent* event) {
  QAbstractButton::hideEvent(event);
  setHovered(false);
}

}  // namespace corvane
