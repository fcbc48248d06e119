#pragma once

#include <QScrollArea>

#include <cstdint>
#include <optional>

namespace corvane {

class AccelerationCurveGraph;
class CursorController;
class CursorSpeedBar;
class EventTapService;
class FilledButton;
class MainScheduler;
class PollingRateGauge;
class SettingsStore;
class ThemedLabel;

// The Mouse tab: the cursor response curve of the current values, the live polling-rate gauge,
// and the four global pointer settings (custom cursor control, speed, acceleration gain, 1:1
// movement). Every control writes straight to its setting; the desktop's own pointer setting is
// written only by "Apply System Cursor Settings", which is there while custom cursor control is
// on and says what it changed.
class MouseSettingsView : public QScrollArea {
  Q_OBJECT
 public:
  MouseSettingsView(SettingsStore& settings, CursorController& cursor, EventTapService& taps,
                    MainScheduler& scheduler, QWidget* parent = nullptr);

  AccelerationCurveGraph* curveGraph() const { return graph_; }
  PollingRateGauge* gauge() const { return gauge_; }
  CursorSpeedBar* speedBar() const { return speedBar_; }
  QWidget* linearNotice() const { return notice_; }
  FilledButton* applyButton() const { return apply_; }
  ThemedLabel* applyResult() const { return applyResult_; }

  // What a press of Apply did, given the value the desktop took (none: nothing was changed).
  static QString applyResultText(std::optional<int64_t> written);

 private:
  QWidget* makeControlSection();
  QWidget* makeSpeedSection();
  QWidget* makeAccelerationSection();
  QWidget* makeLinearNotice(QWidget* parent);
  void applySystemSettings();

  SettingsStore& settings_;
  CursorController& cursor_;
  AccelerationCurveGraph* graph_;
  PollingRateGauge* gauge_;
  CursorSpeedBar* speedBar_ = nullptr;
  QWidget* notice_ = nullptr;
  FilledButton* apply_;
  ThemedLabel* applyResult_;
};

}  // namespace corvane
