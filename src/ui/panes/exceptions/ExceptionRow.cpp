/*
 * Draws one application row by hand, as a button with a child button for deletion. display() loads
 * a whole exception and jumps the look to its state, while setSelected() can let the look glide
 * there. Both feed paintEvent(), which draws from the stored exception, icon, lit categories and
 * highlight_. selected_ is the state and highlight_ the look, so the two can disagree while an
 * animation runs.
 */
#include "ui/panes/exceptions/ExceptionRow.h"

#include "ui/SmoothTheme.h"
#include "ui/SpringAnimation.h"
#include "ui/SymbolIcons.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr int kSpacing = 12;
constexpr int kIcon = 26;
constexpr qreal kGlyph = 10.5;
constexpr int kGlyphSpacing = 4;
constexpr int kDeleteWidth = 16;

QString categorySymbol(OverrideCategory category) {
  switch (category) {
    case OverrideCategory::scroll:
      return QStringLiteral("scroll");
    case OverrideCategory::cursor:
      return QStringLiteral("cursorarrow.motionlines");
    case OverrideCategory::buttons:
      return QStringLiteral("button.programmable");
    case OverrideCategory::radialMenu:
      return QStringLiteral("circle.grid.cross.fill");
    case OverrideCategory::keyboard:
      return QStringLiteral("keyboard");
  }
  return {};
}

// Interpolates each channel, alpha included: halfway between alphas 0.04 and 0.16 is 0.10. A k
// outside 0 to 1 could push a channel out of range, so paintEvent() clamps it first.
QColor mixed(const QColor& from, const QColor& to, qreal k) {
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * k,
                          from.greenF() + (to.greenF() - from.greenF()) * k,
                          from.blueF() + (to.blueF() - from.blueF()) * k,
                          from.alphaF() + (to.alphaF() - from.alphaF()) * k);
}

QString elided(const QString& text, const QFont& font, qreal width) {
  return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

}  // namespace

ExceptionRow::ExceptionRow(const AppException& exception, bool isSelected, const QIcon& appIcon,
                           QWidget* parent)
    : QAbstractButton(parent), selected_(isSelected), highlight_(isSelected ? 1 : 0) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  PlainSymbolButton::Look look;
  look.symbolSize = 11.5;
  look.symbolColor = SmoothTheme::tertiaryText(SmoothTheme::isDark(palette()));
  // As a child widget it takes its own left presses, so a click here does not also click the row.
  delete_ = new PlainSymbolButton(QStringLiteral("trash"), QString(), look, this);
  delete_->setObjectName(QStringLiteral("deleteException"));
  delete_->setToolTip(QStringLiteral("Delete"));
  connect(delete_, &QAbstractButton::clicked, this, &ExceptionRow::deleteRequested);
  display(exception, isSelected, appIcon);
}

void ExceptionRow::display(const AppException& exception, bool isSelected, const QIcon& appIcon) {
  exception_ = exception;
  // Has to go before highlight_ is set, or its next step would overwrite the new value. The
  // QPointer is null when no animation is left, and deleting null does nothing.
  delete highlightAnimation_;
  selected_ = isSelected;
  highlight_ = isSelected ? 1 : 0;
  icon_ = appIcon;
  // Worked out once per display() and read by both paintEvent() and isLit().
  lit_ = exception.activeOverrideCategories();
  setObjectName(QStringLiteral("exceptionRow_") + exception.id.toString(QUuid::WithoutBraces));
  setAccessibleName(exception.appName);
  update();
}

void ExceptionRow::setSelected(bool isSelected, std::optional<Spring> spring) {
  // Compares the state, not the look: repeating the current state mid-animation leaves that
  // animation running.
  if (selected_ == isSelected) return;
  selected_ = isSelected;
  // A change of mind mid-way starts from where the look is now.
  delete highlightAnimation_;
  const qreal target = isSelected ? 1 : 0;
  if (!spring || !SmoothTheme::animationsEnabled()) {
    highlight_ = target;
    update();
    return;
  }
  auto* animation = new SpringAnimation(*spring, this);
  // Deselecting a row whose look has reached 0.6 runs from 0.6 to 0, without a jump to 1 first.
  animation->setStartValue(highlight_);
  animation->setEndValue(target);
  connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    highlight_ = v.toDouble();
    update();
  });
  highlightAnimation_ = animation;
  // The animation frees itself at its end. That clears highlightAnimation_, so a later delete
  // cannot hit a dead object.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QAbstractButton* ExceptionRow::deleteButton() const {
  return delete_;
}

