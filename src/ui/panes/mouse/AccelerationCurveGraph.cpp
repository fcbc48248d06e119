/*
 * Draws the response curve card: a header with a two-entry legend, the plot, and a row with the
 * two axis captions. The card owns the three values, and its nested plot widget reads them back
 * through a pointer each time it paints. New values therefore come in through setValues, which
 * stores them, rewrites the response legend and asks the plot to repaint. The curve points are
 * computed afresh in each paint from the plot's current size, so a resize needs no extra handling.
 */
#include "ui/panes/mouse/AccelerationCurveGraph.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/mouse/AccelerationCurveGeometry.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Joins the points with straight segments; at steps of 3 or 4 pixels the result looks like a
// curve. An empty polygon gives an empty path, which also keeps front() from being called on
// nothing.
QPainterPath pathThrough(const QPolygonF& points) {
  QPainterPath path;
  if (points.isEmpty()) return path;
  path.moveTo(points.front());
  for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  return path;
}

// A small filled circle before a legend text.
class LegendDot : public QWidget {
 public:
  // Takes a function instead of a fixed colour, because the colour is asked for at each paint with
  // the dark flag of that moment. A theme change then needs no call to the dot.
  LegendDot(std::function<QColor(bool dark)> color, QWidget* parent)
      : QWidget(parent), color_(std::move(color)) {
    setFixedSize(5, 5);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_(SmoothTheme::isDark(palette())));
    p.drawEllipse(QRectF(rect()));
  }

 private:
  std::function<QColor(bool)> color_;
};

}  // namespace

// The plot: grid, reference curve and response curve, clipped to its rounded frame.
class AccelerationCurveGraph::Plot : public QWidget {
 public:
  // The graph is both the parent and the source of the values, so the pointer stays valid for as
  // long as the plot exists.
  explicit Plot(AccelerationCurveGraph* graph) : QWidget(graph), graph_(graph) {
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
    // Clips grid, curves and glow to the rounded frame; save and restore around them keep the clip
    // from reaching the frame line drawn last.
    p.setClipPath(frame);

    p.setPen(QPen(SmoothTheme::glassTint(dark, 0.04), 0.5));
    // Three lines each way, at the quarters of the plot: at height 78 the horizontal ones lie at
    // 19.5, 39 and 58.5.
    for (double f : {0.25, 0.5, 0.75}) {
      p.drawLine(QPointF(0, h * f), QPointF(w, h * f));
      p.drawLine(QPointF(w * f, 0), QPointF(w * f, h));
    }

    QPen reference(SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(dark), 0.35), 1.5);
    // Qt measures dash lengths in pen widths, hence the division: 4 / 1.5 times the width 1.5 is 4
    // again. A change of the pen width has to be made here too.
    reference.setDashPattern({4 / 1.5, 4 / 1.5});  // 4 pt on, 4 pt off at this width
    p.strokePath(pathThrough(AccelerationCurveGeometry::referenceCurve(w, h)), reference);

    const QPainterPath response = pathThrough(AccelerationCurveGeometry::responseCurve(
        w, h, graph_->speed_, graph_->acceleration_, graph_->is1to1_));
    // The gradient spans the whole plot, not the curve's own bounds, so a given spot keeps its
    // colour when the curve changes shape.
    const QPen stroke(QBrush(SmoothTheme::accentGradient(QRectF(rect()))), 2.5, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin);
    // The response path is an open line. Its stroke is turned into a closed outline first, so that
    // the shadow follows the thick line and not the area that filling the path would enclose.
    const QPainterPath outline = QPainterPathStroker(stroke).createStroke(response);
    SmoothTheme::paintShadow(p, outline, SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.55), 5, {});
    p.strokePath(response, stroke);
    p.restore();

    // Drawn after the clip is gone; within it, the outer half of this line would be cut away along
    // the rounded corners.
    p.strokePath(frame, QPen(SmoothTheme::glassTint(dark, 0.08), 1));
  }

 private:
  AccelerationCurveGraph* graph_;
};

AccelerationCurveGraph::AccelerationCurveGraph(double speed, double acceleration, bool is1to1Disabled,
                                               QWidget* parent)
    : ThemeCard(12, parent), speed_(speed), acceleration_(acceleration), is1to1_(is1to1Disabled) {
  setObjectName(QStringLiteral("accelerationCurveGraph"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  // The bottom margin is larger by the shadow space, so the content keeps 14 points from the
  // card's visible edge.
  column->setContentsMargins(14, 14, 14, 14 + kShadowSpace);
  column->setSpacing(8);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new SymbolLabel(QStringLiteral("chart.xyaxis.line"), 11, SmoothTheme::accent(), this));
  auto* title = new ThemedLabel(QStringLiteral("Cursor Response Curve"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(11.5, QFont::Bold));
  header->addWidget(title);
  header->addStretch(1);

  auto* legend = new QHBoxLayout;
  legend->setSpacing(8);
  // Captures by reference, which is fine because it is called only while the constructor runs. It
  // puts dot and text in a row of their own, so their gap is 4 while the two entries stand 8
  // apart.
  auto entry = [&](LegendDot* dot, ThemedLabel* text) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(text);
    legend->addLayout(row);
  };
  referenceLegend_ =
      new ThemedLabel(AccelerationCurveGeometry::referenceLegend(), ThemedLabel::Style::tertiary, this);
  referenceLegend_->setFont(SmoothTheme::font(9.5, QFont::Medium));
  entry(new LegendDot([](bool dark) { return SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(dark), 0.4); }, this),
        referenceLegend_);
  // Starts empty: its text depends on the 1:1 mode and is filled in by setValues at the end of the
  // constructor.
  responseLegend_ = new ThemedLabel(QString(), ThemedLabel::Style::accent, this);
  responseLegend_->setFont(SmoothTheme::font(9.5, QFont::Bold));
  entry(new LegendDot([](bool) { return SmoothTheme::accent(); }, this), responseLegend_);
  header->addLayout(legend);
  column->addLayout(header);

  plot_ = new Plot(this);
  column->addWidget(plot_);

  auto* axis = new QHBoxLayout;
  for (const char* text : {"Physical Hand Velocity →", "Cursor On-Screen Velocity ↑"}) {
    auto* caption = new ThemedLabel(QString::fromUtf8(text), ThemedLabel::Style::tertiary, this);
    caption->setFont(SmoothTheme::font(8.5, QFont::Medium));
    axis->addWidget(caption);
    // The count is 1 only after the first caption. The stretch then counts as an item too, so the
    // second caption lands at the right edge with nothing after it.
    if (axis->count() == 1) axis->addStretch(1);
  }
  column->addLayout(axis);
  // Has to come last, since it uses the response legend and the plot, and both pointers are unset
  // until they are created above.
  setValues(speed, acceleration, is1to1Disabled);
}

void AccelerationCurveGraph::setValues(double speed, double acceleration, bool is1to1Disabled) {
  speed_ = speed;
  acceleration_ = acceleration;
  is1to1_ = is1to1Disabled;
  responseLegend_->setText(AccelerationCurveGeometry::responseLegend(is1to1_));
  // Only schedules a repaint, so several changes in a row can end in a single one, drawn with the
  // latest values.
  plot_->update();
}

QString AccelerationCurveGraph::responseLegendText() const {
  return responseLegend_->text();
}

QString AccelerationCurveGraph::referenceLegendText() const {
  return referenceLegend_->text();
}

QWidget* AccelerationCurveGraph::plot() const {
  return plot_;
}

}  // namespace corvane
