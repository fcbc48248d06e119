/*
 * Shows, hides and places the shelf window, and builds the process-wide store and panel. The
 * public show and hide post performShow and performHide to the main loop. Those two choose between
 * moving, raising and fading by whether the panel currently counts as shown.
 */
#include "shelf/DropShelfPanel.h"

#include "platform/Displays.h"
#include "platform/Platform.h"
#include "shelf/DropShelfHostView.h"
#include "shelf/DropShelfPlacement.h"
#include "shelf/DropShelfStore.h"

#include <QMoveEvent>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Forwards the store's window calls to the shared panel, made on first use, so the
// store and the panel can each be made first.
class SharedPanelProxy : public ShelfPanelService {
 public:
  void show(std::optional<QPointF> at) override { DropShelfPanel::shared().show(at); }
  void hide() override { DropShelfPanel::shared().hide(); }
};

}  // namespace

DropShelfStore& DropShelfStore::shared() {
  // The panel's constructor needs this store, so asking for the shared panel here would re-enter
  // this function while its static is still being initialised. The proxy puts that off until the
  // first show or hide.
  static SharedPanelProxy proxy;
  static DropShelfStore* store =
      new DropShelfStore(Platform::current().clock(), Platform::current().mainScheduler(), &proxy);
  return *store;
}

DropShelfPanel::DropShelfPanel(Platform& platform, DropShelfStore& store, QWidget* parent)
    : OverlayPanel(platform, Options{.transparentForInput = false, .bypassWindowManager = false}, parent),
      platform_(platform),
      host_(new DropShelfHostView(store, platform.mainScheduler(), this)) {
  setObjectName(QStringLiteral("DropShelfPanel"));
  setWindowTitle(QStringLiteral("Drop Shelf"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(host_);
  setFixedSize(kWidth, kHeight);
  move(200, 200);
}

DropShelfPanel& DropShelfPanel::shared() {
  static DropShelfPanel* panel = new DropShelfPanel(Platform::current(), DropShelfStore::shared());
  return *panel;
}

bool DropShelfPanel::isShown() const {
  return isVisible() && opacity() > 0.1 && !isFadingOut();
}

void DropShelfPanel::show(std::optional<QPointF> at) {
  platform_.mainScheduler().post([this, at] { performShow(at); }, this);
}

void DropShelfPanel::hide() {
  platform_.mainScheduler().post([this] { performHide(); }, this);
}

void DropShelfPanel::bringToFront() {
  if (!isVisible()) OverlayPanel::show();
  raise();
}

// A given point moves the panel even when it is up. Without one, a hidden panel goes to its
// resting place and a shown one stays where it is.
void DropShelfPanel::performShow(std::optional<QPointF> at) {
  // A panel fading out counts as hidden: the show wins and fades it back in.
  const bool shown = isShown();
  const Displays& displays = platform_.displays();
  if (at) {
    const QPointF origin =
        DropShelfPlacement::underPoint(*at, QSizeF(size()), displays.displays(), displays.mainDisplay());
    move(origin.toPoint());
    // Recorded here because moveEvent ignores moves made while the window is hidden or nearly
    // transparent.
    lastUserOrigin_ = origin.toPoint();
    requestedGeometry_ = QRect(origin.toPoint(), size());
  } else if (!shown) {
    if (const auto origin = DropShelfPlacement::restingPlace(lastUserOrigin_, QSizeF(size()),
                                                             displays.displays(), displays.mainDisplay())) {
      move(origin->toPoint());
      requestedGeometry_ = QRect(origin->toPoint(), size());
    }
  }
  if (shown) {
    // A fade-in may still be running, with opacity anywhere above 0.1; it is stopped so that it
    // cannot overwrite the full opacity set below.
    stopFade();
    bringToFront();
    setOpacity(1);
    return;
  }
  fadeIn(kFadeInSeconds);
  raise();
}

void DropShelfPanel::performHide() {
  // Returning during a fade-out keeps a second hide from restarting it.
  if (!isVisible() || isFadingOut()) return;
  fadeOut(kFadeOutSeconds);
}

void DropShelfPanel::moveEvent(QMoveEvent* event) {
  OverlayPanel::moveEvent(event);
  // Moves while faded out or hidden are not the user's placement.
  if (isVisible() && opacity() > 0.05) lastUserOrigin_ = QPointF(pos());
}

}  // namespace corvane
