/*
 * Draws a gesture's glowing stroke and the pill beside its end, each with its own fade. The slots
 * carry changes from the source into stroke_ and two animated values, shown_ for the whole trail
 * and pill_ for the pill; paintEvent then samples them by the view's clock. animate() requests a
 * repaint and starts the frame timer only while one of them is moving. The stroke stays in global
 * coordinates, and screenOrigin_ is subtracted when drawing it or placing the pill.
 */
#include "snapping/GestureTrailOverlayView.h"

#include "model/FiniteRange.h"

#include "model/SettingsStore.h"
#include "engine/GestureTrailSource.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {

constexpr double kPillSpacing = 6;
constexpr double kPillPaddingX = 10;
constexpr double kPillPaddingY = 5;
constexpr double kPillCornerRadius = 14;

// Measures the pill's parts with the same fonts that paint them, so pillRect() and paintPill()
// agree on the size. With a name 50 wide and no action, width() is 11 + 6 + 50 + 20 = 87; a bullet
// of 4 and an action of 30 add 46, giving 133.
struct PillLayout {
  QFont symbolFont = SmoothTheme::font(11, QFont::Bold);
  QFont nameFont = SmoothTheme::font(11, QFont::DemiBold);
  QFont bulletFont = SmoothTheme::font(9);
  QFont actionFont = SmoothTheme::font(11, QFont::Medium);
  double symbol = 11;
  double name = 0, bullet = 0, action = 0;
  double height = 0;

  PillLayout(const QString& nameText, const std::optional<QString>& actionText) {
    name = QFontMetricsF(nameFont).horizontalAdvance(nameText);
    double content = std::max(symbol, QFontMetricsF(nameFont).height());
    if (actionText) {
      bullet = QFontMetricsF(bulletFont).horizontalAdvance(QStringLiteral("\u2022"));
      action = QFontMetricsF(actionFont).horizontalAdvance(*actionText);
      content = std::max(content, QFontMetricsF(actionFont).height());
    }
    height = content + 2 * kPillPaddingY;
  }
  double width() const {
    double w = symbol + kPillSpacing + name;
    if (action > 0 || bullet > 0) w += kPillSpacing + bullet + kPillSpacing + action;
    return w + 2 * kPillPaddingX;
  }
};

}  // namespace

GestureTrailOverlayView::TrailColors GestureTrailOverlayView::trailColors(const QString& name) {
  if (name == QLatin1String("green"))
    return {SmoothTheme::teal(), SmoothTheme::green(), SmoothTheme::green()};
  if (name == QLatin1String("purple"))
    return {SmoothTheme::accentSecondary(), SmoothTheme::purple(), SmoothTheme::purple()};
  if (name == QLatin1String("orange"))
    return {SmoothTheme::orange(), SmoothTheme::red(), SmoothTheme::orange()};
  return {SmoothTheme::accent(), SmoothTheme::accentSecondary(), SmoothTheme::accent()};
}

QPointF GestureTrailOverlayView::pillCenter(QPointF last, QSizeF size) {
  // In a view of 800 by 600, a stroke ending at (790, 10) asks for (818, -22) and gets (710, 40).
  // In a view narrower than 180 the side limits cross and the right one wins; std::clamp does not
  // allow crossed limits.
  return QPointF(std::min(std::max(last.x() + 28, 90.0), size.width() - 90),
                 std::min(std::max(last.y() - 32, 40.0), size.height() - 40));
}

