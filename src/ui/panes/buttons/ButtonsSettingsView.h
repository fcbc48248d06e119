#pragma once

#include <QScrollArea>

#include <vector>

class QAbstractButton;
class QLabel;
class QSlider;

namespace corvane {

class AppIconRow;
class ButtonMappingRow;
class ButtonsPaneModel;
class MainScheduler;
class MouseHardwareDiagram;
class PaneProfileBanner;
class PaneWarningLine;
class RunningAppsMonitor;
class SettingsStore;

// The Buttons tab: the scope row, the selected application's profile banner, the mouse diagram,
// the extra-button mappings with learn mode, the hardware presets and the pan and hold options.
// Everything it shows is read from the store and the tab's model on each change; rows are
// updated in place.
class ButtonsSettingsView : public QScrollArea {
  Q_OBJECT
 public:
  ButtonsSettingsView(SettingsStore& settings, MainScheduler& scheduler, const RunningAppsMonitor* apps,
                      QWidget* parent = nullptr);
  ~ButtonsSettingsView() override;

  ButtonsPaneModel& model() const { return *model_; }
  AppIconRow* scopeRow() const { return scope_; }
  PaneProfileBanner* profileBanner() const { return banner_; }
  MouseHardwareDiagram* diagram() const { return diagram_; }
  PaneWarningLine* warningLine() const { return warning_; }
  QWidget* learnBanner() const { return learn_; }
  QWidget* emptyState() const { return empty_; }
  QLabel* emptyTitle() const { return emptyTitle_; }
  QLabel* emptyText() const { return emptyText_; }
  const std::vector<ButtonMappingRow*>& rows() const { return rows_; }
  QAbstractButton* addButton() const { return add_; }
  QAbstractButton* detectButton() const { return detect_; }
  QAbstractButton* cancelLearnButton() const { return cancelLearn_; }
  QAbstractButton* presetsButton() const { return presets_; }
  QAbstractButton* reportButton() const { return report_; }
  QSlider* holdSlider() const { return hold_; }
  QLabel* holdValue() const { return holdValue_; }

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* makeMappingSection(QWidget* parent);
  QWidget* makeBehaviorSection(QWidget* parent);
  void refresh();

  SettingsStore& settings_;
  ButtonsPaneModel* model_;
  AppIconRow* scope_;
  PaneProfileBanner* banner_;
  MouseHardwareDiagram* diagram_;
  PaneWarningLine* warning_ = nullptr;
  QWidget* learn_ = nullptr;
  QWidget* rowsBox_ = nullptr;
  std::vector<ButtonMappingRow*> rows_;
  QWidget* empty_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QAbstractButton* add_ = nullptr;
  QAbstractButton* detect_ = nullptr;
  QAbstractButton* cancelLearn_ = nullptr;
  QAbstractButton* presets_ = nullptr;
  QAbstractButton* report_ = nullptr;
  QSlider* hold_ = nullptr;
  QLabel* holdValue_ = nullptr;
};

}  // namespace corvane
