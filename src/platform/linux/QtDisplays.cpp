/*
 * Describes the screens Qt knows as DisplayInfo values and emits displaysChanged when one is
 * added, removed or altered. Only the ids are kept between calls: displays() and mainDisplay()
 * both go through describe(), which asks QScreen afresh and gives a screen its id the first time
 * it is described. A work-area source, once set, is asked again for each description. The
 * constructor makes the connections to Qt, so an object made without a GUI application gets no
 * screen signals.
 */
#include "platform/linux/QtDisplays.h"

#include "platform/linux/WindowSnapshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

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
    // Drops the id before listeners run: a later QScreen could get the same address and would
    // otherwise inherit it. A screen that comes back gets a new id.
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
    if (const std::optional<QRectF> area = workAreaOf(d.frame, workAreas_())) d.visibleFrame = *area;
  // A rate of 1 Hz or less counts as unknown and becomes 60.
  d.refreshRate = screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0;
  d.scale = screen->devicePixelRatio();
  return d;
}

void QtDisplays::followWorkAreas(WorkAreaSource source) {
  workAreas_ = std::move(source);
  emit displaysChanged();
}

std::optional<QRectF> QtDisplays::workAreaOf(const QRectF& frame, const std::vector<ScreenWorkArea>& areas) {
  // Edges may differ by rounding: 1706.67 and 1707 match, while 1706 and 1707 do not, as the
  // difference must stay below 1.
  auto near = [](double a, double b) { return std::abs(a - b) < 1.0; };
  for (const ScreenWorkArea& a : areas)
    if (near(a.screen.left(), frame.left()) && near(a.screen.top(), frame.top()) &&
        near(a.screen.right(), frame.right()) && near(a.screen.bottom(), frame.bottom()))
      return a.workArea.intersected(frame);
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
