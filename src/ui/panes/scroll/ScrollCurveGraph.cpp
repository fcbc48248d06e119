/*
 * Shows the deceleration curve as a card: a header with three value badges, the plot, and captions
 * along its axis. The graph owns the values and the two animation progresses, and the nested Plot
 * reads them directly each time it paints. setValues() stores new values, refreshes the texts and
 * restarts the stroke animation; the particle ride also restarts if the card is visible, and
 * otherwise begins when the card is shown. The stroke runs through the theme's animation, the
 * particle through a repeating scheduler task that ends after one ride, on hiding or on
 * destruction.
 */
#include "ui/panes/scroll/ScrollCurveGraph.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollCurveGeometry.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace corvane {
namespace {

ScrollChip::Look metricBadgeLook() {
  ScrollChip::Look look;
  look.textSize = 9.5;
  look.textWeight = QFont::Bold;
  look.monospaced = true;
  look.padX = 7;
  look.padY = 3;
  look.cornerRadius = 4;
  look.foreground = SmoothTheme::accent();
  // With a material fill and no light stroke set, the chip supplies its own black-based fill and
  // outline in the light appearance; the white stroke below is for the dark one.
  look.fill = ScrollChip::Fill::thinMaterial;
  look.stroke = QColor::fromRgbF(1, 1, 1, 0.1);
  look.strokeWidth = 0.5;
  return look;
}

// The part of a path from its start to `fraction` of its length.
QPainterPath trimmed(const QPolygonF& points, double fraction) {
  QPainterPath path;
  // An empty path tells the painter that there is no stroke to draw yet.
  if (points.isEmpty() || fraction <= 0) return path;
  double total = 0;
  // Measures real length and not point count, because the points are evenly spaced in x and lie
  // further apart where the curve is steep.
  for (int i = 1; i < points.size(); ++i) total += QLineF(points[i - 1], points[i]).length();
  // The cap keeps a progress above 1 at the full curve.
  double left = total * std::min(fraction, 1.0);
  path.moveTo(points.front());
  for (int i = 1; i < points.size() && left > 0; ++i) {
    const QLineF segment(points[i - 1], points[i]);
    const double length = segment.length();
    // Whole segments are used up until the remainder ends inside one. With segments of 3 and 4 and
    // a fraction of 0.5, 3.5 remains: the first is taken whole and the second is cut at 0.5 / 4 of
    // its length. A zero-length segment lands in this branch, so the division below never sees a
    // zero.
    if (length <= left) {
      path.lineTo(points[i]);
      left -= length;
    } else {
      path.lineTo(segment.pointAt(left / length));
      left = 0;
    }
  }
  return path;
}

}  // namespace

