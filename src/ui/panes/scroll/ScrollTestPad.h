#pragma once

#include "ui/Spring.h"
#include "ui/panes/scroll/PlaygroundContentMode.h"
#include "ui/panes/scroll/ScrollFeelPreset.h"

#include <QWidget>

#include <optional>

namespace corvane {

class Clock;
class MainScheduler;
class ScrollChip;
class ScrollPhysicsSimulator;
class ScrollPlaygroundViewport;
class ScrollTelemetryHUD;
class ScrollWheelCaptureView;
class SegmentedPicker;
class SettingsStore;

// The interactive scroll studio of the Scroll tab: a canvas that catches the real wheel over
// demo content and replays the smoother's rule on it through its own simulator, one-click feel
// presets, a live read-out and a hint on the current feel. The presets are its only writes to
// the store; it never involves the input engine.
class ScrollTestPad : public QWidget {
  Q_OBJECT
 public:
  ScrollTestPad(SettingsStore& settings, MainScheduler& scheduler, const Clock& clock,
                QWidget* parent = nullptr);
  ~ScrollTestPad() override;

  ScrollPhysicsSimulator& simulator() const { return *simulator_; }
  PlaygroundContentMode contentMode() const { return contentMode_; }
  // Shows another demo content; a page scrolled past its end is pulled up to it.
  void setContentMode(PlaygroundContentMode mode);

  bool isPresetActive(ScrollFeelPreset preset) const;
  QString guidanceText() const;

  ScrollChip* presetButton(ScrollFeelPreset preset) const;
  SegmentedPicker* modePicker() const { return modePicker_; }
  ScrollWheelCaptureView* canvas() const { return canvas_; }
  ScrollPlaygroundViewport* viewport() const { return viewport_; }
  ScrollTelemetryHUD* telemetry() const { return telemetry_; }
  // Whether the header's dot shows a running burst.
  bool isCoastingDotLit() const;
  QString shownGuidance() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class CoastingDot;
  class GuidanceBanner;
  QWidget* makeHeader();
  QWidget* makePresetRow();
  void refreshPresets();
  void refreshCanvas(std::optional<Spring> spring);

  SettingsStore& settings_;
  ScrollPhysicsSimulator* simulator_;
  PlaygroundContentMode contentMode_ = PlaygroundContentMode::ruler;
  CoastingDot* dot_ = nullptr;
  SegmentedPicker* modePicker_ = nullptr;
  QList<ScrollChip*> presetButtons_;
  ScrollPlaygroundViewport* viewport_;
  ScrollWheelCaptureView* canvas_;
  ScrollTelemetryHUD* telemetry_;
  GuidanceBanner* banner_;
};

}  // namespace corvane
