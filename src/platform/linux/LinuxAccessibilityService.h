#pragma once

#include "platform/AccessibilityService.h"

namespace corvane {

// Linux offers no interface through which one application may read or move
// another's windows (AT-SPI exposes neither frames for writing nor raising), so
// every call answers as an application that did not respond, and callers take
// their fallbacks.
class LinuxAccessibilityService : public AccessibilityService {
 public:
  std::optional<AccessibilityElement> elementAtPoint(QPointF, double) override { return std::nullopt; }
  std::optional<QList<AccessibilityElement>> windows(int32_t, double) override { return std::nullopt; }
  std::optional<AccessibilityElement> focusedWindow(int32_t, double) override { return std::nullopt; }
  std::optional<AccessibilityElement> mainWindow(int32_t, double) override { return std::nullopt; }
  std::optional<QPointF> position(AccessibilityElement, double) override { return std::nullopt; }
  std::optional<QSizeF> size(AccessibilityElement, double) override { return std::nullopt; }
  std::optional<QString> title(AccessibilityElement, double) override { return std::nullopt; }
  bool setPosition(AccessibilityElement, QPointF, double) override { return false; }
  bool setSize(AccessibilityElement, QSizeF, double) override { return false; }
  bool setFrontmost(int32_t, bool, double) override { return false; }
  bool setMain(AccessibilityElement, bool, double) override { return false; }
  bool setFocusedWindow(int32_t, AccessibilityElement, double) override { return false; }
  bool raise(AccessibilityElement, double) override { return false; }
};

}  // namespace corvane
