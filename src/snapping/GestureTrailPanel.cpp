#include "snapping/GestureTrailPanel.h"

#include "engine/GestureManager.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "snapping/GestureManagerTrailSource.h"
#include "snapping/GestureTrailOverlayView.h"
#include "snapping/RadialOverlayPanel.h"
#include "ui/OverlayPanel.h"

#include <QVBoxLayout>

namespace corvane {

GestureTrailPanel& GestureTrailPanel::shared() {
  static GestureTrailPanel* instance = [] {
    auto* panel = new GestureTrailPanel(Platform::current(), nullptr, SettingsStore::shared());
    new GestureManagerTrailSource(GestureManager::shared(), panel->overlayView(), panel);
    return panel;
  }();
  return *instance;
}

GestureTrailPanel::GestureTrailPanel(Platform& platform, GestureTrailSource* source, SettingsStore& settings)
    : platform_(platform),
      panel_(new OverlayPanel(platform, {.transparentForInput = true, .bypassWindowManager = true})),
      view_(new GestureTrailOverlayView(source, settings, panel_)) {
  panel_->setObjectName(QStringLiteral("GestureTrailPanel"));
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

GestureTrailPanel::~GestureTrailPanel() {
  delete panel_;
}

bool GestureTrailPanel::isVisible() const {
  return panel_->isVisible();
}

DisplayInfo GestureTrailPanel::chooseScreen(QPointF point, const QList<DisplayInfo>& displays,
                                            const std::optional<DisplayInfo>& mainDisplay) {
  return RadialOverlayPanel::chooseScreen(point, displays, mainDisplay);
}

void GestureTrailPanel::show(QPointF at) {
  platform_.mainScheduler().post([this, at] { performShow(at); }, this);
}

void GestureTrailPanel::hide(std::function<void()> completion) {
  platform_.mainScheduler().post(
      [this, completion = std::move(completion)]() mutable { performHide(std::move(completion)); }, this);
}

void GestureTrailPanel::performShow(QPointF at) {
  Displays& displays = platform_.displays();
  const DisplayInfo screen = chooseScreen(at, displays.displays(), displays.mainDisplay());
  // Always set: a new window's default geometry may equal the frame without counting as
  // set, and showing it would then shrink it to its size hint.
  panel_->setGeometry(screen.frame.toAlignedRect());
  view_->setScreenOrigin(screen.frame.topLeft());
  // Fully opaque at once. A fade-out still running is cancelled, and with it the
  // completions of the gesture before, which must not act on the new one.
  pendingCompletions_.clear();
  panel_->fadeIn(0);
  panel_->raise();
}

void GestureTrailPanel::performHide(std::function<void()> completion) {
  if (!panel_->isVisible()) {
    if (completion) completion();
    return;
  }
  // A hide during the fade of another waits for the same fade, so both completions run.
  if (completion) pendingCompletions_.push_back(std::move(completion));
  if (panel_->isFadingOut()) return;
  panel_->fadeOut(kFadeSeconds, [this] {
    std::vector<std::function<void()>> completions;
    completions.swap(pendingCompletions_);
    for (auto& completion : completions) completion();
  });
}

}  // namespace corvane
