#pragma once

#include "model/CustomGesture.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace corvane {

class Clock;
class CustomGestureRow;
class GestureRuleRow;
class PlainSymbolButton;
class RecordGestureModalSheet;
class SettingsStore;
class ThemedLabel;

// The Gestures sub-tab: the master switch, the trigger button, the ink trail's colour and
// width, the live candidate pill, the recorded gestures (recorded and edited in the record
// sheet) and the thirteen built-in shape rules. Lists are read from the store at every edit,
// changed as a copy and stored whole; the rows follow the store in place.
class GestureSettingsView : public QWidget {
  Q_OBJECT
 public:
  struct TrailChoice {
    const char* id;
    const char* name;
  };
  // The four chips, in display order.
  static const QList<TrailChoice>& trailChoices();
  // The stroke colour of a stored trail colour id; any unknown id gives the azure one.
  static QColor trailColor(const QString& id);

  GestureSettingsView(SettingsStore& settings, const Clock& clock, QWidget* parent = nullptr);

  // Opens the record sheet for a new gesture, or for the recorded gesture at a position.
  void recordNewGesture();
  void editGesture(int index);
  RecordGestureModalSheet* recordSheet() const;
  const std::optional<CustomGesture>& editingGesture() const { return editing_; }

  QList<QAbstractButton*> colorChips() const { return chips_; }
  ThemedLabel* customHeader() const { return customHeader_; }
  ThemedLabel* rulesHeader() const { return rulesHeader_; }
  PlainSymbolButton* recordButton() const { return record_; }
  QWidget* emptyState() const { return empty_; }
  PlainSymbolButton* sampleButton() const { return sample_; }
  PlainSymbolButton* resetButton() const { return reset_; }
  const std::vector<CustomGestureRow*>& customRows() const { return customRows_; }
  const std::vector<GestureRuleRow*>& ruleRows() const { return ruleRows_; }

 private:
  QWidget* makeTriggerRow(QWidget* parent);
  QWidget* makeAppearance(QWidget* parent);
  QWidget* makeRecorded(QWidget* parent);
  QWidget* makeEmptyState(QWidget* parent);
  QWidget* makePresets(QWidget* parent);
  void refreshCustom();
  void refreshRules();
  void openSheet();
  void saveGesture(const CustomGesture& gesture);

  SettingsStore& settings_;
  const Clock& clock_;
  std::optional<CustomGesture> editing_;
  QPointer<RecordGestureModalSheet> sheet_;
  QList<QAbstractButton*> chips_;
  ThemedLabel* customHeader_ = nullptr;
  ThemedLabel* rulesHeader_ = nullptr;
  PlainSymbolButton* record_ = nullptr;
  QWidget* empty_ = nullptr;
  PlainSymbolButton* sample_ = nullptr;
  PlainSymbolButton* reset_ = nullptr;
  QVBoxLayout* customColumn_ = nullptr;
  QVBoxLayout* rulesColumn_ = nullptr;
  std::vector<CustomGestureRow*> customRows_;
  std::vector<GestureRuleRow*> ruleRows_;
};

}  // namespace corvane
