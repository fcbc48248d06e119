/*
 * Paints demo content at a given offset and zoom inside a rounded, clipped frame, with two reset
 * buttons laid over the top-right corner. setState keeps the target in state_ and moves the shown
 * offsets and zoom there, either at once or over a spring. Painting takes the content's position
 * from the shown values but the mode and the glows from state_, so during a spring the glows and
 * buttons already match the new state while the content is still on its way. Buttons are placed by
 * hand, after each state change and each resize.
 */
#include "ui/panes/scroll/ScrollPlaygroundViewport.h"

#include "ui/SmoothTheme.h"
#include "ui/panes/scroll/CalibrationRulerView.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

constexpr double kGlowHeight = 20;
constexpr double kGlowFullVelocity = 2000;
constexpr double kGlowMaxOpacity = 0.45;

ScrollChip::Look buttonLook(const QColor& stroke, qreal padX) {
  ScrollChip::Look look;
  look.textSize = 8.5;
  look.textWeight = QFont::Bold;
  look.symbolSize = 8.5;
  look.spacing = 3;
  look.padX = padX;
  look.padY = 3;
  look.cornerRadius = -1;
  look.followsText = true;
  look.fill = ScrollChip::Fill::ultraThinMaterial;
  look.stroke = stroke;
  look.strokeWidth = 0.6;
  return look;
}

}  // namespace

ScrollPlaygroundViewport::ScrollPlaygroundViewport(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("scrollPlaygroundViewport"));
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  ScrollChip::Look zoom = buttonLook(SmoothTheme::withAlpha(SmoothTheme::accent(), 0.3), 6);
  zoom.monospaced = true;
  zoomButton_ = new ScrollChip(QStringLiteral("arrow.counterclockwise"), QString(), zoom, this);
  zoomButton_->setToolTip(QStringLiteral("Reset Zoom Scale (Hold Ctrl + scroll to zoom)"));
  ScrollChip::Look top = buttonLook(QColor::fromRgbF(1, 1, 1, 0.15), 7);
  top.spacing = 4;
  topButton_ = new ScrollChip(QStringLiteral("arrow.up.to.line"), QStringLiteral("Top"), top, this);
  topButton_->setToolTip(QStringLiteral("Jump back to top"));
  for (ScrollChip* button : {zoomButton_, topButton_}) {
    button->setInteractive(true);
    // Matches the default State, zoom 1 and offset 0, until the first setState.
    button->hide();
    connect(button, &QAbstractButton::clicked, this, [this] {
      // Looked up at the click, so the callback may be set, replaced or left empty after
      // construction.
      if (onReset_) onReset_();
    });
  }
}

ScrollPlaygroundViewport::~ScrollPlaygroundViewport() = default;

double ScrollPlaygroundViewport::topGlowOpacity(double velocity, bool isCoasting) {
  // Written as a negated comparison so that NaN, which compares false with everything, gives no
  // glow either.
  if (!isCoasting || !(velocity < 0)) return 0;
  // Linear up to kGlowFullVelocity, then flat: -1000 gives 0.45 * 0.5 = 0.225, and -2000 or faster
  // gives 0.45.
  return kGlowMaxOpacity * std::min(1.0, std::abs(velocity) / kGlowFullVelocity);
}

double ScrollPlaygroundViewport::bottomGlowOpacity(double velocity, bool isCoasting) {
  if (!isCoasting || !(velocity > 0)) return 0;
  return kGlowMaxOpacity * std::min(1.0, velocity / kGlowFullVelocity);
}

QString ScrollPlaygroundViewport::zoomText(double zoomScale) {
  return wholeNumberText(zoomScale * 100) + QStringLiteral("%");
}

