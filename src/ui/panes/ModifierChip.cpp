/*
 * Draws the row of modifier-key toggles and turns clicks into requests. A chip is painted from its
 * on flag and the palette; a click leaves the flag alone and leaves the row as toggleRequested
 * with that chip's bit, so the display changes only once the host answers with setModifiers. One
 * table of names and bits drives the natural width, the creation and the refresh, which keeps the
 * three in the same order. makeFixedCell stands apart and wraps a control in a cell widget.
 */
#include "ui/panes/ModifierChip.h"

#include <QHash>

#include "ui/SmoothTheme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace corvane {
namespace {
// In the order desktops write combinations: Ctrl+Alt+Shift+Super.
constexpr struct {
  const char* name;
  uint64_t bit;
} kChips[] = {{"Ctrl", 2}, {"Alt", 4}, {"Shift", 1}, {"Super", 8}};

constexpr int kChipSpacing = 2;

QFont chipFont(bool on) {
  return SmoothTheme::font(8.5, on ? QFont::Bold : QFont::Medium);
}

// Wide enough for the bold face, so a chip keeps its size when it turns on.
int chipWidth(const QString& name) {
  // A handful of names, measured once each.
  static QHash<QString, int> widths;
  if (const auto it = widths.constFind(name); it != widths.constEnd()) return *it;
  // The 17 floor equals the chip's height, so a short name gives a square at least. A bold advance
  // of 20.3 rounds up to 21, plus 8 of padding makes 29.
  const int width = std::max(17, qCeil(QFontMetricsF(chipFont(true)).horizontalAdvance(name)) + 8);
  widths.insert(name, width);
  return width;
}
}  // namespace

ModifierChip::ModifierChip(const QString& name, bool isOn, QWidget* parent) : QAbstractButton(parent), on_(isOn) {
  setText(name);
  setAccessibleName(name);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(chipWidth(name), 17);
}

void ModifierChip::setOn(bool on) {
  // setModifiers calls this on each chip, so leaving early limits repaints to the chips that
  // changed.
  if (on_ == on) return;
  on_ = on;
  update();
}

ModifierChip::Colors ModifierChip::colors(bool on, bool dark) {
  auto tint = [](int level, qreal alpha) {
    QColor c(level, level, level);
    c.setAlphaF(float(alpha));
    return c;
  };
  // An on chip looks the same in light and dark; `dark` matters only for an off one.
  if (on) return {Qt::white, SmoothTheme::accent(), tint(255, 0.2)};
  if (dark) return {tint(255, 0.7), tint(255, 0.08), tint(255, 0.1)};
  return {tint(0, 0.75), tint(0, 0.05), tint(0, 0.12)};
}

void ModifierChip::paintEvent(QPaintEvent*) {
  const Colors c = colors(on_, SmoothTheme::isDark(palette()));
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Inset by half the 0.5 pen, which is centred on the path, so the outline is not clipped at the
  // widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
  painter.setPen(QPen(c.outline, 0.5));
  painter.setBrush(c.fill);
  painter.drawRoundedRect(box, 4, 4);
  painter.setPen(c.glyph);
  painter.setFont(chipFont(on_));
  painter.drawText(rect(), Qt::AlignCenter, text());
}

int ModifierChips::naturalWidth() {
  // Gaps lie only between chips: four chips have three gaps, 3 × 2 = 6.
  int width = kChipSpacing * int(std::size(kChips) - 1);
  for (const auto& chip : kChips) width += chipWidth(QString::fromLatin1(chip.name));
  return width;
}

ModifierChips::ModifierChips(QWidget* parent) : QWidget(parent) {
  setFixedWidth(naturalWidth());
  // Placed by hand, side by side (see resizeEvent): a layout per mapping row costs more than the
  // four fixed-size chips need.
  for (size_t i = 0; i < std::size(kChips); ++i) {
    chips_[i] = new ModifierChip(QString::fromLatin1(kChips[i].name), false, this);
    // Index i must mean the same key in kChips and chips_, so the table and the array's size
    // change together.
    const EventModifiers bit(kChips[i].bit);
    connect(chips_[i], &QAbstractButton::clicked, this, [this, bit] { emit toggleRequested(bit); });
  }
}

QSize ModifierChips::sizeHint() const {
  return {naturalWidth(), chips_[0]->height()};
}

QSize ModifierChips::minimumSizeHint() const {
  return sizeHint();
}

void ModifierChips::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  int x = 0;
  for (ModifierChip* chip : chips_) {
    chip->move(x, (height() - chip->height()) / 2);
    x += chip->width() + kChipSpacing;
  }
}

void ModifierChips::setModifiers(EventModifiers modifiers) {
  for (size_t i = 0; i < std::size(kChips); ++i) chips_[i]->setOn(modifiers.contains(EventModifiers(kChips[i].bit)));
}

QWidget* makeFixedCell(QWidget* content, int width, Qt::Alignment alignment, QWidget* parent) {
  auto* cell = new QWidget(parent);
  cell->setFixedWidth(width);
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout makes `content` a child of the cell, so deleting the cell deletes the control too.
  layout->addWidget(content, 0, alignment);
  return cell;
}

}  // namespace corvane
