#pragma once

#include <QColor>
#include <QWidget>

namespace corvane {

class EngineStatus;
class PillButton;
class SettingsStore;
class ThemedLabel;

// The settings window's header row: the product's logo and name with the engine's status dot,
// the tutorial button and the master switch.
class SettingsHeader : public QWidget {
  Q_OBJECT
 public:
  SettingsHeader(SettingsStore& settings, EngineStatus& engine, QWidget* parent = nullptr);

  // The engine counts as active while the tap runs and the master switch is on.
  bool isEngineActive() const;
  QColor dotColor() const;
  // The breathing phase (0 … 1) of the root view's pulse; only an active dot follows it.
  void setPulsePhase(qreal phase);
  qreal dotScale() const;
  qreal dotOpacity() const;

  PillButton* tutorialButton() const { return tutorial_; }
  PillButton* masterSwitch() const { return master_; }
  QString subtitle() const;
  // The line under the name: the event stream's state.
  static QString subtitleFor(bool isEnabled, bool isRunning);

  // Re-reads the store and the engine in place.
  void refresh();

 signals:
  void tutorialRequested();

 private:
  void toggleMaster();

  SettingsStore& settings_;
  EngineStatus& engine_;
  QWidget* dot_;
  ThemedLabel* subtitle_;
  PillButton* tutorial_;
  PillButton* master_;
  qreal pulse_ = 0;
};

}  // namespace corvane