void ScrollPlaygroundViewport::setState(const State& state, std::optional<Spring> spring) {
  state_ = state;
  animation_.reset();  // a new state replaces a running animation
  if (spring && SmoothTheme::animationsEnabled()) {
    // The object only carries the animation's lifetime; destroying it in the reset above is what
    // ends a running one.
    animation_ = std::make_unique<QObject>();
    // Starts from what is on screen, not from the previous target, so a spring cut short by a new
    // state goes on without a jump.
    const double fromY = shownOffsetY_, fromX = shownOffsetX_, fromZoom = shownZoom_;
    SmoothTheme::animate(animation_.get(), *spring, 0.0, 1.0,
                         [this, fromY, fromX, fromZoom](const QVariant& v) {
                           const double f = v.toDouble();
                           // From 100 to a target of 0, f = 0.25 shows 75. Reading state_ here is
                           // sound because each setState drops the old animation before it starts
                           // another.
                           shownOffsetY_ = fromY + (state_.offsetY - fromY) * f;
                           shownOffsetX_ = fromX + (state_.offsetX - fromX) * f;
                           shownZoom_ = fromZoom + (state_.zoomScale - fromZoom) * f;
                           update();
                         });
  } else {
    shownOffsetY_ = state.offsetY;
    shownOffsetX_ = state.offsetX;
    shownZoom_ = state.zoomScale;
  }
  zoomButton_->setContent(zoomButton_->symbol(), zoomText(state.zoomScale));
  // The comparison is exact: a scale of 1.001 still shows the button, with the text "100%".
  zoomButton_->setVisible(state.zoomScale != 1);
  topButton_->setVisible(state.offsetY != 0);
  // Comes after the text and visibility changes, since the row depends on both.
  layoutButtons();
  update();
}

void ScrollPlaygroundViewport::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutButtons();
}

void ScrollPlaygroundViewport::layoutButtons() {
  // A row in the top-right corner, 8 pt in, 6 pt apart: the zoom button, then the top button.
  int right = width() - 8;
  // Placed from right to left, so the zoom button moves into the corner when the top button is
  // hidden. At width 400 a top button 50 wide starts at 392 - 50 = 342, and the zoom button ends
  // at 336.
  for (ScrollChip* button : {topButton_, zoomButton_}) {
    // isVisible() would also be false while the viewport itself is not on screen yet, and the
    // buttons would then miss their layout.
    if (button->isHidden()) continue;
    const QSize size = button->sizeHint();
    button->setGeometry(right - size.width(), 8, size.width(), size.height());
    right -= size.width() + 6;
  }
}

void ScrollPlaygroundViewport::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  const QRectF bounds(rect());
  QPainterPath frame;
  frame.addRoundedRect(bounds, 9, 9);
  p.fillPath(frame, QColor::fromRgbF(0, 0, 0, 0.24));
  p.save();
  p.setClipPath(frame);

  // Scaled about the top-left corner, then moved by the offsets.
  p.save();
  // Translating before scaling keeps the offsets in viewport units: with zoom 2 and offsetY 50,
  // content at y = 100 is drawn at 2 * 100 - 50 = 150.
  p.translate(-shownOffsetX_, -shownOffsetY_);
  // Zero, negative, infinite or NaN zoom is painted as 1; shownZoom() still returns the raw value.
  const double zoom = std::isfinite(shownZoom_) && shownZoom_ > 0 ? shownZoom_ : 1;
  p.scale(zoom, zoom);
  const double width = bounds.width();
  switch (state_.mode) {
    case PlaygroundContentMode::ruler:
      CalibrationRulerView::paint(p, width, dark);
      break;
    case PlaygroundContentMode::code:
      code_.paint(p, width, dark);
      break;
    case PlaygroundContentMode::feed:
      feed_.paint(p, width, dark);
      break;
  }
  // Drops the content's transform but keeps the clip, so the glows stay at the viewport's edges
  // and are cut by its round corners.
  p.restore();

  const double top = topGlowOpacity(state_.velocity, state_.isCoasting);
  if (top > 0) {
    QLinearGradient glow(0, 0, 0, kGlowHeight);
    glow.setColorAt(0, SmoothTheme::withAlpha(SmoothTheme::cyan(), top));
    glow.setColorAt(1, SmoothTheme::withAlpha(SmoothTheme::cyan(), 0));
    p.fillRect(QRectF(0, 0, width, kGlowHeight), glow);
  }
  const double bottom = bottomGlowOpacity(state_.velocity, state_.isCoasting);
  if (bottom > 0) {
    const double y = bounds.height() - kGlowHeight;
    QLinearGradient glow(0, y, 0, bounds.height());
    glow.setColorAt(0, SmoothTheme::withAlpha(SmoothTheme::accent(), 0));
    glow.setColorAt(1, SmoothTheme::withAlpha(SmoothTheme::accent(), bottom));
    p.fillRect(QRectF(0, y, width, kGlowHeight), glow);
  }
  p.restore();

  QPainterPath edge;
  // Half the pen's width inside the bounds, so the whole line falls within the widget; the radius
  // shrinks by the same 0.5 to stay concentric with the frame.
  edge.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 8.5, 8.5);
  p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.08), 1));
}

}  // namespace corvane
