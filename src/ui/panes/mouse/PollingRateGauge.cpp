/*
 * Draws a card that shows a measured report rate as a ring, a peak, a grade and an interval, all
 * taken from one PollingRateMeter. The show and hide events switch that meter; while it runs, each
 * changed signal leads to refresh, which reads the meter afresh and pushes text, colours and ring
 * share into the child widgets. The read-back methods at the end ask those widgets and not the
 * meter, so they return what the card displays.
 */
#include "ui/panes/mouse/PollingRateGauge.h"

#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/mouse/PollingRateMeter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

const QString kHint = QStringLiteral("Move cursor to measure real-time USB/Bluetooth report frequency.");
const QString kRefusedHint =
    QStringLiteral("Not measured: Corvane cannot read a mouse here (input access is needed).");
const QString kNotMeasured = QStringLiteral("--");

// Office leaves the switch for the neutral text colour. There is no default case, so a compiler
// that checks enum switches can point out a grade added later.
QColor gradeColorOf(PollingRateMeter::Grade grade, bool dark) {
  switch (grade) {
    case PollingRateMeter::Grade::pro:
      return SmoothTheme::green();
    case PollingRateMeter::Grade::gaming:
      return SmoothTheme::blue();
    case PollingRateMeter::Grade::office:
      break;
  }
  return SmoothTheme::secondaryText(dark);
}

}  // namespace

// The ring: a faint track, the accent arc from the top clockwise, and the rate in its middle.
class PollingRateGauge::Dial : public QWidget {
 public:
  // Measured along the middle of the stroke, which Qt draws half to each side. With a radius of 38
  // and half a line of 4, the ring ends 42 from the centre of a 96-wide widget and leaves 6 for
  // the glow.
  static constexpr qreal kDiameter = 76;
  static constexpr qreal kLine = 8;

  explicit Dial(QWidget* parent) : QWidget(parent) {
    // The glow reaches past the ring.
    setFixedSize(int(kDiameter + kLine + 12), int(kDiameter + kLine + 12));
  }