QSize ExceptionRow::sizeHint() const {
  // 26 for the icon, 8 above and below and 4 more: 46, the same as
  // ExceptionRowDelegate::rowHeight.
  return {420, kIcon + 2 * kPadY + 4};
}

QSize ExceptionRow::minimumSizeHint() const {
  return {260, sizeHint().height()};
}

void ExceptionRow::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // As tall as the row and 4 wider than its column, for a larger target: in a row 420 wide it
  // spans 392 to 412.
  delete_->setGeometry(width() - kPadX - kDeleteWidth, 0, kDeleteWidth + 4, height());
}

void ExceptionRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  const QColor accent = SmoothTheme::accent();
  QPainterPath plate;
  // The half-pixel inset keeps the 0.75 wide outline inside the widget, where its outer edge would
  // otherwise be cut off.
  plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  // A spring can carry highlight_ past 1, which neither the colours nor the opacities below can
  // use.
  const qreal k = std::clamp(highlight_, 0.0, 1.0);
  p.fillPath(plate, mixed(SmoothTheme::glassTint(dark, 0.04), SmoothTheme::withAlpha(accent, 0.16), k));
  p.setPen(QPen(mixed(SmoothTheme::glassTint(dark, 0.08), SmoothTheme::withAlpha(accent, 0.45), k), 0.75));
  p.drawPath(plate);

  const qreal midY = height() / 2.0;
  const QRectF iconBox(kPadX, midY - kIcon / 2.0, kIcon, kIcon);
  if (!icon_.isNull()) {
    icon_.paint(&p, iconBox.toRect());
  } else {
    SymbolIcons::paint(p, QRectF(iconBox.center() - QPointF(11, 11), QSizeF(22, 22)),
                       QStringLiteral("app.fill"), SmoothTheme::secondaryText(dark));
  }

  // Right to left: delete button, selection glyph, category strip.
  qreal right = width() - kPadX - kDeleteWidth - kSpacing;
  // At a width of 420, right is 380 here, so the glyph spans 368 to 380.
  const QRectF selection(right - 12, midY - 6, 12, 12);
  // The two glyphs cross-fade while the highlight moves.
  if (k < 1) {
    p.setOpacity(1 - k);
    SymbolIcons::paint(p, selection, QStringLiteral("slider.horizontal.3"),
                       SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(dark), 0.6));
  }
  if (k > 0) {
    p.setOpacity(k);
    SymbolIcons::paint(p, selection, QStringLiteral("chevron.up.circle.fill"), accent);
  }
  // Without this the strip and the text would be drawn at the last glyph's opacity.
  p.setOpacity(1);
  right = selection.left() - kSpacing;
  // Five glyphs and four gaps make 68.5. The 5 and 4 go with the number of categories: a sixth
  // glyph would run into the selection glyph.
  const qreal stripWidth = 5 * kGlyph + 4 * kGlyphSpacing;
  qreal x = right - stripWidth;
  for (OverrideCategory category : allCases<OverrideCategory>()) {
    const QColor color = lit_.contains(category) ? accent : SmoothTheme::glassTint(dark, 0.12);
    SymbolIcons::paint(p, QRectF(x, midY - kGlyph / 2, kGlyph, kGlyph), categorySymbol(category), color);
    x += kGlyph + kGlyphSpacing;
  }

  const qreal textLeft = iconBox.right() + kSpacing;
  // What is left between icon and strip: 225.5 at a width of 420, 65.5 at the minimum of 260. A
  // still narrower row stops at 0 instead of going negative.
  const qreal textWidth = std::max<qreal>(0, right - stripWidth - kSpacing - textLeft);
  const QFont nameFont = SmoothTheme::font(12, QFont::DemiBold);
  const QFont idFont = SmoothTheme::font(9.5);
  const qreal nameHeight = QFontMetricsF(nameFont).height();
  const qreal idHeight = QFontMetricsF(idFont).height();
  // Centres the two lines as one block, with the gap of 2 counted in.
  const qreal top = midY - (nameHeight + 2 + idHeight) / 2;
  p.setFont(nameFont);
  p.setPen(SmoothTheme::primaryText(dark));
  p.drawText(QRectF(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
             elided(exception_.appName, nameFont, textWidth));
  p.setFont(idFont);
  p.setPen(SmoothTheme::tertiaryText(dark));
  p.drawText(QRectF(textLeft, top + nameHeight + 2, textWidth, idHeight), Qt::AlignLeft | Qt::AlignVCenter,
             elided(exception_.bundleIdentifier, idFont, textWidth));
}

}  // namespace corvane
