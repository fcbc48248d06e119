#pragma once

#include "model/CustomGesture.h"

#include <QColor>
#include <QDialog>
#include <QPointF>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;

namespace corvane {

class ActionPicker;
class Clock;
class GestureDrawingPad;
class PlainSymbolButton;
class ThemedLabel;

// The sheet in which a gesture is drawn, named and bound to an action, or an existing one
// redrawn, renamed and rebound. It never touches the settings: a save hands the finished
// gesture over (saved) and closes the sheet; "Cancel" and Escape close it and save nothing.
// Return in the name field does neither.
class RecordGestureModalSheet : public QDialog {
  Q_OBJECT
 public:
  RecordGestureModalSheet(double strokeWidth, const QColor& strokeColor,
                          std::optional<CustomGesture> initialGesture, const Clock& clock,
                          QWidget* parent = nullptr);

  const std::vector<QPointF>& recordedPoints() const { return recordedPoints_; }
  void setRecordedPoints(std::vector<QPointF> points);
  const std::optional<CustomGesture>& initialGesture() const { return initial_; }

  QString titleText() const;
  GestureDrawingPad* pad() const { return pad_; }
  QWidget* placeholder() const { return placeholder_; }
  QLineEdit* nameField() const { return name_; }
  ActionPicker* actionPicker() const { return picker_; }
  PlainSymbolButton* clearButton() const { return clear_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }

  void save();

 signals:
  void saved(const corvane::CustomGesture& gesture);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();

  std::optional<CustomGesture> initial_;
  const Clock& clock_;
  std::vector<QPointF> recordedPoints_;
  ButtonAction action_ = ButtonAction::systemAction(SystemAction::missionControl);
  ThemedLabel* title_;
  GestureDrawingPad* pad_;
  QWidget* placeholder_;
  QLineEdit* name_;
  ActionPicker* picker_;
  PlainSymbolButton* clear_;
  QPushButton* save_;
  QPushButton* cancel_;
};

}  // namespace corvane
