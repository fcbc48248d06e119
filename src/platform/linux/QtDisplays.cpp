#include "platform/linux/QtDisplays.h"

#include "platform/linux/WindowSnapshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace corvane {

namespace {
bool screensAvailable() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
}  // namespace

QtDisplays::QtDisplays() {
  if (!screensAvailable()) return;
  auto* app = qGuiApp;
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    watch(screen);
    emit displaysChanged();
  });
  connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
    ids_.remove(screen);
    emit displaysChanged();
  });
  connect(app, &QGuiApplication::primaryScreenChanged, this, &Displays::displaysChanged);
}

void QtDisplays::watch(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, &Displays::displaysChanged);
  connect(screen, &QScreen::availableGeometryChanged, this, &Displays::displaysChanged);
  connect(screen, &QScreen::refreshRateChanged, this, &Displays::displaysChanged);
}

DisplayInfo QtDisplays::describe(const QScreen* screen) const {
  auto it = ids_.find(screen);
  if (it == ids_.end()) it = ids_.insert(screen, nextId_++);
  DisplayInfo d;
  d.id = *it;
  d.name = screen->name();
  d.frame = QRectF(screen->geometry());
  d.visibleFrame = QRectF(screen->availableGeometry());
  if (workAreas_)
    if (const std::optional<QRect> area = workAreaOf(screen->geometry(), workAreas_())) d.visibleFrame = QRectF(*area);
  d.refreshRate = screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0;
  d.scale = screen->devicePixelRatio();
  return d;
}

void QtDisplays::followWorkAreas(WorkAreaSource source) {
  workAreas_ = std::move(source);
  emit displaysChanged();
}

std::optional<QRect> QtDisplays::workAreaOf(const QRect& frame, const std::vector<ScreenWorkArea>& areas) {
  for (const ScreenWorkArea& a : areas)
    if (a.screen == frame) return a.workArea.intersected(frame);
  return std::nullopt;
}

QList<DisplayInfo> QtDisplays::displays() const {
  QList<DisplayInfo> result;
  if (!screensAvailable()) return result;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return result;
  result.append(describe(primary));
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) result.append(describe(screen));
  return result;
}

std::optional<DisplayInfo> QtDisplays::mainDisplay() const {
  if (!screensAvailable()) return std::nullopt;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return std::nullopt;
  const QScreen* focused =
      QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->screen() : nullptr;
  return describe(focused ? focused : primary);
}

}  // namespace corvane
