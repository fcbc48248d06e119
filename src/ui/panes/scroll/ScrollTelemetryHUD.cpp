/*
 * Shows the simulator's live values in three metric boxes, a state badge and a waveform strip,
 * with a chip for the active modifier and a button that switches stepped mode. Data flows one way:
 * refresh, run once at construction and then on each changed signal, reads the simulator, formats
 * the values through ScrollTelemetryFormat and pushes them into the child widgets, which keep them
 * for painting. The button only sets the simulator's mode; its own look is updated in refresh. The
 * read-back getters ask the child widgets, so they tell what is displayed. The simulator is held
 * by reference and must outlive this widget.
 */
#include "ui/panes/scroll/ScrollTelemetryHUD.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollPhysicsSimulator.h"
#include "ui/panes/scroll/ScrollTelemetryFormat.h"
#include "ui/panes/scroll/WaveformSparkline.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

using Format = ScrollTelemetryFormat;

// The held key's own mark beside what it does: the Shift arrow, the diamond of the Super
// (Meta) key, and for Ctrl, which zooms, the zoom glass.
QString modifierSymbol(const QString& modifier) {
  // Only the start of the text is compared, so whatever follows the key's name makes no
  // difference. Empty or other text gives an empty symbol name.
  if (modifier.startsWith(QLatin1String("Shift"))) return QStringLiteral("shift");
  if (modifier.startsWith(QLatin1String("Super"))) return QStringLiteral("diamond.fill");
  if (modifier.startsWith(QLatin1String("Ctrl"))) return QStringLiteral("plus.magnifyingglass");
  return {};
}

// The translucent rounded background the read-out's parts stand on.
void paintPanel(QPainter& p, const QRectF& rect, qreal radius, qreal strokeWidth, bool dark) {
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect, radius, radius);
  p.fillPath(shape, SmoothTheme::ultraThinMaterial(dark));
  // Half the stroke's width keeps the line inside the rect, and taking it off the radius keeps the
  // corners concentric: radius 7 with a 0.6 stroke gives 6.7.
  const qreal inset = strokeWidth / 2;
  QPainterPath edge;
  edge.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
  p.strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.08), strokeWidth));
}

QColor bandColor(Format::VelocityBand band) {
  switch (band) {
    case Format::VelocityBand::purple:
      return SmoothTheme::purple();
    case Format::VelocityBand::accent:
      return SmoothTheme::accent();
    case Format::VelocityBand::cyan:
      return SmoothTheme::cyan();
    // Shares the return after the switch, which makes green the fallback too.
    case Format::VelocityBand::green:
      break;
  }
  return SmoothTheme::green();
}

}  // namespace

