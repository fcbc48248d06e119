/*
 * Supplies the building blocks of the settings pages. The setting helpers create a control with
 * the setting's current value, name it after the setting and bind it to the store; others make
 * columns, caption rows and groups that follow a switch. WashPlate paints a rounded tinted plate,
 * and CompactSlider maps a range of doubles onto the whole-number positions of a QSlider.
 * Callbacks hold settings by reference, so a setting must outlive the controls that follow it.
 */
#include "ui/panes/smart/SmartControls.h"

#include "ui/MenuBarDivider.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace SmartControls {

SettingsToggle* toggle(SettingsStore& store, BoolSetting& setting, const char* label, const char* help,
                       QWidget* parent) {
  // help may be null and then becomes an empty string.
  auto* control = new SettingsToggle(QString::fromUtf8(label), setting(),
                                     help ? QString::fromUtf8(help) : QString(), parent);
  control->setObjectName(setting.name());
  bindSetting(control, store, setting);
  return control;
}

SettingsSlider* slider(SettingsStore& store, DoubleSetting& setting, const char* label, double lower,
                       double upper, double step, const char* format, const char* help, QWidget* parent) {
  auto* control = new SettingsSlider(QString::fromUtf8(label), setting(), lower, upper, step,
                                     QString::fromUtf8(format), QString::fromUtf8(help), true, parent);
  control->setObjectName(setting.name());
  return bindSetting(control, store, setting);
}

SettingsPicker* picker(SettingsStore& store, TextSetting& setting, QList<std::pair<QString, QString>> entries,
                       int width, QWidget* parent) {
  QList<SettingsPicker::Entry> list;
  for (const auto& [tag, label] : entries) list.append({tag, label});
  auto* control = new SettingsPicker(list, setting(), parent);
  control->setObjectName(setting.name());
  control->setFixedWidth(width);
  return bindSetting(control, store, setting);
}

ThemedLabel* text(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                  QWidget* parent) {
  auto* label = new ThemedLabel(text, style, parent);
  label->setFont(SmoothTheme::font(size, weight));
  return label;
}

QWidget* divider(QWidget* parent) {
  return new MenuBarDivider(0.25, parent);
}

// layoutOut must not be null: it receives the layout to fill, while the returned widget is the one
// to place on the page.
QWidget* shownWhile(SettingsStore& store, BoolSetting& setting, QWidget* parent, QBoxLayout** layoutOut) {
  auto* group = new QWidget(parent);
  QVBoxLayout* layout = column(group);
  followSetting(store, setting.key(), group, [group, &setting] { group->setVisible(setting()); });
  *layoutOut = layout;
  return group;
}

QWidget* captionRow(const QString& caption, QWidget* control, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  line->setSpacing(8);
  line->addWidget(text(caption, 11, QFont::Medium, ThemedLabel::Style::primary, row));
  line->addStretch(1);
  // The control was made before this row existed, so it is moved here to be owned by the row and
  // to show and hide with it.
  control->setParent(row);
  line->addWidget(control);
  return row;
}

QVBoxLayout* column(QWidget* widget) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  return layout;
}

}  // namespace SmartControls

WashPlate::WashPlate(qreal cornerRadius, qreal fillAlpha, qreal outlineAlpha, QWidget* parent)
    : QWidget(parent), radius_(cornerRadius), fill_(fillAlpha), outline_(outlineAlpha) {}

void WashPlate::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = SmoothTheme::isDark(palette());
  QPainterPath plate;
  // The half-pixel inset centres the 1-pixel outline on whole pixels and keeps it inside the
  // widget: at width 100 the plate runs from 0.5 to 99.5.
  plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  p.fillPath(plate, SmoothTheme::glassTint(dark, fill_));
  if (outline_ > 0) {
    p.setPen(QPen(SmoothTheme::glassTint(dark, outline_), 1));
    p.drawPath(plate);
  }
}

CompactSlider::CompactSlider(double lower, double upper, double step, std::function<QString(double)> format,
                             int sliderWidth, int valueWidth, QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(upper), step_(step), format_(std::move(format)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, stepCount());
  slider_->setFixedWidth(sliderWidth);
  slider_->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(slider_);
  valueLabel_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  valueLabel_->setFont(SmoothTheme::font(10, QFont::Bold, 0, true));
  valueLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  valueLabel_->setFixedWidth(valueWidth);
  row->addWidget(valueLabel_);
  // setValue blocks this signal, so its updates are not reported as the user's.
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    value_ = valueAt(position);
    valueLabel_->setText(format_(value_));
    emit valueChangedByUser(value_);
  });
  // Calls format_ at once, so the function passed in must not be empty.
  setValue(lower);
}

int CompactSlider::stepCount() const {
  // The small addition makes up for rounding: 0.3 / 0.1 comes out just below 3, and floor alone
  // would lose the last step.
  const double steps = std::floor((upper_ - lower_) / step_ + 1e-9);
  // A zero step gives infinity or NaN and counts as no steps, as does a reversed range. The cap
  // keeps the conversion to int in range.
  return std::isfinite(steps) && steps > 0 ? int(std::min(steps, 1e6)) : 0;
}

// If the step does not divide the range, the last position falls short of the upper end: 0 to 1 by
// 0.3 has three steps and ends at 0.9.
double CompactSlider::valueAt(int position) const {
  return std::clamp(lower_ + std::clamp(position, 0, stepCount()) * step_, lower_, upper_);
}

// Keeps the value as given and rounds only the slider's position. With lower 0 and step 0.25, a
// value of 0.3 gives the ratio 1.2 and position 1, while the label still shows 0.3 in its format.
void CompactSlider::setValue(double value) {
  value_ = value;
  const double ratio = (value - lower_) / step_;
  const int position = std::isfinite(ratio) ? int(std::clamp(std::round(ratio), 0.0, double(stepCount()))) : 0;
  {
    // Without the block, the handler above would replace that 0.3 with the 0.25 of position 1 and
    // report it as an edit.
    const QSignalBlocker block(slider_);
    slider_->setValue(position);
  }
  valueLabel_->setText(format_(value_));
}

CompactSlider* CompactSlider::bind(SettingsStore& store, DoubleSetting& setting) {
  setObjectName(setting.name());
  followSetting(store, setting.key(), this, [this, &setting] { setValue(setting()); });
  // The setting is read back after the store, so the slider shows the value actually held, even if
  // it differs from the one passed in.
  connect(this, &CompactSlider::valueChangedByUser, this, [this, &setting](double value) {
    setting.set(value);
    setValue(setting());
  });
  return this;
}

}  // namespace corvane
