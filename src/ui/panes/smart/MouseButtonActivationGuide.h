#pragma once

#include "model/ButtonMapping.h"

#include <QString>

#include <vector>

namespace corvane {

// What the window dial's guide card reports: the enabled global mappings that open the dial, in
// stored order, and the status line naming their buttons.
class MouseButtonActivationGuide {
 public:
  static std::vector<ButtonMapping> radialMappings(const std::vector<ButtonMapping>& mappings);
  // "Assigned to: " and the buttons joined by ", ", or the hint that none is.
  static QString statusText(const std::vector<ButtonMapping>& radialMappings);
};

}  // namespace corvane
