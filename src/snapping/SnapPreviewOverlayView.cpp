/*
 * Draws the snap target as a tinted, bordered rectangle with a label capsule in its middle. Model
 * signals drive it: a change of target or presentation goes through targetChanged(), which either
 * glides the drawn rectangle or places it at once, while title changes only repaint. Whether to
 * draw is decided from the model's target, but the drawing uses displayedRect_, which may still be
 * on its way there.
 */
#include "snapping/SnapPreviewOverlayView.h"

#include "snapping/SnapPreviewModel.h"
#include "ui/SmoothTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

constexpr qreal kCornerRadius = 14;
// Both sides must be larger than this: a target exactly 20 wide is not drawn.
constexpr qreal kMinimumSide = 20;

}  // namespace

SnapPreviewOverlayView::SnapPreviewOverlayView(SnapPreviewModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Takes over the model's present state, since no signal will report it. If the model is already
  // presented, the next target change glides from here.
  displayedRect_ = model_.targetRect();
  wasDrawing_ = drawsRectangle();
  connect(&model_, &SnapPreviewModel::targetRectChanged, this, &SnapPreviewOverlayView::targetChanged);
  connect(&model_, &SnapPreviewModel::isPresentedChanged, this, &SnapPreviewOverlayView::targetChanged);
  connect(&model_, &SnapPreviewModel::titleChanged, this, qOverload<>(&QWidget::update));
  connect(&model_, &SnapPreviewModel::subtitleChanged, this, qOverload<>(&QWidget::update));
}

bool SnapPreviewOverlayView::drawsRectangle() const {
  const QRectF r = model_.targetRect();
  return model_.isPresented() && r.width() > kMinimumSide && r.height() > kMinimumSide;
}

void SnapPreviewOverlayView::targetChanged() {
  const bool drawing = drawsRectangle();
  const QRectF target = model_.targetRect();
  // Raised even when the rectangle is placed at once, so callbacks of a glide still running no
  // longer match and cannot move it again.
  const quint64 glide = ++glide_;
  // Gliding needs a rectangle both before and after the change. It starts from the drawn position,
  // so a new target in mid-glide continues from there without a jump.
  if (drawing && wasDrawing_ && displayedRect_ != target) {
    // A newer glide supersedes a running one.
    SmoothTheme::animate(this, SmoothTheme::snappySpring, displayedRect_, target,
                         [this, glide](const QVariant& value) {
                           if (glide != glide_) return;
                           displayedRect_ = value.toRectF();
                           update();
                         });
  } else {
    // Appearing (or disappearing) places the rectangle at once.
    displayedRect_ = target;
  }
  // Updated only after the comparison above, which needs the state before this change.
  wasDrawing_ = drawing;
  update();
}

void SnapPreviewOverlayView::paintEvent(QPaintEvent*) {
  if (!drawsRectangle()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF rect = displayedRect_;
  const QColor accent = SmoothTheme::accent();

  QPainterPath shape;
  shape.addRoundedRect(rect, kCornerRadius, kCornerRadius);
  // A soft shadow around the tint.
  SmoothTheme::paintRoundedShadow(p, rect, kCornerRadius, SmoothTheme::withAlpha(Qt::black, 0.2), 20, QPointF(0, 0));
  p.fillPath(shape, SmoothTheme::withAlpha(accent, 0.16));

  // Border stroked inside the shape.
  const qreal border = 2.5;
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  gradient.setColorAt(0, SmoothTheme::withAlpha(accent, 0.95));
  gradient.setColorAt(1, SmoothTheme::withAlpha(accent, 0.65));
  QPen pen(QBrush(gradient), border);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // A pen straddles its path, so the path is inset by half the width, 1.25. That puts the border's
  // outer edge on the rectangle, and the corner radius shrinks to 12.75 to stay concentric.
  const QRectF inner = rect.adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.drawRoundedRect(inner, kCornerRadius - border / 2, kCornerRadius - border / 2);

  // The label capsule, centred.
  const QFont titleFont = SmoothTheme::font(14, QFont::Bold);
  const QFont subtitleFont = SmoothTheme::font(11, QFont::Medium, 0, true);
  const QString title = model_.title();
  // A missing subtitle and an empty one are treated alike: neither takes up space nor is drawn.
  const QString subtitle = model_.subtitle().value_or(QString());
  const QFontMetricsF titleMetrics(titleFont);
  const QFontMetricsF subtitleMetrics(subtitleFont);
  const qreal spacing = 4;
  qreal textWidth = titleMetrics.horizontalAdvance(title);
  qreal textHeight = titleMetrics.height();
  if (!subtitle.isEmpty()) {
    textWidth = std::max(textWidth, subtitleMetrics.horizontalAdvance(subtitle));
    textHeight += spacing + subtitleMetrics.height();
  }
  // Padding is 16 at the left and right and 8 above and below. Line heights of 17 and 13 with the
  // gap of 4 make 34, so the capsule is 50 high with end radii of 25.
  const QSizeF pill(textWidth + 32, textHeight + 16);
  const QRectF pillRect(rect.center() - QPointF(pill.width() / 2, pill.height() / 2), pill);
  QPainterPath capsule;
  capsule.addRoundedRect(pillRect, pill.height() / 2, pill.height() / 2);
  SmoothTheme::paintShadow(p, capsule, SmoothTheme::withAlpha(Qt::black, 0.35), 10, QPointF(0, 4));
  p.fillPath(capsule, SmoothTheme::withAlpha(Qt::black, 0.6));
  p.setPen(QPen(SmoothTheme::withAlpha(Qt::white, 0.18), 1));
  // Inset by half of the 1-wide pen, which keeps the hairline within the capsule.
  p.drawRoundedRect(pillRect.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2 - 0.5,
                    pill.height() / 2 - 0.5);

  qreal y = pillRect.top() + 8;
  p.setFont(titleFont);
  p.setPen(Qt::white);
  p.drawText(QRectF(pillRect.left(), y, pillRect.width(), titleMetrics.height()), Qt::AlignCenter, title);
  if (!subtitle.isEmpty()) {
    y += titleMetrics.height() + spacing;
    p.setFont(subtitleFont);
    p.setPen(accent);
    p.drawText(QRectF(pillRect.left(), y, pillRect.width(), subtitleMetrics.height()), Qt::AlignCenter,
               subtitle);
  }
}

}  // namespace corvane
