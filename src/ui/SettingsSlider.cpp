/*
 * Maps a range of doubles onto an integer slider whose positions count steps from the lower bound,
 * and keeps the number beside it up to date. The value changes in two ways: setValue() takes it
 * from the caller with the slider's signals blocked, while a knob move is turned back into a value
 * by valueAt() and reported through valueChangedByUser. Both directions rest on the same bounds
 * and step, which are fixed at construction. The help popup is built when first opened and kept
 * after that.
 */
#include "ui/SettingsSlider.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/ThemedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {
namespace {

// The handle's -5px margin centres it on the groove: it is 14px high on a 4px line, so 5px stand
// out above and 5px below.
QString sliderStyle() {
  const QColor accent = SmoothTheme::accent();
  return QStringLiteral(
             "QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: "
             "rgba(128,128,128,0.28); }"
             "QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: %1; }"
             "QSlider::handle:horizontal { width: 14px; height: 14px; margin: -5px 0; border-radius: 7px;"
             " background: white; border: 0.5px solid rgba(0,0,0,0.25); }")
      .arg(accent.name());
}

}  // namespace

QString SettingsSlider::formatValue(const QString& format, double value) {
  // One conversion of a floating-point kind; "%%" stays a literal percent sign.
  static const QRegularExpression conversion(QStringLiteral("%[-+ #0]*\\d*(?:\\.\\d*)?[aAeEfFgG]"));
  QString stripped = format;
  // With the escaped pairs gone, each percent sign left starts a conversion: "%.0f%%" becomes
  // "%.0f" and passes, while "%d" or "%.1f %.1f" fails and is replaced by "%g".
  stripped.replace(QStringLiteral("%%"), QString());
  const bool safe = stripped.count(u'%') == 1 && conversion.match(stripped).hasMatch();
  const QByteArray bytes = (safe ? format : QStringLiteral("%g")).toUtf8();
  return QString::asprintf(bytes.constData(), value);
}

// A step of zero or less is replaced by a hundredth of the range: bounds 0 and 50 with step 0 give
// steps of 0.5.
SettingsSlider::SettingsSlider(const QString& label, double value, double lower, double upper, double step,
                               const QString& format, const QString& helpText, bool showMinMax,
                               QWidget* parent)
    : QWidget(parent),
      value_(value),
      lower_(std::min(lower, upper)),
      upper_(std::max(lower, upper)),
      step_(step > 0 ? step : (upper - lower) / 100),
      format_(format),
      helpText_(helpText) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);

  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  auto* name = new ThemedLabel(label, ThemedLabel::Style::primary, this);
  name->setFont(SmoothTheme::font(12, QFont::Medium));
  header->addWidget(name);
  if (!helpText.isEmpty()) {
    auto* button = new QToolButton(this);
    button->setIcon(SymbolIcons::icon(QStringLiteral("info.circle"), SmoothTheme::secondaryText(false)));
    button->setIconSize(QSize(12, 12));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    button->setToolTip(QString());
    connect(button, &QToolButton::clicked, this, [this] { setShowingHelp(!isShowingHelp()); });
    helpButton_ = button;
    header->addWidget(button);
  }
  header->addStretch(1);
  valueLabel_ = new ThemedLabel(QString(), ThemedLabel::Style::accent, this);
  valueLabel_->setFont(SmoothTheme::font(11, QFont::Bold, 0, true));
  valueLabel_->setMinimumWidth(35);
  valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  header->addWidget(valueLabel_);
  column->addLayout(header);

  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, stepCount());
  slider_->setSingleStep(1);
  // At least 1, because with fewer than 10 steps the integer division gives 0 and paging would not
  // move the knob.
  slider_->setPageStep(std::max(1, stepCount() / 10));
  slider_->setFixedHeight(18);
  slider_->setStyleSheet(sliderStyle());
  slider_->setCursor(Qt::PointingHandCursor);
  column->addWidget(slider_);

  if (showMinMax) {
    auto* bounds = new QHBoxLayout;
    minLabel_ = new ThemedLabel(formatValue(format_, lower_), ThemedLabel::Style::tertiary, this);
    maxLabel_ = new ThemedLabel(formatValue(format_, upper_), ThemedLabel::Style::tertiary, this);
    for (ThemedLabel* l : {minLabel_, maxLabel_}) l->setFont(SmoothTheme::font(9, QFont::Medium, 0, true));
    bounds->addWidget(minLabel_);
    bounds->addStretch(1);
    bounds->addWidget(maxLabel_);
    column->addLayout(bounds);
  }

  // Sets the first knob position and label text, so it has to come after the slider has its range
  // and the label exists.
  setValue(value);
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    const double v = valueAt(position);
    if (v == value_) return;
    value_ = v;
    valueLabel_->setText(formatValue(format_, value_));
    emit valueChangedByUser(value_);
  });
}

