#pragma once

#include <QAbstractButton>

namespace corvane {

class ThemedLabel;

// A switch row: label and optional help text on the left, a springy switch on the right. The
// whole row is the button. The value belongs to the caller: setOn() mirrors it (no signal), and
// a click emits changedByUser with the new value after flipping the switch.
class ElasticToggle : public QAbstractButton {
  Q_OBJECT
  Q_PROPERTY(qreal knobPosition READ knobPosition)
 public:
  ElasticToggle(const QString& label, bool isOn, const QString& helpText = {}, QWidget* parent = nullptr);

  bool isOn() const { return isChecked(); }
  void setOn(bool on);
  QString label() const;
  QString helpText() const;
  // Replaces the texts of a row made with a help text.
  void setTexts(const QString& label, const QString& helpText);
  // 0 at the leading end, 1 at the trailing end (may overshoot while springing).
  qreal knobPosition() const { return knob_; }
  QRect switchRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void changedByUser(bool isOn);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  void animateKnob();

  ThemedLabel* label_;
  ThemedLabel* help_ = nullptr;
  qreal knob_;
};

}  // namespace corvane
