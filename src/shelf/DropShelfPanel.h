#pragma once

#include "shelf/ShelfPanelService.h"
#include "ui/OverlayPanel.h"

#include <QPointF>
#include <QRect>

#include <optional>

namespace corvane {

class DropShelfHostView;
class DropShelfStore;
class Platform;

// The shelf's floating window: on top, never activating, movable by its background,
// placed under a point or where the user last left it, faded in and out. Its
// content view takes the drops. Main thread only.
class DropShelfPanel : public OverlayPanel, public ShelfPanelService {
  Q_OBJECT
 public:
  static constexpr int kWidth = 340;
  static constexpr int kHeight = 240;
  static constexpr double kFadeInSeconds = 0.22;
  static constexpr double kFadeOutSeconds = 0.18;

  DropShelfPanel(Platform& platform, DropShelfStore& store, QWidget* parent = nullptr);
  static DropShelfPanel& shared();

  // Both return at once; the window work runs on a later turn of the main loop.
  // at: global coordinates. The plain QWidget::show() stays reachable.
  using OverlayPanel::show;
  void show(std::optional<QPointF> at) override;
  void hide() override;

  // Where the window was last placed under a point or moved to while shown.
  std::optional<QPointF> lastUserOrigin() const { return lastUserOrigin_; }
  // The frame the last show asked the window system for; where the window really went may
  // differ when the window system places windows itself.
  std::optional<QRect> requestedGeometry() const { return requestedGeometry_; }
  // Visible and not faded out.
  bool isShown() const;
  DropShelfHostView* hostView() const { return host_; }

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void performShow(std::optional<QPointF> at);
  void performHide();
  void bringToFront();

  Platform& platform_;
  DropShelfHostView* host_;
  std::optional<QPointF> lastUserOrigin_;
  std::optional<QRect> requestedGeometry_;
};

}  // namespace corvane
