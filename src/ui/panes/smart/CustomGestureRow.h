#pragma once

#include "model/CustomGesture.h"
#include "ui/AdaptiveControlBackground.h"

class QAbstractButton;

namespace corvane {

class ActionPicker;
class CustomStrokeThumbnail;
class ElasticToggle;
class ThemedLabel;

// One recorded gesture: its stroke, name, action and switch, and buttons to edit or delete it.
// The row owns no list: an action choice or a flip of the switch is reported as a copy of the
// gesture with that field changed; the host stores it and shows the stored gesture with
// setGesture.
class CustomGestureRow : public AdaptiveControlBackground {
  Q_OBJECT
 public:
  explicit CustomGestureRow(const CustomGesture& gesture, QWidget* parent = nullptr);

  void setGesture(const CustomGesture& gesture);
  const CustomGesture& gesture() const { return gesture_; }
  const CustomGesture& value() const { return gesture_; }

  ThemedLabel* nameLabel() const { return name_; }
  ActionPicker* actionPicker() const { return picker_; }
  ElasticToggle* enabledSwitch() const { return switch_; }
  QAbstractButton* editButton() const { return edit_; }
  QAbstractButton* deleteButton() const { return delete_; }

 signals:
  void updated(const corvane::CustomGesture& gesture);
  void editRequested();
  void deleteRequested();

 private:
  CustomGesture gesture_;
  CustomStrokeThumbnail* thumbnail_;
  ThemedLabel* name_;
  ActionPicker* picker_;
  ElasticToggle* switch_;
  QAbstractButton* edit_;
  QAbstractButton* delete_;
};

}  // namespace corvane
