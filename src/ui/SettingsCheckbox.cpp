/*
 * Draws a check box and label on top of QAbstractButton's own checked state, which is the only
 * copy of the value. Clicks and keys go through the base class, and its clicked signal is passed
 * on as the user's change. The size hint, the box's place and the label's start share the same
 * constants and must be changed together.
 */
#include "ui/SettingsCheckbox.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

constexpr qreal kBox = 14;
constexpr qreal kSpacing = 6;

}  // namespace

SettingsCheckbox::SettingsCheckbox(const QString& label, bool isOn, qreal fontSize, QWidget* parent)
    : QAbstractButton(parent), fontSize_(fontSize) {
  setCheckable(true);
  setChecked(isOn);
  setText(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // clicked, unlike toggled, is not emitted by setChecked(), which is what keeps setOn() silent.
  connect(this, &QAbstractButton::clicked, this, [this](bool on) { emit changedByUser(on); });
}

void SettingsCheckbox::setOn(bool on) {
  if (on != isChecked()) setChecked(on);
}

void SettingsCheckbox::setTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

QColor SettingsCheckbox::textColor() const {
  return textColor_.isValid() ? textColor_ : SmoothTheme::primaryText(SmoothTheme::isDark(palette()));
}

QFont SettingsCheckbox::labelFont() const {
  return SmoothTheme::font(fontSize_);
}

QRectF SettingsCheckbox::boxRect() const {
  // The 2 px on the left match the distance the focus ring stands off the box.
  return QRectF(2, (height() - kBox) / 2, kBox, kBox);
}

QSize SettingsCheckbox::sizeHint() const {
  qreal w = kBox + 4;
  qreal h = kBox + 4;
  if (!text().isEmpty()) {
    const QFontMetricsF fm(labelFont());
    // The label starts at 2 + 14 + 6 = 22. For text 30 wide the hint is 18 + 6 + 30 + 1 = 55,
    // which leaves the label 33.
    w += kSpacing + fm.horizontalAdvance(text()) + 1;
    h = std::max(h, fm.height() + 2);
  }
  return QSize(qCeil(w), qCeil(h));
}

void SettingsCheckbox::paintBox(QPainter& p, const QRectF& box, bool on, bool dark) {
  // The painter belongs to the caller, so its pen and hints are put back at the end.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal radius = box.width() / 4;
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  if (on) {
    p.fillPath(path, SmoothTheme::accent());
    // The mark takes 10/16 of the box, 8.75 in a box of 14, and so scales with whatever box is
    // passed in.
    const qreal mark = box.width() * 10 / 16;
    SymbolIcons::paint(p, QRectF(box.center().x() - mark / 2, box.center().y() - mark / 2, mark, mark),
                       QStringLiteral("checkmark"), Qt::white);
  } else {
    p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.08));
    // A faint edge so the empty box shows on a light background too.
    QColor edge = SmoothTheme::secondaryText(dark);
    edge.setAlphaF(0.35f);
    p.setPen(QPen(edge, 1));
    p.drawPath(path);
  }
  p.restore();
}

void SettingsCheckbox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.4);
  const bool dark = SmoothTheme::isDark(palette());
  const QRectF box = boxRect();
  paintBox(p, box, isChecked(), dark);
  // Drawn after the box, so the press darkens the check mark too.
  if (isDown()) {
    QPainterPath path;
    path.addRoundedRect(box, box.width() / 4, box.width() / 4);
    p.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.12));
  }
  if (hasFocus()) {
    p.setPen(QPen(SmoothTheme::accent(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 5, 5);
  }
  // Has to come after the focus ring, which a box without a label needs as well.
  if (text().isEmpty()) return;
  p.setFont(labelFont());
  p.setPen(textColor());
  const qreal x = box.right() + kSpacing;
  p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             text());
}

}  // namespace corvane
