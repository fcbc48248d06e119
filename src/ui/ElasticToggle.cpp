/*
 * Draws a switch whose knob position is a spring-driven number, kept apart from the checked state
 * of QAbstractButton. A changed state, by click or by setOn(), emits toggled, which starts the
 * spring; its steps store knob_ and ask for a repaint, and paintEvent() takes the knob's place and
 * the accent's strength from it. Only clicks are passed on as changedByUser, so a mirrored value
 * does not echo back to the caller.
 */
#include "ui/ElasticToggle.h"

#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

constexpr int kTrackWidth = 38;
constexpr int kTrackHeight = 22;
constexpr int kKnob = 18;

}  // namespace

ElasticToggle::ElasticToggle(const QString& label, bool isOn, const QString& helpText, QWidget* parent)
    : QAbstractButton(parent), knob_(isOn ? 1 : 0) {
  setCheckable(true);
  // Comes before toggled is connected, so a switch that starts on does not spring into place;
  // knob_ already holds the matching end.
  setChecked(isOn);
  setText(ActionText::literal(label));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  label_ = new ThemedLabel(label, ThemedLabel::Style::primary, this);
  label_->setFont(SmoothTheme::font(12, QFont::Medium));
  // Mouse events fall through the label to the button, so a click on the text flips the switch
  // too.
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(label_);
  if (!helpText.isEmpty()) {
    help_ = new ThemedLabel(helpText, ThemedLabel::Style::secondary, this);
    help_->setFont(SmoothTheme::font(10));
    help_->setWordWrap(true);
    help_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(help_);
  }
  row->addLayout(texts, 1);
  // A spacer item gets no layout spacing before it: the gap to the switch is added by hand.
  row->addSpacing(row->spacing() + kTrackWidth);

  connect(this, &QAbstractButton::toggled, this, [this] { animateKnob(); });
  connect(this, &QAbstractButton::clicked, this, [this](bool on) { emit changedByUser(on); });
}

void ElasticToggle::setOn(bool on) {
  if (on != isChecked()) setChecked(on);
}

QString ElasticToggle::label() const {
  return label_->text();
}
void ElasticToggle::setTexts(const QString& label, const QString& helpText) {
  label_->setText(label);
  if (help_) help_->setText(helpText);
}

QString ElasticToggle::helpText() const {
  return help_ ? help_->text() : QString();
}

void ElasticToggle::animateKnob() {
  const qreal target = isChecked() ? 1 : 0;
  // Starts from the present knob_, so a flip in mid-spring turns round where the knob is instead
  // of jumping to an end.
  SmoothTheme::animate(this, SmoothTheme::bouncySpring, knob_, target, [this](const QVariant& v) {
    knob_ = v.toDouble();
    update();
  });
}

QRect ElasticToggle::switchRect() const {
  return QRect(width() - kTrackWidth, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
}

QSize ElasticToggle::sizeHint() const {
  QSize s = QAbstractButton::sizeHint().expandedTo(layout()->sizeHint());
  // The floor of 22 + 4 = 26 leaves 2 pixels above and below the track, where the focus ring runs.
  return {s.width(), qMax(s.height(), kTrackHeight + 4)};
}

QSize ElasticToggle::minimumSizeHint() const {
  QSize s = layout()->minimumSize();
  return {s.width(), qMax(s.height(), kTrackHeight + 4)};
}

void ElasticToggle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF track = switchRect();
  const qreal mix = std::clamp<qreal>(knob_, 0, 1);  // colour follows the value, position may overshoot
  const bool on = isChecked();
  QPainterPath capsule;
  capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);

  if (on) SmoothTheme::paintShadow(p, capsule, QColor::fromRgbF(0.08, 0.52, 1.0, 0.35 * mix), 5, {0, 1});
  QLinearGradient off(track.topLeft(), track.bottomLeft());
  off.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.14));
  off.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.08));
  if (!SmoothTheme::isDark(palette())) {
    // The white track of the off state needs a grey base on a light window to be seen.
    p.fillPath(capsule, QColor::fromRgbF(0, 0, 0, 0.12));
  }
  p.fillPath(capsule, off);
  if (mix > 0) {
    p.setOpacity(mix);
    p.fillPath(capsule, SmoothTheme::accentGradient(track));
    p.setOpacity(1);
  }
  p.setPen(QPen(QColor::fromRgbF(1, 1, 1, on ? 0.25 : 0.12), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(capsule);

  // Two pixels stay free at each end, which leaves 38 - 18 - 4 = 16 of travel. At knob_ 0.5 the
  // knob starts 2 + 8 = 10 from the track's left; an overshoot to 1.1 puts it at 19.6.
  const qreal travel = track.width() - kKnob - 4;
  const QRectF knob(track.left() + 2 + travel * knob_, track.top() + 2, kKnob, kKnob);
  QPainterPath knobPath;
  knobPath.addEllipse(knob);
  SmoothTheme::paintShadow(p, knobPath, QColor::fromRgbF(0, 0, 0, 0.22), 3, {0, 1});
  p.fillPath(knobPath, Qt::white);

  if (hasFocus()) {
    p.setPen(QPen(SmoothTheme::accent(), 1.5));
    p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2, track.height() / 2 + 2);
  }
}

}  // namespace corvane
