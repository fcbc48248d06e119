#pragma once

#include "platform/Displays.h"

#include <mutex>

namespace corvane {

// Scripted displays. Starts with one 1920×1080 display at 60 Hz (id 1) with a
// 25 pt bar along its top edge.
class SimDisplays : public Displays {
  Q_OBJECT
 public:
  SimDisplays();

  QList<DisplayInfo> displays() const override;
  std::optional<DisplayInfo> mainDisplay() const override;

  // Replaces every display (the first is the primary) and notifies.
  void setDisplays(const QList<DisplayInfo>& displays);
  // The display with the keyboard focus; absent: the primary.
  void setMainDisplay(std::optional<uint32_t> id);

  // A display whose visible frame leaves out a bar at its top and a dock at its bottom.
  static DisplayInfo make(uint32_t id, QRectF frame, double topBar = 25.0, double bottomDock = 0.0,
                          double refreshRate = 60.0);

 private:
  mutable std::mutex mutex_;
  QList<DisplayInfo> displays_;
  std::optional<uint32_t> main_;
};

}  // namespace corvane
