#pragma once

#include <QAbstractButton>
#include <QColor>

namespace corvane {

// A check box with an optional label beside it. The whole control takes clicks; Space toggles it
// when focused. The value belongs to the caller: setOn() mirrors it (no signal), and a click emits
// changedByUser with the new value. An empty label leaves the box alone.
class SettingsCheckbox : public QAbstractButton {
  Q_OBJECT
 public:
  explicit SettingsCheckbox(const QString& label, bool isOn = false, qreal fontSize = 11,
                            QWidget* parent = nullptr);

  bool isOn() const { return isChecked(); }
  void setOn(bool on);
  // The label's colour; an invalid colour is the primary text colour.
  void setTextColor(const QColor& color);
  QColor textColor() const;
  // Where the box is drawn, in the control's coordinates.
  QRectF boxRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The box itself, shared with the menu bar's toggle rows: an accent square with a white check
  // mark when on, a faint square with a visible edge when off.
  static void paintBox(QPainter& painter, const QRectF& box, bool on, bool dark);

 signals:
  void changedByUser(bool isOn);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  QFont labelFont() const;

  qreal fontSize_;
  QColor textColor_;
};

}  // namespace corvane
