#pragma once

#include "platform/Displays.h"
#include "snapping/SnapPreviewModel.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

namespace corvane {

class OverlayPanel;
class Platform;
class SnapPreviewOverlayView;

// The click-through overlay that covers one screen and shows where a window is about
// to be snapped. show() and hide() only queue their window work on the main
// scheduler and return at once, so an event handler is never held up by it.
class SnapPreviewPanel : public QObject {
  Q_OBJECT

 public:
  static constexpr double kFadeSeconds = 0.12;

  static SnapPreviewPanel& shared();
  explicit SnapPreviewPanel(Platform& platform);
  ~SnapPreviewPanel() override;

  // `cocoaRect` is in the y-up snap space; `screen` is the display it belongs to
  // (absent: the panel picks one). A show that arrives while a hide is fading wins.
  void show(const QRectF& cocoaRect, const QString& title, const std::optional<QString>& subtitle,
            const std::optional<DisplayInfo>& screen = std::nullopt);
  void hide();

  SnapPreviewModel& previewModel() { return model_; }
  OverlayPanel& panel() { return *panel_; }
  SnapPreviewOverlayView& overlayView() { return *view_; }

  // The display for a rectangle (y-up) when the caller names none: the one with the
  // largest overlap (first of equals; touching does not count), else the main
  // display, else the first, else an empty one. Display frames are in global space.
  static DisplayInfo chooseScreen(const QRectF& cocoaRect, const QList<DisplayInfo>& displays,
                                  const std::optional<DisplayInfo>& mainDisplay);

 private:
  void performShow(const QRectF& cocoaRect, const QString& title, const std::optional<QString>& subtitle,
                   const std::optional<DisplayInfo>& screen);
  void performHide();

  Platform& platform_;
  SnapPreviewModel model_;
  OverlayPanel* panel_;  // owned (deleted in the destructor)
  SnapPreviewOverlayView* view_;
};

}  // namespace corvane
