#pragma once

#include "platform/Displays.h"

#include <QHash>

#include <functional>
#include <vector>

class QScreen;

namespace corvane {

struct ScreenWorkArea;

// Displays from QScreen. Qt places screens in one virtual desktop; the frames
// are shifted so that the primary screen's top-left corner is the origin.
// Without a GUI application there are no displays.
class QtDisplays : public Displays {
  Q_OBJECT
 public:
  QtDisplays();

  QList<DisplayInfo> displays() const override;
  std::optional<DisplayInfo> mainDisplay() const override;

  // Takes each screen's visible frame from `source` where it reports one for the screen (a
  // Wayland compositor's work areas: Qt reports the whole screen there). Whoever changes them
  // emits displaysChanged().
  using WorkAreaSource = std::function<std::vector<ScreenWorkArea>()>;
  void followWorkAreas(WorkAreaSource source);
  // The work area `areas` give a screen with this frame: the one reported for the same frame
  // (to within a pixel, as a scaled screen rounds), else none.
  static std::optional<QRectF> workAreaOf(const QRectF& frame, const std::vector<ScreenWorkArea>& areas);

 private:
  void watch(QScreen* screen);
  DisplayInfo describe(const QScreen* screen) const;

  WorkAreaSource workAreas_;
  mutable QHash<const QScreen*, uint32_t> ids_;
  mutable uint32_t nextId_ = 1;
};

}  // namespace corvane
