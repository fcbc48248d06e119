#pragma once

#include <QScrollArea>

namespace corvane {

class Clock;
class MainScheduler;
class ScrollCurveGraph;
class ScrollTestPad;
class SettingsStore;

// The Scroll tab: the easing curve of the current settings, the interactive scroll studio, and
// the global smooth-scrolling settings (feel, switches, horizontal scrolling, modifier keys).
// Every control writes straight to its setting; nothing here is per application.
class ScrollSettingsView : public QScrollArea {
  Q_OBJECT
 public:
  ScrollSettingsView(SettingsStore& settings, MainScheduler& scheduler, const Clock& clock,
                     QWidget* parent = nullptr);

  ScrollCurveGraph* curveGraph() const { return graph_; }
  ScrollTestPad* studio() const { return studio_; }

 private:
  QWidget* makeDynamicsSection();
  QWidget* makeOptionsSection();
  QWidget* makeHorizontalSection();
  QWidget* makeModifierSection();

  SettingsStore& settings_;
  ScrollCurveGraph* graph_;
  ScrollTestPad* studio_;
};

}  // namespace corvane
