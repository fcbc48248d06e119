#pragma once

#include "ui/ElasticToggle.h"

namespace corvane {

// The settings panes' switch row: exactly the springy switch row.
class SettingsToggle : public ElasticToggle {
  Q_OBJECT
 public:
  SettingsToggle(const QString& label, bool isOn, const QString& helpText = {}, QWidget* parent = nullptr)
      : ElasticToggle(label, isOn, helpText, parent) {}
};

}  // namespace corvane