// One metric: a title, a value with its unit on one baseline, and a subtext.
class ScrollTelemetryHUD::MetricBox : public QWidget {
 public:
  explicit MetricBox(QWidget* parent) : QWidget(parent) {
    // Boxes grow sideways to share the row, while their height stays at what sizeHint works out.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  // This overload hides QWidget::show() for calls through a MetricBox; the box itself appears
  // together with its parent. update() only schedules a repaint, so several calls in a row can end
  // in a single paint.
  void show(const Metric& metric) {
    metric_ = metric;
    update();
  }
  const Metric& metric() const { return metric_; }

  QSize sizeHint() const override {
    // Must add up to what paintEvent lays out: three text lines, two gaps of 2, and 6 above and
    // below. Line heights of 10, 16 and 10 would give 10 + 2 + 16 + 2 + 10 + 12 = 52.
    const qreal h = QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(valueFont()).height() + 2 +
                    QFontMetricsF(subtextFont()).height() + 12;
    // Rounded up, as font heights can be fractional and rounding down could cut the last line.
    return QSize(90, int(std::ceil(h)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool dark = SmoothTheme::isDark(palette());
    paintPanel(p, QRectF(rect()), 7, 0.6, dark);
    const qreal x = 8, w = width() - 16;
    qreal y = 6;
    const QFontMetricsF title(titleFont()), value(valueFont()), unit(unitFont()), sub(subtextFont());
    p.setFont(titleFont());
    p.setPen(SmoothTheme::secondaryText(dark));
    p.drawText(QRectF(x, y, w, title.height()), Qt::AlignLeft | Qt::AlignVCenter, metric_.title);
    y += title.height() + 2;
    // Value and unit are drawn at a point, whose y is the baseline for QPainter. Using the value's
    // ascent for both puts the 13 and 8.5 size texts on one line.
    const qreal baseline = y + value.ascent();
    p.setFont(valueFont());
    p.setPen(SmoothTheme::primaryText(dark));
    p.drawText(QPointF(x, baseline), metric_.value);
    p.setFont(unitFont());
    p.setPen(metric_.unitColor);
    // Placed from the value's measured width, so the unit moves along as digits come and go.
    p.drawText(QPointF(x + value.horizontalAdvance(metric_.value) + 3, baseline), metric_.unit);
    y += value.height() + 2;
    p.setFont(subtextFont());
    p.setPen(SmoothTheme::tertiaryText(dark));
    p.drawText(QRectF(x, y, w, sub.height()), Qt::AlignLeft | Qt::AlignVCenter,
               sub.elidedText(metric_.subtext, Qt::ElideRight, w));
  }

 private:
  // One function per font, so sizeHint and paintEvent measure the same fonts.
  static QFont titleFont() { return SmoothTheme::font(8, QFont::Bold, 0.6); }
  static QFont valueFont() { return SmoothTheme::font(13, QFont::Bold, 0, true); }
  static QFont unitFont() { return SmoothTheme::font(8.5, QFont::DemiBold, 0, true); }
  static QFont subtextFont() { return SmoothTheme::font(8, QFont::Medium); }

  Metric metric_;
};

// The motion state: a glowing dot, a label and a caption.
class ScrollTelemetryHUD::StateBadge : public QWidget {
 public:
  explicit StateBadge(QWidget* parent) : QWidget(parent) { setFixedWidth(78); }

  void show(Format::MotionState state, QColor color, bool isCoasting) {
    state_ = state;
    color_ = color;
    // This is called on every refresh; starting the spring only when the flag flips lets it play
    // out instead of beginning anew each time.
    if (isCoasting != isCoasting_) {
      isCoasting_ = isCoasting;
      // Starts at the present scale, so a flip halfway, at 1.1 say, goes on from 1.1.
      SmoothTheme::animate(this, SmoothTheme::interactiveSpring, dotScale_, isCoasting ? 1.25 : 1.0,
                           [this](const QVariant& v) {
                             dotScale_ = v.toDouble();
                             update();
                           });
    }
    update();
  }
  Format::MotionState state() const { return state_; }
  QColor color() const { return color_; }
  double dotScale() const { return dotScale_; }

  QSize sizeHint() const override {
    // An 8 high slot for the dot, two gaps of 3, two text lines, and 6 above and below. paintEvent
    // adds up the same content without the margins, so change both together.
    const qreal h =
        8 + 3 + QFontMetricsF(labelFont()).height() + 3 + QFontMetricsF(captionFont()).height() + 12;
    return QSize(78, int(std::ceil(h)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool dark = SmoothTheme::isDark(palette());
    paintPanel(p, QRectF(rect()), 7, 0.6, dark);
    const QFontMetricsF label(labelFont()), caption(captionFont());
    const qreal content = 8 + 3 + label.height() + 3 + caption.height();
    // Centres the content if the badge is taller than its hint: height 60 with content 40 starts
    // at y = 10 and puts the dot's centre at 14.
    qreal y = (height() - content) / 2;
    const QPointF centre(width() / 2.0, y + 4);
    QPainterPath dot;
    // Scale 1.25 gives a radius of 5, which reaches 1 beyond the 8 high slot into the gap. The
    // text below does not move, because y advances by the fixed slot and not by the dot's size.
    const qreal r = 4 * dotScale_;
    dot.addEllipse(centre, r, r);
    // Painted before the dot so that it lies behind it. Its strength switches at once with the
    // coasting flag, while the dot's size follows over the spring.
    SmoothTheme::paintShadow(p, dot, SmoothTheme::scaledAlpha(color_, isCoasting_ ? 0.8 : 0.2), isCoasting_ ? 5 : 2, {});
    p.fillPath(dot, color_);
    y += 8 + 3;
    p.setFont(labelFont());
    p.setPen(color_);
    p.drawText(QRectF(0, y, width(), label.height()), Qt::AlignCenter, Format::label(state_));
    y += label.height() + 3;
    p.setFont(captionFont());
    p.setPen(SmoothTheme::secondaryText(dark));
    p.drawText(QRectF(0, y, width(), caption.height()), Qt::AlignCenter, Format::caption(state_));
  }

 private:
  static QFont labelFont() { return SmoothTheme::font(8.5, QFont::Bold); }
  static QFont captionFont() { return SmoothTheme::font(7.5, QFont::Medium); }

  Format::MotionState state_ = Format::MotionState::rest;
  QColor color_;
  bool isCoasting_ = false;
  double dotScale_ = 1.0;
};

// The sparkline's strip: a symbol, its caption and the line.
class ScrollTelemetryHUD::WaveformStrip : public QWidget {
 public:
  WaveformStrip(WaveformSparkline* sparkline, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    // The invalid colour lasts only until the HUD's constructor calls refresh, which sets the real
    // one through setCoasting.
    symbol_ = new SymbolLabel(QStringLiteral("waveform.path"), 9, QColor(), this);
    row->addWidget(symbol_);
    auto* caption =
        new ThemedLabel(QStringLiteral("LIVE IMPULSE DECAY"), ThemedLabel::Style::secondary, this);
    caption->setFont(SmoothTheme::font(8.5, QFont::Bold));
    row->addWidget(caption);
    row->addSpacing(4);
    // Pushes the sparkline to the strip's right end when there is room to spare.
    row->addStretch(1);
    // Adding it to this layout makes the strip its parent; the HUD keeps its own pointer to feed
    // it samples.
    row->addWidget(sparkline);
  }

  void setCoasting(bool isCoasting) {
    // The theme is read on each call, so after a switch between light and dark the next refresh
    // corrects the colour.
    symbol_->setColor(isCoasting
                          ? SmoothTheme::accent()
                          : SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), 0.5));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paintPanel(p, QRectF(rect()), 6, 0.5, SmoothTheme::isDark(palette()));
  }

 private:
  SymbolLabel* symbol_;
};

ScrollTelemetryHUD::ScrollTelemetryHUD(ScrollPhysicsSimulator& simulator, QWidget* parent)
    : QWidget(parent), simulator_(simulator) {
  setObjectName(QStringLiteral("scrollTelemetryHUD"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* metrics = new QHBoxLayout;
  metrics->setSpacing(12);
  for (int i = 0; i < 3; ++i) {
    // The order matters: refresh fills the boxes by index, with velocity, coast and distance.
    // Equal stretch gives them the width the fixed badge leaves: at 400 wide, 400 - 78 - 3 * 12 =
    // 286, about 95 each.
    boxes_ << new MetricBox(this);
    metrics->addWidget(boxes_.back(), 1);
  }
  badge_ = new StateBadge(this);
  metrics->addWidget(badge_);
  column->addLayout(metrics);

  auto* controls = new QHBoxLayout;
  controls->setSpacing(10);
  sparkline_ = new WaveformSparkline(this);
  strip_ = new WaveformStrip(sparkline_, this);
  controls->addWidget(strip_);
  controls->addStretch(1);

  ScrollChip::Look chip;
  chip.textSize = 9;
  chip.textWeight = QFont::DemiBold;
  chip.symbolSize = 9;
  chip.spacing = 4;
  chip.padX = 7;
  chip.padY = 4;
  chip.cornerRadius = -1;
  // The chip's colours are taken once here; refresh changes only its symbol, text and visibility.
  chip.foreground = SmoothTheme::accent();
  chip.fillColor = SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.12);
  chip.stroke = SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.35);
  chip.strokeWidth = 0.8;
  modifierChip_ = new ScrollChip(QString(), QString(), chip, this);
  modifierChip_->hide();
  controls->addWidget(modifierChip_);

  // Created blank, since refresh supplies both its look and its content.
  steppedButton_ = new ScrollChip(QString(), QString(), ScrollChip::Look{}, this);
  steppedButton_->setInteractive(true);
  steppedButton_->setToolTip(
      QStringLiteral("Toggle between Corv butter-smooth momentum and standard jerky mouse wheel notches"));
  // Reads the mode at the click, so the toggle starts from the simulator's present mode, whoever
  // set it.
  connect(steppedButton_, &QAbstractButton::clicked, this,
          [this] { simulator_.setSteppedSimulated(!simulator_.isSteppedSimulated()); });
  controls->addWidget(steppedButton_);
  column->addLayout(controls);

  // Comes after all children exist, because refresh writes to each of them. The direct call below
  // fills them at once, without waiting for the simulator's first change.
  connect(&simulator_, &ScrollPhysicsSimulator::changed, this, &ScrollTelemetryHUD::refresh);
  refresh();
}

ScrollTelemetryHUD::Metric ScrollTelemetryHUD::metric(int index) const {
  // value() yields a null pointer for an index out of range, so such a call returns an empty
  // Metric.
  return boxes_.value(index) ? boxes_[index]->metric() : Metric{};
}
QString ScrollTelemetryHUD::stateLabel() const {
  return Format::label(badge_->state());
}
QString ScrollTelemetryHUD::stateCaption() const {
  return Format::caption(badge_->state());
}
QColor ScrollTelemetryHUD::statusColor() const {
  return badge_->color();
}
double ScrollTelemetryHUD::dotScale() const {
  return badge_->dotScale();
}

void ScrollTelemetryHUD::refresh() {
  const ScrollPhysicsSimulator& s = simulator_;
  // Read once, so the boxes, the badge and the button agree on the mode within one refresh.
  const bool stepped = s.isSteppedSimulated();
  const bool dark = SmoothTheme::isDark(palette());
  const QColor secondary = SmoothTheme::secondaryText(dark);

  boxes_[0]->show(Metric{QStringLiteral("VELOCITY"), Format::velocityText(s.velocity()),
                         QStringLiteral("px/s"), bandColor(Format::velocityBand(s.velocity())),
                         Format::peakText(s.peakVelocity())});
  // In stepped mode this box reads "0", a muted "ms" and "Stepped (0f)" whatever the simulator
  // reports; otherwise 48 frames give "48 frames" under the duration.
  boxes_[1]->show(Metric{QStringLiteral("COAST DYNAMICS"), Format::coastText(s.coastDurationMs(), stepped),
                         QStringLiteral("ms"), stepped ? secondary : SmoothTheme::cyan(),
                         Format::coastFramesText(s.coastFrames(), stepped)});
  boxes_[2]->show(Metric{QStringLiteral("TRAVERSED"), Format::traversedText(s.distance()),
                         QStringLiteral("px"), SmoothTheme::accentSecondary(),
                         Format::notchesText(s.notchCount())});

  const Format::MotionState state = Format::motionState(stepped, s.isBraking(), s.isCoasting());
  QColor color;
  switch (state) {
    case Format::MotionState::stepped:
      color = SmoothTheme::orange();
      break;
    case Format::MotionState::braking:
      color = SmoothTheme::purple();
      break;
    case Format::MotionState::gliding:
      color = SmoothTheme::accent();
      break;
    case Format::MotionState::rest:
      color = SmoothTheme::scaledAlpha(secondary, 0.5);
      break;
  }
  // The coasting flag is passed beside the state because stepped and braking take precedence over
  // it in motionState: a badge that reads BRAKING can still have the enlarged dot.
  badge_->show(state, color, s.isCoasting());

  sparkline_->setSamples(s.recentSamples(), s.isCoasting());
  strip_->setCoasting(s.isCoasting());

  modifierChip_->setContent(modifierSymbol(s.activeModifier()), s.activeModifier());
  // An empty modifier hides the chip, so its blank content is not seen.
  modifierChip_->setVisible(!s.activeModifier().isEmpty());

  // The button changes only with the mode, not at the tick rate.
  if (shownStepped_ == stepped) return;
  // Everything from here on runs only when the mode flips. Updates needed on each refresh belong
  // above the return, and the theme colours read below stay on the button until the next flip.
  shownStepped_ = stepped;
  const QColor tone = stepped ? SmoothTheme::orange() : SmoothTheme::accent();
  ScrollChip::Look look;
  look.textSize = 9.5;
  look.textWeight = QFont::DemiBold;
  look.symbolSize = 9;
  look.spacing = 4;
  look.padX = 8;
  look.padY = 4;
  look.cornerRadius = 6;
  look.followsText = true;
  look.symbolColor = tone;
  look.fillColor = SmoothTheme::scaledAlpha(tone, 0.14);
  look.stroke = SmoothTheme::scaledAlpha(tone, 0.35);
  look.strokeWidth = 0.8;
  steppedButton_->setLook(look);
  // The text names the mode in force, not the one a click would switch to.
  steppedButton_->setContent(stepped ? QStringLiteral("circle.grid.cross.fill") : QStringLiteral("sparkles"),
                             stepped ? QStringLiteral("Native Stepped") : QStringLiteral("Corv Smooth"));
}

}  // namespace corvane