namespace {

// A ratio as a slider position: a zero step or an empty, infinite or NaN range has no
// positions beyond 0, and huge ranges stop where an int still holds them.
int positionOf(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) return 0;
  // The cap comes before the cast, because converting a double that an int cannot hold is
  // undefined.
  return static_cast<int>(std::min(ratio, 1e9));
}

}  // namespace

// Only whole steps count: 0 to 1 by 0.3 gives 3 steps, so the last position stands for 0.9. The
// tolerance matters for a range like 0 to 0.3 by 0.1, where the division gives slightly less than
// 3 and floor alone would return 2.
int SettingsSlider::stepCount() const {
  // A small tolerance keeps 0.1-style steps from losing their last position to rounding.
  return positionOf(std::floor((upper_ - lower_) / step_ + 1e-9));
}

double SettingsSlider::valueAt(int position) const {
  position = std::clamp(position, 0, stepCount());
  // The product can overshoot by rounding, as 3 * 0.1 is slightly more than 0.3, so the result is
  // clamped once more.
  return std::clamp(lower_ + position * step_, lower_, upper_);
}

// With bounds 0 and 1 and a step of 0.1, 0.34 gives 3.4 and so position 3. A value below the range
// ends at 0 and one above it at stepCount().
int SettingsSlider::positionFor(double value) const {
  return std::clamp(positionOf(std::round((value - lower_) / step_)), 0, stepCount());
}

void SettingsSlider::setValue(double value) {
  // The caller's value is shown as it is, even between steps; the knob takes the nearest step.
  value_ = value;
  {
    // Unblocked, the slider's signal would replace value_ with the step's value and report the
    // caller's change as the user's.
    const QSignalBlocker block(slider_);
    slider_->setValue(positionFor(value));
  }
  valueLabel_->setText(formatValue(format_, value_));
}

QString SettingsSlider::valueText() const {
  return valueLabel_->text();
}
QString SettingsSlider::lowerText() const {
  return minLabel_ ? minLabel_->text() : QString();
}
QString SettingsSlider::upperText() const {
  return maxLabel_ ? maxLabel_->text() : QString();
}
QWidget* SettingsSlider::valueLabel() const {
  return valueLabel_;
}

bool SettingsSlider::isShowingHelp() const {
  // Asks the popup itself instead of keeping a flag, because a Qt::Popup window also closes on a
  // press outside it, without passing through setShowingHelp().
  return helpPopup_ && helpPopup_->isVisible();
}

void SettingsSlider::setShowingHelp(bool showing) {
  // Past this check the wanted and the present state differ, so on the hiding path the popup is
  // visible and helpPopup_ is not null.
  if (!helpButton_ || showing == isShowingHelp()) return;
  if (!showing) {
    helpPopup_->hide();
    return;
  }
  if (!helpPopup_) {
    auto* popup = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    // A click on the help button while open only closes the popover.
    popup->setAttribute(Qt::WA_NoMouseReplay);
    popup->setObjectName(QStringLiteral("helpPopover"));
    const bool dark = SmoothTheme::isDark(palette());
    const QColor fill = dark ? QColor(44, 44, 48) : QColor(250, 250, 252);
    popup->setStyleSheet(
        QStringLiteral("#helpPopover { background: %1; border: 1px solid rgba(128,128,128,0.35);"
                       " border-radius: 8px; }")
            .arg(fill.name()));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* text = new ThemedLabel(helpText_, ThemedLabel::Style::primary, popup);
    text->setFont(SmoothTheme::font(11));
    text->setWordWrap(true);
    text->setMaximumWidth(220);
    layout->addWidget(text);
    helpPopup_ = popup;
  }
  // The size has to be settled before the move, which uses the popup's width to centre it under
  // the button: a 12 px button and a 240 px popup give an offset of 6 - 120 = -114.
  helpPopup_->adjustSize();
  helpPopup_->move(helpButton_->mapToGlobal(
      QPoint(helpButton_->width() / 2 - helpPopup_->width() / 2, helpButton_->height() + 4)));
  helpPopup_->show();
}

}  // namespace corvane
