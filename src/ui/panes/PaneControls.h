#pragma once

#include "model/SettingsStore.h"

#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace corvane {

class SettingsSlider;
class SettingsToggle;

// What every settings pane builds the same way: its scrolling frame and the slider and switch
// rows tied to one setting each.

struct PaneSliderRow {
  const char* label;
  DoubleSetting SettingsStore::*setting;
  double lower, upper, step;
  const char* format;
  const char* help;
};

struct PaneToggleRow {
  const char* label;
  BoolSetting SettingsStore::*setting;
  const char* help;  // may be null
};

// Makes `pane` a frameless vertical scroller with a bar only when its content is taller than the
// window (every control stays reachable without a wheel), and returns the content's column:
// 16 apart, padded 18 left and right, 14 at the top and 28 at the bottom. The content widget is
// named `contentName`.
QVBoxLayout* makePaneColumn(QScrollArea* pane, const QString& contentName);

// A slider with its range's ends shown, or a switch row, that shows its setting and writes it
// once per change by the user; its object name is the setting's.
SettingsSlider* makeSettingSlider(SettingsStore& settings, const PaneSliderRow& row, QWidget* parent);
SettingsToggle* makeSettingToggle(SettingsStore& settings, const PaneToggleRow& row, QWidget* parent);

}  // namespace corvane