  // Equal input returns early, so a sample that changes nothing starts no new animation. The start
  // value is read before anything is overwritten, so the arc sets out from the share it holds now
  // and not from the old target.
  void setState(double fraction, const QString& readout) {
    if (fraction == target_ && readout == readout_) return;
    const double from = fraction_;
    target_ = fraction;
    readout_ = readout;
    SmoothTheme::animate(this, SmoothTheme::snappySpring, from, fraction,
                         [this](const QVariant& v) {
                           fraction_ = v.toDouble();
                           update();
                         });
    fraction_ = fraction;
    update();
  }
  QString readout() const { return readout_; }
  // Where the arc is heading (it springs there).
  double fraction() const { return target_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const QRectF ring(QPointF(width() / 2.0 - kDiameter / 2, height() / 2.0 - kDiameter / 2),
                      QSizeF(kDiameter, kDiameter));
    p.setPen(QPen(SmoothTheme::glassTint(dark, 0.08), kLine, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(ring);

    if (fraction_ > 0) {
      QPainterPath arc;
      arc.arcMoveTo(ring, 90);
      // Qt counts angles counterclockwise from three o'clock, so 90 is the top and a negative
      // sweep runs clockwise. A share of 0.125 sweeps 45 degrees; the minimum holds an animated
      // value above 1 to a single turn.
      arc.arcTo(ring, 90, -360 * std::min(fraction_, 1.0));
      const QPen pen(QBrush(SmoothTheme::accentGradient(ring)), kLine, Qt::SolidLine, Qt::RoundCap);
      // The arc is an open line without an area of its own, so the glow is cast from the outline
      // of its stroke, made with the same pen.
      SmoothTheme::paintShadow(p, QPainterPathStroker(pen).createStroke(arc),
                               SmoothTheme::scaledAlpha(SmoothTheme::accent(), 0.45), 6, {});
      p.strokePath(arc, pen);
    }

    const QFont number = SmoothTheme::font(15, QFont::Bold);
    const QFont unit = SmoothTheme::font(8.5, QFont::Bold);
    const QFontMetricsF nm(number), um(unit);
    // The two lines overlap by one point.
    const qreal total = nm.height() + um.height() - 1;
    // Centres both lines as one block: heights of 18 and 11 make a total of 28, so the number
    // starts 14 above the middle.
    const qreal top = height() / 2.0 - total / 2;
    p.setFont(number);
    p.setPen(SmoothTheme::primaryText(dark));
    p.drawText(QRectF(0, top, width(), nm.height()), Qt::AlignCenter, readout_);
    p.setFont(unit);
    p.setPen(SmoothTheme::accent());
    p.drawText(QRectF(0, top + nm.height() - 1, width(), um.height()), Qt::AlignCenter, QStringLiteral("Hz"));
  }

 private:
  double fraction_ = 0;
  // Fill shares lie between 0 and 1, so -1 matches none of them and the first setState gets past
  // the early return.
  double target_ = -1;
  QString readout_;
};

// "Label: value" on a thin translucent plate.
class PollingRateGauge::Badge : public QWidget {
 public:
  Badge(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 3, 7, 3);
    row->setSpacing(4);
    label_ = new ThemedLabel(label + u':', ThemedLabel::Style::tertiary, this);
    label_->setFont(SmoothTheme::font(9, QFont::Medium));
    value_ = new ThemedLabel(QString(), ThemedLabel::Style::custom, this);
    value_->setFont(SmoothTheme::font(9, QFont::Bold));
    row->addWidget(label_);
    row->addWidget(value_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  void setValue(const QString& text, const QColor& color) {
    value_->setText(text);
    value_->setColor(color);
  }
  QString value() const { return value_->text(); }
  QColor color() const { return value_->effectiveColor(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    QPainterPath shape;
    // The inset is half the 0.5 pen, which keeps the outline inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
    p.fillPath(shape, SmoothTheme::thinMaterial(dark));
    p.strokePath(shape, QPen(SmoothTheme::glassTint(dark, 0.08), 0.5));
  }

 private:
  ThemedLabel* label_;
  ThemedLabel* value_;
};

PollingRateGauge::PollingRateGauge(EventTapService& taps, MainScheduler& scheduler, QWidget* parent)
    : ThemeCard(12, parent), meter_(new PollingRateMeter(taps, scheduler, this)) {
  setObjectName(QStringLiteral("pollingRateGauge"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 14, 14, 14 + kShadowSpace);
  row->setSpacing(18);
  dial_ = new Dial(this);
  row->addWidget(dial_, 0, Qt::AlignVCenter);

  auto* info = new QVBoxLayout;
  info->setSpacing(6);
  // The column stands centred beside the taller dial.
  info->addStretch(1);
  auto* title = new QHBoxLayout;
  auto* name = new ThemedLabel(QStringLiteral("Hardware Polling Rate"), ThemedLabel::Style::primary, this);
  name->setFont(SmoothTheme::font(11.5, QFont::Bold));
  title->addWidget(name);
  title->addStretch(1);
  peak_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  peak_->setFont(SmoothTheme::font(9.5, QFont::Bold, 0, true));
  title->addWidget(peak_);
  info->addLayout(title);

  hint_ = new ThemedLabel(kHint, ThemedLabel::Style::secondary, this);
  hint_->setFont(SmoothTheme::font(10));
  hint_->setWordWrap(true);
  info->addWidget(hint_);

  auto* badges = new QHBoxLayout;
  badges->setContentsMargins(0, 2, 0, 0);
  badges->setSpacing(8);
  grade_ = new Badge(QStringLiteral("Grade"), this);
  interval_ = new Badge(QStringLiteral("Interval"), this);
  badges->addWidget(grade_);
  badges->addWidget(interval_);
  badges->addStretch(1);
  info->addLayout(badges);
  info->addStretch(1);
  row->addLayout(info, 1);

  // The meter emits nothing for its starting values, so the first refresh is made by hand: 1000 Hz
  // gives a full ring, the pro grade and 1.0 ms.
  connect(meter_, &PollingRateMeter::changed, this, &PollingRateGauge::refresh);
  refresh();
}

PollingRateGauge::~PollingRateGauge() {
  // The meter is a child, deleted only by the base class destructors; stopping it here ends its
  // monitor and timer before this part of the card is gone.
  meter_->stop();
}

void PollingRateGauge::refresh() {
  const bool dark = SmoothTheme::isDark(palette());
  if (meter_->isRefused()) {
    // A refused meter still holds its earlier or starting rate, so this branch must return before
    // those numbers are read.
    dial_->setState(0, kNotMeasured);
    peak_->setText(QStringLiteral("Peak: -- Hz"));
    hint_->setText(kRefusedHint);
    grade_->setValue(QStringLiteral("Not measured"), SmoothTheme::secondaryText(dark));
    interval_->setValue(kNotMeasured, SmoothTheme::purple());
    return;
  }
  const int64_t hz = meter_->currentHz();
  dial_->setState(PollingRateMeter::fillFraction(hz), QString::asprintf("%lld", static_cast<long long>(hz)));
  peak_->setText(QString::asprintf("Peak: %lld Hz", static_cast<long long>(meter_->maxHz())));
  hint_->setText(kHint);
  const PollingRateMeter::Grade grade = PollingRateMeter::grade(hz);
  grade_->setValue(PollingRateMeter::gradeText(grade), gradeColorOf(grade, dark));
  interval_->setValue(PollingRateMeter::intervalText(hz), SmoothTheme::purple());
}

void PollingRateGauge::showEvent(QShowEvent* event) {
  ThemeCard::showEvent(event);
  // start can emit changed before it returns, when the refusal state flips, so refresh may run
  // inside this call.
  meter_->start();
}

void PollingRateGauge::hideEvent(QHideEvent* event) {
  ThemeCard::hideEvent(event);
  // stop emits nothing, so the card keeps its last readings.
  meter_->stop();
}

QString PollingRateGauge::readoutText() const {
  return dial_->readout();
}
QString PollingRateGauge::peakText() const {
  return peak_->text();
}
QString PollingRateGauge::gradeText() const {
  return grade_->value();
}
QColor PollingRateGauge::gradeColor() const {
  return grade_->color();
}
QString PollingRateGauge::intervalText() const {
  return interval_->value();
}
QString PollingRateGauge::hintText() const {
  return hint_->text();
}
double PollingRateGauge::fillFraction() const {
  return dial_->fraction();
}

}  // namespace corvane
