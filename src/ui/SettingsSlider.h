#pragma once

#include <QWidget>

class QSlider;

namespace corvane {

class SymbolLabel;
class ThemedLabel;

// A labelled, stepped slider row: name and optional help button on the left, the formatted value
// on the right, the slider below and optionally the range's bounds under it. The value belongs to
// the caller: setValue() mirrors it (no signal); moving the slider emits valueChangedByUser with
// lower + k·step, never outside the range.
class SettingsSlider : public QWidget {
  Q_OBJECT
 public:
  SettingsSlider(const QString& label, double value, double lower, double upper, double step,
                 const QString& format, const QString& helpText = {}, bool showMinMax = false,
                 QWidget* parent = nullptr);

  double value() const { return value_; }
  void setValue(double value);
  double lower() const { return lower_; }
  double upper() const { return upper_; }
  double step() const { return step_; }
  // Number of steps between the bounds; the slider's positions are 0 … stepCount().
  int stepCount() const;
  // The value of slider position k (clamped to the range).
  double valueAt(int position) const;

  QString valueText() const;
  QString lowerText() const;
  QString upperText() const;
  bool hasHelpButton() const { return helpButton_ != nullptr; }
  bool showsMinMax() const { return minLabel_ != nullptr; }
  bool isShowingHelp() const;
  void setShowingHelp(bool showing);
  QWidget* helpButton() const { return helpButton_; }
  QSlider* slider() const { return slider_; }
  QWidget* valueLabel() const;

  // printf formatting of one double; a format that is not exactly one floating-point conversion
  // falls back to "%g" rather than reading arguments that are not there.
  static QString formatValue(const QString& format, double value);

 signals:
  void valueChangedByUser(double value);

 private:
  int positionFor(double value) const;

  double value_;
  double lower_;
  double upper_;
  double step_;
  QString format_;
  QString helpText_;
  QSlider* slider_;
  ThemedLabel* valueLabel_;
  QWidget* helpButton_ = nullptr;
  QWidget* helpPopup_ = nullptr;
  ThemedLabel* minLabel_ = nullptr;
  ThemedLabel* maxLabel_ = nullptr;
};

}  // namespace corvane
