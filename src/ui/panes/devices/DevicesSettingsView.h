#pragma once

#include "model/PointingDevice.h"

#include <QHash>
#include <QScrollArea>

#include <functional>

namespace corvane {

class DeviceCardView;
class DeviceManager;
class PremiumSection;
class SettingsStore;
class SettingsToggle;

// The Devices tab: the three global device-isolation switches, one card per pointing device the
// device manager knows (in the order found, kept after unplugging), or a scanning notice while
// there is none, and a note on what the isolation does. A card's report button hands its device
// to `reportDevice`, which opens the feedback form on the hardware topic.
class DevicesSettingsView : public QScrollArea {
  Q_OBJECT
 public:
  DevicesSettingsView(SettingsStore& settings, DeviceManager& devices,
                      std::function<void(const PointingDevice&)> reportDevice, QWidget* parent = nullptr);

  PremiumSection* devicesSection() const { return devicesSection_; }
  QList<DeviceCardView*> cards() const;
  QWidget* scanningNotice() const { return scanning_; }
  // The rows shown only while isolation is on: two dividers and two switches.
  QList<QWidget*> isolationRows() const { return isolationRows_; }

  // "Connected Pointing Devices (n)".
  static QString devicesTitle(qsizetype count);

 private:
  QWidget* makeIsolationSection();
  QWidget* makeScanningNotice(QWidget* parent);
  QWidget* makeIsolationNotice(QWidget* parent);
  void refreshDevices();

  SettingsStore& settings_;
  DeviceManager& devices_;
  std::function<void(const PointingDevice&)> reportDevice_;
  QList<QWidget*> isolationRows_;
  PremiumSection* devicesSection_ = nullptr;
  QWidget* scanning_ = nullptr;
  QWidget* cardList_ = nullptr;
  QHash<QString, DeviceCardView*> cardsById_;
};

}  // namespace corvane