GestureTrailOverlayView::GestureTrailOverlayView(GestureTrailSource* source, SettingsStore& settings,
                                                 QWidget* parent)
    : QWidget(parent), source_(source), settings_(settings) {
  setObjectName(QStringLiteral("GestureTrailOverlayView"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  // Must run before setSource below, which leads to now().
  clock_.start();
  frameTimer_.setInterval(16);
  connect(&frameTimer_, &QTimer::timeout, this, [this] {
    // The repaint is requested before the check, so the tick that finds the animation over still
    // paints the final value.
    update();
    if (!isAnimating(now())) frameTimer_.stop();
  });
  connect(&settings_, &SettingsStore::settingChanged, this, [this](SettingKey key) {
    // Colour and width are read when painting, so a repaint is enough; the HUD switch decides
    // whether the pill shows and has to start its fade.
    if (key == SettingKey::gestureTrailColor || key == SettingKey::gestureStrokeWidth) update();
    if (key == SettingKey::gestureShowHUD) candidateChanged();
  });
  setSource(source);
}

void GestureTrailOverlayView::setSource(GestureTrailSource* source) {
  source_ = source;
  // The view starts from the source's present state without animating it in.
  wasDrawing_ = source_ && source_->isDrawing();
  shown_.jumpTo(wasDrawing_ ? 1 : 0);
  // Without this, sync could take the new source's points for a continuation of the old stroke.
  stroke_.clear();
  pointsChanged();
}

void GestureTrailOverlayView::setScreenOrigin(QPointF origin) {
  if (origin == screenOrigin_) return;
  screenOrigin_ = origin;
  update();
}

double GestureTrailOverlayView::now() const {
  return double(clock_.nsecsElapsed()) / 1e9;
}

bool GestureTrailOverlayView::isAnimating(double t) const {
  return shown_.isAnimating(t) || pill_.isAnimating(t);
}

void GestureTrailOverlayView::animate() {
  update();
  if (isAnimating(now()) && !frameTimer_.isActive()) frameTimer_.start();
}

void GestureTrailOverlayView::drawingChanged() {
  const bool drawing = source_ && source_->isDrawing();
  // A repeated signal without a change must not restart the fade.
  if (drawing == wasDrawing_) return;
  wasDrawing_ = drawing;
  // Appears at once when drawing starts; fades when it ends (the points stay until
  // the panel has faded).
  if (drawing)
    shown_.easeOutTo(1, 0.12, now());
  else
    shown_.easeOutTo(0, 0.14, now());
  animate();
}

void GestureTrailOverlayView::pointsChanged() {
  if (source_)
    stroke_.sync(source_->currentPoints());
  else
    stroke_.clear();
  candidateChanged();
}

void GestureTrailOverlayView::candidateChanged() {
  // Also runs when the points change: once the pill rests at its target, easeOutTo returns without
  // effect, and animate() still repaints for the moved stroke end.
  pill_.easeOutTo(showsPill() ? 1 : 0, 0.12, now());
  animate();
}

bool GestureTrailOverlayView::showsPill() const {
  return source_ && settings_.gestureShowHUD() && source_->recognizedCandidate() && !stroke_.isEmpty();
}

QString GestureTrailOverlayView::pillSymbol() const {
  if (!source_ || !source_->recognizedCandidate()) return QString();
  const std::optional<GestureShapeID>& shape = source_->recognizedCandidate()->shapeID;
  return shape ? systemImage(*shape) : QStringLiteral("hand.draw.fill");
}

QString GestureTrailOverlayView::pillName() const {
  return source_ && source_->recognizedCandidate() ? source_->recognizedCandidate()->name : QString();
}

std::optional<QString> GestureTrailOverlayView::pillActionName() const {
  if (!source_) return std::nullopt;
  const std::optional<QString>& name = source_->candidateActionName();
  if (!name || name->isEmpty()) return std::nullopt;
  return name;
}

QRectF GestureTrailOverlayView::pillRect() const {
  if (!showsPill()) return QRectF();
  const PillLayout layout(pillName(), pillActionName());
  // The last point is global; on a screen starting at (1920, 0), the point (2000, 300) becomes
  // (80, 300) in the view.
  const QPointF center = pillCenter(stroke_.lastPoint() - screenOrigin_, QSizeF(size()));
  return QRectF(center.x() - layout.width() / 2, center.y() - layout.height / 2, layout.width(),
                layout.height);
}

void GestureTrailOverlayView::paintEvent(QPaintEvent*) {
  const double t = now();
  const double shown = shown_.value(t);
  if (shown <= 0 || stroke_.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(shown);
  paintStroke(painter);
  paintPill(painter, t);
}

double GestureTrailOverlayView::strokeWidth(double stored) {
  return finiteInRange(stored, 0, 200, 0);
}

void GestureTrailOverlayView::paintStroke(QPainter& painter) {
  const TrailColors colors = trailColors(settings_.gestureTrailColor());
  const double width = strokeWidth(settings_.gestureStrokeWidth());
  painter.save();
  // The stroke is kept in global space; the panel's screen starts at the origin.
  painter.translate(-screenOrigin_);
  const QRectF bounds = stroke_.bounds();
  // The colours run from the stroke's left edge to its right edge, not along the stroke, so a line
  // drawn from right to left begins in the trailing colour.
  QLinearGradient gradient(QPointF(bounds.left(), 0), QPointF(bounds.right(), 0));
  gradient.setColorAt(0, colors.leading);
  gradient.setColorAt(1, colors.trailing);

  auto strokeWith = [&](const QBrush& brush, double penWidth) {
    QPen pen(brush, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // For a single point body() is empty and tail() is null, so the dot is drawn here.
    if (stroke_.count() == 1) {
      const QPointF p = stroke_.lastPoint();
      painter.drawEllipse(QRectF(p.x() - 2, p.y() - 2, 4, 4));
      return;
    }
    // Body and tail meet at a midpoint where both have round caps: the same as one path.
    painter.drawPath(stroke_.body());
    painter.drawLine(stroke_.tail());
  };
  // The glow: the glow colour at 0.65, spread about 6 points around the stroke.
  strokeWith(SmoothTheme::withAlpha(colors.glow, 0.65 * 0.18), width + 12);
  strokeWith(SmoothTheme::withAlpha(colors.glow, 0.65 * 0.3), width + 6);
  // Drawn last, on top of the glow. A width of 4 gives bands of 16 and 10 below it, reaching 6 and
  // 3 beyond each edge.
  strokeWith(gradient, width);
  painter.restore();
}

void GestureTrailOverlayView::paintPill(QPainter& painter, double t) {
  const double shown = pill_.value(t);
  // Tests pill_ instead of showsPill(), so the pill can fade out after the HUD is switched off
  // while the candidate remains; without a candidate there is no name to draw and it goes at once.
  if (shown <= 0 || !source_ || !source_->recognizedCandidate()) return;
  const QString name = pillName();
  const std::optional<QString> action = pillActionName();
  const PillLayout layout(name, action);
  const QPointF center = pillCenter(stroke_.lastPoint() - screenOrigin_, QSizeF(size()));
  const QRectF rect(center.x() - layout.width() / 2, center.y() - layout.height / 2, layout.width(),
                    layout.height);
  const bool dark = SmoothTheme::isDark(palette());

  painter.save();
  // Multiplies the trail's opacity set by paintEvent: half of each gives 0.25.
  painter.setOpacity(painter.opacity() * std::min(1.0, shown));
  const double scale = 0.8 + 0.2 * shown;
  // Shifting to the centre and back keeps the centre in place while the pill grows from 80% to
  // full size.
  painter.translate(center);
  painter.scale(scale, scale);
  painter.translate(-center);

  QPainterPath background;
  background.addRoundedRect(rect, kPillCornerRadius, kPillCornerRadius);
  SmoothTheme::paintShadow(painter, background, QColor::fromRgbF(0, 0, 0, 0.18f), 6, QPointF(0, 3));
  painter.fillPath(background, SmoothTheme::ultraThinMaterial(dark));
  painter.strokePath(background, QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));

  double x = rect.left() + kPillPaddingX;
  const QRectF symbolRect(x, center.y() - layout.symbol / 2, layout.symbol, layout.symbol);
  SymbolIcons::paint(painter, symbolRect, pillSymbol(), SmoothTheme::accent());
  x += layout.symbol + kPillSpacing;
  auto text = [&](const QFont& font, const QColor& color, double width, const QString& s) {
    painter.setFont(font);
    painter.setPen(color);
    // The extra 1 gives the text some room; x moves on by the measured width alone, which keeps
    // the parts in step with PillLayout::width().
    painter.drawText(QRectF(x, rect.top(), width + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, s);
    x += width + kPillSpacing;
  };
  // Each call moves x, so the order of the calls is the order on screen.
  text(layout.nameFont, SmoothTheme::primaryText(dark), layout.name, name);
  if (action) {
    text(layout.bulletFont, SmoothTheme::secondaryText(dark), layout.bullet, QStringLiteral("\u2022"));
    text(layout.actionFont, SmoothTheme::secondaryText(dark), layout.action, *action);
  }
  painter.restore();
}

}  // namespace corvane
