#pragma once

#include "engine/EngineServices.h"
#include "platform/Displays.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <vector>

namespace corvane {

class GestureTrailOverlayView;
class GestureTrailSource;
class OverlayPanel;
class Platform;
class SettingsStore;

// The click-through panel that covers the screen where a gesture started and hosts the
// trail's view. show() and hide() only queue their window work on the main scheduler
// and return at once; they run in order.
class GestureTrailPanel : public QObject, public GestureTrailService {
  Q_OBJECT

 public:
  static constexpr double kFadeSeconds = 0.14;

  // The process-wide panel, drawing the shared gesture manager's strokes.
  static GestureTrailPanel& shared();
  GestureTrailPanel(Platform& platform, GestureTrailSource* source, SettingsStore& settings);
  ~GestureTrailPanel() override;

  // On screen, also while fading out.
  bool isVisible() const override;
  void show(QPointF at) override;
  void hide(std::function<void()> completion = {}) override;

  OverlayPanel& panel() { return *panel_; }
  GestureTrailOverlayView& overlayView() { return *view_; }

  // The first display containing the point, else the main display, else an empty one.
  static DisplayInfo chooseScreen(QPointF point, const QList<DisplayInfo>& displays,
                                  const std::optional<DisplayInfo>& mainDisplay);

 private:
  void performShow(QPointF at);
  void performHide(std::function<void()> completion);

  Platform& platform_;
  OverlayPanel* panel_;  // owned (deleted in the destructor)
  GestureTrailOverlayView* view_;
  std::vector<std::function<void()>> pendingCompletions_;
};

}  // namespace corvane
