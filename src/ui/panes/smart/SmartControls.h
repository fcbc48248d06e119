#pragma once

#include "model/SettingsStore.h"
#include "ui/ThemedLabel.h"

#include <QWidget>

#include <functional>

class QBoxLayout;
class QVBoxLayout;
class QSlider;

namespace corvane {

class SettingsPicker;
class SettingsSlider;
class SettingsToggle;

// The pieces every Smart sub-tab is made of. Each control is bound to its setting (it shows the
// stored value, follows changes made elsewhere and writes only on a user's change) and carries
// the setting's name as its object name.
namespace SmartControls {

SettingsToggle* toggle(SettingsStore& store, BoolSetting& setting, const char* label, const char* help,
                       QWidget* parent);
SettingsSlider* slider(SettingsStore& store, DoubleSetting& setting, const char* label, double lower,
                       double upper, double step, const char* format, const char* help, QWidget* parent);
// A picker without a visible label at a fixed width; a stored text that matches no entry selects
// none and is left as it is.
SettingsPicker* picker(SettingsStore& store, TextSetting& setting, QList<std::pair<QString, QString>> entries,
                       int width, QWidget* parent);
// A text in the system font.
ThemedLabel* text(const QString& text, qreal size, QFont::Weight weight, ThemedLabel::Style style,
                  QWidget* parent);
// A faint rule between groups.
QWidget* divider(QWidget* parent);
// A vertical group with no margins, shown only while the setting is on.
QWidget* shownWhile(SettingsStore& store, BoolSetting& setting, QWidget* parent, QBoxLayout** layout);
// A row of a caption, a flexible space and a control.
QWidget* captionRow(const QString& caption, QWidget* control, QWidget* parent);
// A sub-tab's column: no margins, spacing 12.
QVBoxLayout* column(QWidget* widget);

}  // namespace SmartControls

// A rounded plate in the controls' faint wash (white on dark windows, black on light ones),
// outlined when outlineAlpha is above 0. Lay content out in it as in any widget.
class WashPlate : public QWidget {
  Q_OBJECT
 public:
  WashPlate(qreal cornerRadius, qreal fillAlpha, qreal outlineAlpha, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_, fill_, outline_;
};

// A plain stepped slider with its value to the right, for rows that name the setting themselves.
// Like SettingsSlider, positions are lower + k·step, the value belongs to the caller (setValue
// mirrors it without a signal, a stored value outside the range puts the knob at the nearest
// end) and only a user's move emits.
class CompactSlider : public QWidget {
  Q_OBJECT
 public:
  CompactSlider(double lower, double upper, double step, std::function<QString(double)> format,
                int sliderWidth, int valueWidth, QWidget* parent = nullptr);
  // Binds it to a setting the way bindSetting binds the other controls.
  CompactSlider* bind(SettingsStore& store, DoubleSetting& setting);

  double value() const { return value_; }
  void setValue(double value);
  QString valueText() const { return valueLabel_->text(); }
  QSlider* slider() const { return slider_; }
  double valueAt(int position) const;
  int stepCount() const;

 signals:
  void valueChangedByUser(double value);

 private:
  double lower_, upper_, step_;
  std::function<QString(double)> format_;
  double value_ = 0;
  QSlider* slider_;
  ThemedLabel* valueLabel_;
};

}  // namespace corvane
