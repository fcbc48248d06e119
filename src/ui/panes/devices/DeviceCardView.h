#pragma once

#include "model/PointingDevice.h"
#include "ui/ThemeCard.h"
#include "ui/panes/devices/DeviceCardModel.h"

#include <functional>

namespace corvane {

class FilledButton;
class SettingsCheckbox;
class SettingsPicker;
class SettingsStore;
class SymbolLabel;
class ThemedLabel;

// One pointing device on the Devices tab: who it is and whether it is connected; for an external
// mouse also its smooth-scrolling and button-remapping switches, its hardware profile with
// "Apply Defaults", the MMO keypad switch and a report button. Everything it shows comes from the
// device and the store, and it follows every change of the per-device overrides.
class DeviceCardView : public ThemeCard {
  Q_OBJECT
 public:
  DeviceCardView(PointingDevice device, SettingsStore& settings, std::function<void()> onReportDevice,
                 QWidget* parent = nullptr);

  const PointingDevice& device() const { return model_.device(); }
  // A new copy of the same device (connection changes) redraws the header.
  void setDevice(PointingDevice device);
  DeviceCardModel& model() { return model_; }

  SymbolLabel* typeSymbol() const { return typeSymbol_; }
  QWidget* connectionDot() const { return dot_; }
  ThemedLabel* typeLabel() const { return typeLabel_; }
  ThemedLabel* identifierLabel() const { return identifier_; }
  // Null for devices other than external mice.
  SettingsCheckbox* smoothScrollingBox() const { return smooth_; }
  SettingsCheckbox* buttonRemappingBox() const { return remap_; }
  SettingsPicker* profilePicker() const { return picker_; }
  FilledButton* applyDefaultsButton() const { return applyDefaults_; }
  FilledButton* reportButton() const { return report_; }
  SettingsCheckbox* mmoBox() const { return mmo_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QWidget* makeHeader();
  void makeOverrideRows();
  void refreshHeader();
  void refreshOverrides();

  DeviceCardModel model_;
  std::function<void()> onReportDevice_;
  SymbolLabel* typeSymbol_ = nullptr;
  QWidget* dot_ = nullptr;
  ThemedLabel* name_ = nullptr;
  ThemedLabel* manufacturer_ = nullptr;
  ThemedLabel* typeLabel_ = nullptr;
  ThemedLabel* identifier_ = nullptr;
  ThemedLabel* transport_ = nullptr;
  SettingsCheckbox* smooth_ = nullptr;
  SettingsCheckbox* remap_ = nullptr;
  SettingsPicker* picker_ = nullptr;
  FilledButton* applyDefaults_ = nullptr;
  FilledButton* report_ = nullptr;
  SettingsCheckbox* mmo_ = nullptr;
};

}  // namespace corvane
