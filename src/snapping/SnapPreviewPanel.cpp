/*
 * Shows a click-through panel over one screen with the snap preview inside it. show() and hide()
 * post their work to the main scheduler, where performShow() picks the screen, converts the
 * rectangle to panel coordinates and writes it to the model the view draws from. The panel fades
 * in only if it is not already showing; otherwise the model change alone moves the preview.
 */
#include "snapping/SnapPreviewPanel.h"

#include "platform/Platform.h"
#include "snapping/SnapPreviewOverlayView.h"
#include "snapping/WindowSnapGeometry.h"
#include "ui/OverlayPanel.h"

#include <QVBoxLayout>

namespace corvane {

SnapPreviewPanel& SnapPreviewPanel::shared() {
  static SnapPreviewPanel* instance = new SnapPreviewPanel(Platform::current());  // lives for the process
  return *instance;
}

SnapPreviewPanel::SnapPreviewPanel(Platform& platform)
    : platform_(platform),
      panel_(new OverlayPanel(platform, {.transparentForInput = true, .bypassWindowManager = true})),
      view_(new SnapPreviewOverlayView(model_, panel_)) {
  panel_->setObjectName(QStringLiteral("SnapPreviewPanel"));
  auto* layout = new QVBoxLayout(panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
}

SnapPreviewPanel::~SnapPreviewPanel() {
  // The view is the panel's child and goes with it, while the model it refers to still exists.
  delete panel_;
}

void SnapPreviewPanel::show(const QRectF& cocoaRect, const QString& title,
                            const std::optional<QString>& subtitle,
                            const std::optional<DisplayInfo>& screen) {
  platform_.mainScheduler().post(
      [this, cocoaRect, title, subtitle, screen] { performShow(cocoaRect, title, subtitle, screen); }, this);
}

void SnapPreviewPanel::hide() {
  platform_.mainScheduler().post([this] { performHide(); }, this);
}

DisplayInfo SnapPreviewPanel::chooseScreen(const QRectF& cocoaRect, const QList<DisplayInfo>& displays,
                                           const std::optional<DisplayInfo>& mainDisplay) {
  // The first display's height is the reference for converting between the two coordinate spaces.
  // performShow() uses the same one, so both agree on where a display lies.
  const double h =
      displays.isEmpty() ? WindowSnapGeometry::kFallbackPrimaryScreenHeight : displays.first().frame.height();
  const DisplayInfo* best = nullptr;
  double bestArea = 0;
  for (const DisplayInfo& display : displays) {
    const double area =
        WindowSnapGeometry::intersectionArea(cocoaRect, WindowSnapGeometry::axToCocoa(display.frame, h));
    // Strictly greater, so a display without overlap is not picked and the earlier one wins a tie.
    if (area > bestArea) {
      bestArea = area;
      best = &display;
    }
  }
  if (best) return *best;
  if (mainDisplay) return *mainDisplay;
  if (!displays.isEmpty()) return displays.first();
  return DisplayInfo{};
}

void SnapPreviewPanel::performShow(const QRectF& cocoaRect, const QString& title,
                                   const std::optional<QString>& subtitle,
                                   const std::optional<DisplayInfo>& screen) {
  Displays& displays = platform_.displays();
  const QList<DisplayInfo> all = displays.displays();
  // A screen given by the caller skips the search, even if the rectangle overlaps another more.
  const DisplayInfo target = screen ? *screen : chooseScreen(cocoaRect, all, displays.mainDisplay());

  // Cover the screen first, so the rectangle is placed relative to it.
  const QRect frame = target.frame.toAlignedRect();
  if (panel_->geometry() != frame) panel_->setGeometry(frame);

  const double h =
      all.isEmpty() ? WindowSnapGeometry::kFallbackPrimaryScreenHeight : all.first().frame.height();
  const QRectF local =
      WindowSnapGeometry::cocoaToSwiftUI(cocoaRect, WindowSnapGeometry::axToCocoa(target.frame, h));
  // Filled in before the fade starts, so the panel does not appear with the previous target.
  model_.update(local, title, subtitle);

  // Already showing: the view glides to the new place. A fading hide is overruled.
  if (panel_->isVisible() && !panel_->isFadingOut()) return;
  panel_->fadeIn(kFadeSeconds);
}

void SnapPreviewPanel::performHide() {
  if (!panel_->isVisible() || panel_->isFadingOut()) return;
  // Clearing this lets the next show place its rectangle directly instead of gliding from the old
  // one.
  model_.setIsPresented(false);
  panel_->fadeOut(kFadeSeconds);
}

}  // namespace corvane
