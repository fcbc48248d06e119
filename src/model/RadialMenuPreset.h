#pragma once

#include "model/RadialMenuItem.h"

#include <QString>

#include <vector>

namespace corvane {

// A ready-made slice list for a well-known application. It is never stored:
// choosing one copies its items into an exception.
struct RadialMenuPreset {
  QString id;
  QString name;
  // Identifier of the application the preset is made for.
  QString bundleID;
  QString iconName;
  std::vector<RadialMenuItem> items;

  // The three presets; slice ids are made once per process.
  static const std::vector<RadialMenuPreset>& presets();
};

}  // namespace corvane