// The plot: grid, area, stroke, coast marker and particle, clipped to its rounded frame.
class ScrollCurveGraph::Plot : public QWidget {
 public:
  explicit Plot(ScrollCurveGraph* graph) : QWidget(graph), graph_(graph) {
    setFixedHeight(kPlotHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    const bool dark = SmoothTheme::isDark(palette());
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(frame, SmoothTheme::ultraThinMaterial(dark));
    p.save();
    // Keeps the grid, area, marker and glows inside the rounded corners until the restore below.
    p.setClipPath(frame);

    const QPen grid(QColor::fromRgbF(1, 1, 1, 0.04), 0.5);
    p.setPen(grid);
    // The lines stand at sixths of the width. The plot spans 60 frames, so they are 10 frames
    // apart.
    for (int k = 1; k <= 5; ++k) p.drawLine(QPointF(w * k / 6, 0), QPointF(w * k / 6, h));
    p.drawLine(QPointF(0, h / 3), QPointF(w, h / 3));
    p.drawLine(QPointF(0, h * 2 / 3), QPointF(w, h * 2 / 3));

    const QColor accent = SmoothTheme::accent();
    const QPolygonF curve = ScrollCurveGeometry::curve(w, h, graph_->brakePoint_);
    QPainterPath area;
    // The curve is open, so it is led down to both bottom corners and closed to give an area to
    // fill. The area shows the whole curve at once; just the stroke on top is animated.
    area.addPolygon(curve);
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, SmoothTheme::withAlpha(accent, 0.28));
    fill.setColorAt(1, SmoothTheme::withAlpha(accent, 0.01));
    p.fillPath(area, fill);

    const QPainterPath stroke = trimmed(curve, graph_->animationProgress_);
    if (!stroke.isEmpty()) {
      // The curve is a line without an area, so its 2.5 wide outline is built as a shape for the
      // glow. The pen settings match the visible stroke, which keeps the two aligned.
      const QPainterPath outline =
          QPainterPathStroker(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin))
              .createStroke(stroke);
      SmoothTheme::paintShadow(p, outline, SmoothTheme::withAlpha(accent, 0.6), 6, {});
      p.strokePath(stroke, QPen(QBrush(SmoothTheme::accentGradient(QRectF(rect()))), 2.5, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
    }

    const double markerX = ScrollCurveGeometry::markerX(graph_->duration_, w);
    // The 1 px line is centred on the marker position, so at the right edge the clip hides its
    // outer half.
    p.fillRect(QRectF(markerX - 0.5, 0, 1, h), SmoothTheme::withAlpha(accent, 0.35));

    // Uses the same function and brake point as the curve, so the dot travels along the drawn
    // line.
    const QPointF particle =
        ScrollCurveGeometry::curvePoint(graph_->particleProgress_, w, h, graph_->brakePoint_);
    QPainterPath dot;
    dot.addEllipse(particle, 3.5, 3.5);
    SmoothTheme::paintShadow(p, dot, accent, 6, {});
    p.fillPath(dot, Qt::white);
    p.restore();

    // Drawn after the clip is lifted; the clip follows this same path and would cut the outline
    // along its middle.
    p.strokePath(frame, QPen(QColor::fromRgbF(1, 1, 1, 0.08), 1));
  }

 private:
  ScrollCurveGraph* graph_;
};

ScrollCurveGraph::ScrollCurveGraph(MainScheduler& scheduler, double duration, double brakePoint, double speed,
                                   double acceleration, QWidget* parent)
    : QWidget(parent),
      scheduler_(scheduler),
      duration_(duration),
      brakePoint_(brakePoint),
      speed_(speed),
      acceleration_(acceleration) {
  setObjectName(QStringLiteral("scrollCurveGraph"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  // The bottom 3 px hold the card's shadow.
  column->setContentsMargins(14, 14, 14, 17);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new SymbolLabel(QStringLiteral("waveform.path"), 11, SmoothTheme::accent(), this));
  auto* title =
      new ThemedLabel(QStringLiteral("Deceleration Curve Visualizer"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(11.5, QFont::Bold));
  header->addWidget(title);
  header->addStretch(1);
  const ScrollChip::Look badge = metricBadgeLook();
  // Badges and the last caption are created empty; refreshTexts() fills them at the end of the
  // constructor.
  brakeBadge_ = new ScrollChip(QString(), QString(), badge, this);
  coastBadge_ = new ScrollChip(QString(), QString(), badge, this);
  gainBadge_ = new ScrollChip(QString(), QString(), badge, this);
  for (ScrollChip* chip : {brakeBadge_, coastBadge_, gainBadge_}) header->addWidget(chip);
  column->addLayout(header);

  plot_ = new Plot(this);
  column->addWidget(plot_);

  auto* axis = new QHBoxLayout;
  auto caption = [this](const QString& text) {
    auto* label = new ThemedLabel(text, ThemedLabel::Style::tertiary, this);
    label->setFont(SmoothTheme::font(8.5, QFont::Medium));
    // Labels are collected in the order they are created, so captionTexts() returns them from left
    // to right.
    captions_ << label;
    return label;
  };
  axis->addWidget(caption(QStringLiteral("Frame 0 (Wheel Tick)")));
  axis->addStretch(1);
  axis->addWidget(caption(QStringLiteral("Brake Point")));
  axis->addStretch(1);
  completeCaption_ = caption(QString());
  axis->addWidget(completeCaption_);
  column->addLayout(axis);

  // Has to come last: it uses the badges, the closing caption and the plot, which must all exist
  // by then.
  refreshTexts();
}

ScrollCurveGraph::~ScrollCurveGraph() {
  // The repeating task calls back into this object, so it is cancelled before the members go away.
  stopParticleAnimation();
}

void ScrollCurveGraph::setValues(double duration, double brakePoint, double speed, double acceleration) {
  // The curve's inputs redraw its stroke; the acceleration is held but not drawn.
  const bool redraw = !(duration == duration_ && brakePoint == brakePoint_ && speed == speed_);
  duration_ = duration;
  brakePoint_ = brakePoint;
  speed_ = speed;
  acceleration_ = acceleration;
  if (!redraw) return;
  refreshTexts();
  // The new values are already stored at this point, so the restarted stroke follows the new curve
  // from its first frame.
  animateReset();
  // A hidden card starts no timer; showEvent() begins the ride when the card appears.
  if (isVisible()) startParticleAnimation();
}

QWidget* ScrollCurveGraph::plot() const {
  return plot_;
}

QStringList ScrollCurveGraph::badgeTexts() const {
  return {brakeBadge_->text(), coastBadge_->text(), gainBadge_->text()};
}

QStringList ScrollCurveGraph::captionTexts() const {
  QStringList texts;
  for (const ThemedLabel* label : captions_) texts << label->text();
  return texts;
}

void ScrollCurveGraph::refreshTexts() {
  brakeBadge_->setContent(QString(), ScrollCurveGeometry::brakeBadge(brakePoint_));
  coastBadge_->setContent(QString(), ScrollCurveGeometry::coastBadge(duration_));
  gainBadge_->setContent(QString(), ScrollCurveGeometry::gainBadge(speed_));
  completeCaption_->setText(ScrollCurveGeometry::coastCompleteCaption(duration_));
  // The marker and the curve depend on the same values as the texts, so the plot is repainted with
  // them.
  plot_->update();
}

void ScrollCurveGraph::animateReset() {
  // Counts restarts caused by changed values; the run started by showEvent() is not included.
  ++strokeRestarts_;
  animationProgress_ = 0;
  // The plot is a child widget and can be destroyed while the animation still delivers values; the
  // guarded pointer then reads as null and the update is skipped.
  QPointer<Plot> plot = plot_;
  SmoothTheme::animate(this, SmoothTheme::fluidSpring, 0.0, 1.0, [this, plot](const QVariant& v) {
    animationProgress_ = v.toDouble();
    if (plot) plot->update();
  });
  // Shows the cleared stroke without waiting for the first animated value.
  plot_->update();
}

void ScrollCurveGraph::startParticleAnimation() {
  // Cancels a ride still under way, so two tasks never advance the same progress.
  stopParticleAnimation();
  // One ride per change, then it rests at the end: a card nobody changes costs no timer.
  particleProgress_ = 0;
  particleTask_ = scheduler_.repeatEvery(
      kParticleInterval,
      [this] {
        particleProgress_ += kParticleStep;
        // Steps need not land exactly on 1. Clamping rests the dot at the curve's end, and the
        // task cancels itself from within its own callback; the update below still paints that
        // last position.
        if (particleProgress_ >= 1) {
          particleProgress_ = 1;
          stopParticleAnimation();
        }
        plot_->update();
      },
      this);
}

void ScrollCurveGraph::stopParticleAnimation() {
  // Zero means that no task is running. Resetting the id makes a further call do nothing, so the
  // ride's end, hiding and the destructor can all call this in any order.
  if (particleTask_) scheduler_.cancel(particleTask_);
  particleTask_ = 0;
}

void ScrollCurveGraph::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The curve draws itself from the left each time the card appears.
  animationProgress_ = 0;
  SmoothTheme::animate(this, SmoothTheme::fluidSpring, 0.0, 1.0, [this](const QVariant& v) {
    animationProgress_ = v.toDouble();
    plot_->update();
  });
  startParticleAnimation();
}

void ScrollCurveGraph::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The progress is left where it was; the next show starts the ride from 0 again.
  stopParticleAnimation();
}

void ScrollCurveGraph::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The extra 3 px left free at the bottom match the larger bottom margin set in the constructor,
  // so the shadow has room inside the widget. Change the two together.
  SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5), 12,
                              SmoothTheme::isDark(palette()));
}

}  // namespace corvane
