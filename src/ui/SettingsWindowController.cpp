/*
 * Builds, shows and forgets the settings window and the feedback window, and keeps the
 * application's activation policy in step with them. Both show calls hide menu-bar style pop-ups,
 * switch to the regular policy, then reuse the open window or build one. An accepted close travels
 * from ManagedWindow to windowWillClose(), which clears the matching pointer and may return the
 * application to the accessory policy. Views get their engine through one process-wide proxy, so
 * an engine can be wired or replaced without rebuilding a window.
 */
#include "ui/SettingsWindowController.h"

#include "engine/EngineStatus.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "ui/AppShortcuts.h"
#include "ui/ApplicationPresence.h"
#include "ui/SettingsRoutes.h"
#include "ui/SettingsView.h"
#include "ui/SmoothTheme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The engine every view of the settings window and the tray holds. It forwards to the engine
// wired at start-up, whenever that happens: the controller is made before the engine exists.
// Until then it reads as absent: not running, no permission, and requests that do nothing.
class SharedEngine : public EngineStatus {
 public:
  // Moves the forwarding to another engine. The old engine's signal is cut first, so its later
  // changes no longer reach the views. The closing changed() makes observers read again, since
  // every answer may differ now, also when `engine` is null. Wiring the same engine again does
  // nothing, which avoids a second connection and a doubled signal.
  void wire(EngineStatus* engine) {
    if (engine == wired_) return;
    if (wired_) disconnect(wired_, nullptr, this, nullptr);
    wired_ = engine;
    if (wired_) connect(wired_, &EngineStatus::changed, this, &EngineStatus::changed);
    emit changed();
  }

  bool isRunning() const override { return wired_ && wired_->isRunning(); }
  bool hasAccessibilityPermission() const override { return wired_ && wired_->hasAccessibilityPermission(); }
  bool isAccessibilityDesynced() const override { return wired_ && wired_->isAccessibilityDesynced(); }
  bool isCircuitBreakerTripped() const override { return wired_ && wired_->isCircuitBreakerTripped(); }
  AccessibilityHealthStatus healthStatus() const override {
    return wired_ ? wired_->healthStatus() : AccessibilityHealthStatus::checking();
  }
  bool isRepairing() const override { return wired_ && wired_->isRepairing(); }
  bool wasAutoDisabledDueToPermissionLoss() const override {
    return wired_ && wired_->wasAutoDisabledDueToPermissionLoss();
  }
  bool isAccessibilityEnabled() const override { return wired_ && wired_->isAccessibilityEnabled(); }
  bool canCreateProbeTap() const override { return wired_ && wired_->canCreateProbeTap(); }
  QString accessGrantDescription() const override {
    return wired_ ? wired_->accessGrantDescription() : QString();
  }
  void start() override {
    if (wired_) wired_->start();
  }
  void stop() override {
    if (wired_) wired_->stop();
  }
  void refreshAccessibilityPermission() override {
    if (wired_) wired_->refreshAccessibilityPermission();
  }
  void clearAutoDisabledDueToPermissionLoss() override {
    if (wired_) wired_->clearAutoDisabledDueToPermissionLoss();
  }
  bool requestAccessibilityPermission(QObject* requester, std::function<void()> granted) override {
    return wired_ && wired_->requestAccessibilityPermission(requester, std::move(granted));
  }
  // A wait asked for while no engine is wired is dropped, not queued: `granted` does not run for
  // it, and wire() does not replay it.
  void waitForAccessibilityPermission(QObject* requester, double interval,
                                      std::function<void()> granted) override {
    if (wired_) wired_->waitForAccessibilityPermission(requester, interval, std::move(granted));
  }
  void checkHealth() override {
    if (wired_) wired_->checkHealth();
  }
  bool performOneClickFix(std::function<void()> completion) override {
    return !wired_ || wired_->performOneClickFix(std::move(completion));
  }
  void resetCircuitBreaker() override {
    if (wired_) wired_->resetCircuitBreaker();
  }
  void relaunchApp() override {
    if (wired_) wired_->relaunchApp();
  }

 private:
  // Becomes null by itself when the engine is destroyed, so the forwards fall back to their absent
  // answers instead of calling a dead object.
  QPointer<EngineStatus> wired_;
};

// Created on the first call, so setSharedEngine() and sharedEngine() reach the same object
// whichever runs first.
SharedEngine& sharedEngineProxy() {
  static SharedEngine engine;
  return engine;
}

// A top-level window of the controller: tells it when it closes, and paints the window's
// translucent backdrop (the window colour with a faint accent wash from the top).
class ManagedWindow : public QWidget {
 public:
  ManagedWindow(SettingsWindowController* controller, bool backdrop)
      : QWidget(nullptr, Qt::Window), controller_(controller), backdrop_(backdrop) {
    // An accepted close also deletes the window, so the next show builds a new one with fresh view
    // state.
    setAttribute(Qt::WA_DeleteOnClose);
  }

 protected:
  // The base class handles the event first, so the acceptance tested here is its result. A refused
  // close leaves the window open and must not reach the controller.
  void closeEvent(QCloseEvent* event) override {
    QWidget::closeEvent(event);
    if (event->isAccepted() && controller_) controller_->windowWillClose(this);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // The root view keeps its minimum size; a smaller window shows part of it.
    if (content_)
      content_->setGeometry(0, 0, std::max(width(), content_->minimumWidth()),
                            std::max(height(), content_->minimumHeight()));
  }
  void paintEvent(QPaintEvent*) override {
    if (!backdrop_) return;
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The wash covers the top 45 percent: at a height of 750 it ends at 337.5, and below that the
    // gradient goes on with its last, fully transparent colour. That end colour is the accent with
    // zero alpha rather than transparent black, so the fade keeps its hue.
    QLinearGradient wash(0, 0, 0, height() * 0.45);
    QColor top = SmoothTheme::accent();
    top.setAlphaF(SmoothTheme::isDark(palette()) ? 0.10 : 0.06);
    QColor clear = top;
    clear.setAlphaF(0);
    wash.setColorAt(0, top);
    wash.setColorAt(1, clear);
    p.fillRect(rect(), wash);
  }

 private:
  QPointer<SettingsWindowController> controller_;
  bool backdrop_;

 public:
  QPointer<QWidget> content_;
};

}  // namespace

SettingsWindowController::SettingsWindowController(Services services, QObject* parent)
    : QObject(parent), services_(services) {}

SettingsWindowController::~SettingsWindowController() {
  // The windows have no parent that would delete them, and the settings view is handed a reference
  // to this controller, so they must go before it does.
  closeWindows();
}

void SettingsWindowController::setSharedEngine(EngineStatus* engine) {
  sharedEngineProxy().wire(engine);
}

EngineStatus& SettingsWindowController::sharedEngine() {
  return sharedEngineProxy();
}

SettingsWindowController& SettingsWindowController::shared() {
  // The values are matched to the fields of Services by position, so they must keep the order of
  // its declaration.
  static SettingsWindowController controller(
      Services{SettingsStore::shared(), sharedEngine(), Platform::current().mainScheduler(),
               ApplicationPresence::shared(), AppNotifications::shared(), SettingsRoutes::shared(),
               &Platform::current().windowList(), &Platform::current().windowAccessSetup(),
               [] { QCoreApplication::quit(); }});
  return controller;
}

// Leaves at least 40 pixels of width and 60 of height free, up to a cap of 700 by 750. A 1366 by
// 728 frame gives 700 by 668; with no screen, the assumed 1440 by 900 gives the full 700 by 750.
QSize SettingsWindowController::windowSize(const std::optional<QRect>& visibleFrame) {
  const QRect frame = visibleFrame.value_or(QRect(0, 0, 1440, 900));
  return {std::min(frame.width() - 40, 700), std::min(frame.height() - 60, 750)};
}

// The three markers match anywhere in the name, at whatever level. "Panel" alone is not enough:
// such a window counts at level 3 but not at level 0. Levels 25 and 101 count whatever the class
// is called.
bool SettingsWindowController::isMenuBarPopover(const QString& className, int level) {
  for (const char* marker : {"MenuBarExtra", "StatusBar", "Popover"})
    if (className.contains(QLatin1String(marker))) return true;
  return (className.contains(QLatin1String("Panel")) && level != 0) || level == 25 || level == 101;
}

int SettingsWindowController::windowLevel(const QWidget* window) {
  const QVariant explicitLevel = window->property("corvaneWindowLevel");
  if (explicitLevel.isValid()) return explicitLevel.toInt();
  const Qt::WindowFlags flags = window->windowFlags();
  // The type bits are compared as a whole because Qt::Tool contains the bits of Qt::Popup; a plain
  // bit test would give tool windows level 101 instead of 3. No flag leads to 25, which comes only
  // from the property.
  if ((flags & Qt::WindowType_Mask) == Qt::Popup) return 101;
  if (flags & (Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)) return 3;
  if ((flags & Qt::WindowType_Mask) == Qt::Tool) return 3;
  return 0;
}

std::optional<QRect> SettingsWindowController::visibleFrame() const {
  // A source that is set has the final word: if it returns nothing, the primary screen is not
  // asked.
  if (visibleFrame_) return visibleFrame_();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  return std::nullopt;
}

SettingsView* SettingsWindowController::settingsView() const {
  return window_ ? window_->findChild<SettingsView*>() : nullptr;
}

void SettingsWindowController::bringForward(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

// The tab is stored before a window is built, so a new view can read it from the start. Without a
// tab the stored selection stays. An open window is only brought forward, which keeps its view and
// state.
void SettingsWindowController::show(std::optional<SettingsTab> tab) {
  dismissMenuBarPopovers();
  if (tab) services_.settings.selectedTab.set(*tab);
  services_.presence.setActivationPolicy(ActivationPolicy::regular);
  services_.presence.activateIgnoringOtherApps();
  if (window_) {
    bringForward(window_);
    return;
  }
  window_ = buildSettingsWindow();
  bringForward(window_);
}

QWidget* SettingsWindowController::buildSettingsWindow() {
  auto* window = new ManagedWindow(this, true);
  window->setObjectName(QStringLiteral("settingsWindow"));
  window->setWindowTitle(QStringLiteral("Corvane"));
  // Ctrl+, only brings the window forward here; Ctrl+Q quits as the tray's Quit does.
  AppShortcuts::install(window, [this] { show(); }, services_.quit);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  // On a screen too small for the view's minimum (a 768-pixel laptop under a panel), the window
  // scrolls to the rest of it instead of cutting it off.
  auto* scroll = new QScrollArea(window);
  scroll->setObjectName(QStringLiteral("settingsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The view follows the viewport's size but stops shrinking at its minimum. With a minimum height
  // of 700 in a window 668 high, 32 pixels are left to scroll.
  scroll->setWidgetResizable(true);
  // A fill by the scroll area or its viewport would cover the backdrop that ManagedWindow paints.
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(
      new SettingsView(SettingsView::Services{services_.settings, services_.engine, *this,
                                              services_.notifications, services_.scheduler, services_.routes,
                                              services_.windows, services_.windowAccess},
                       scroll));
  layout->addWidget(scroll);
  // Read once, so that the size and the position come from the same frame. On 1440 by 900 the
  // window lands 370 from the left and 75 from the top of the area.
  const std::optional<QRect> frame = visibleFrame();
  const QSize size = windowSize(frame);
  // A fixed size, not resizable.
  window->setMinimumSize(size);
  window->setMaximumSize(size);
  window->resize(size);
  const QRect area = frame.value_or(QRect(0, 0, 1440, 900));
  window->move(area.left() + (area.width() - size.width()) / 2,
               area.top() + (area.height() - size.height()) / 2);
  return window;
}

// The plugin is handed to the setter and the page is selected before show(), so a view built there
// finds both in place. Observers may receive the same plugin three times and must tolerate the
// repeats.
void SettingsWindowController::promptPluginInstall(const QVariant& plugin) {
  if (setPendingPlugin_) setPendingPlugin_(plugin);
  services_.settings.selectedTab.set(SettingsTab::community);
  services_.settings.selectedSettingsSubsection.set(SettingsSubsection::plugins);
  show(SettingsTab::community);
  AppNotifications* notifications = &services_.notifications;
  emit notifications->promptPluginInstall(plugin);
  // The hub may not observe yet when the window was just built; repeat a little later.
  services_.scheduler.postAfter(
      0.06,
      [this, notifications, plugin] {
        emit notifications->promptPluginInstall(plugin);
        // Counted from the first repeat, not from the call: 0.06 plus 0.12 puts this one at 0.18
        // seconds.
        services_.scheduler.postAfter(
            0.12, [notifications, plugin] { emit notifications->promptPluginInstall(plugin); }, this);
      },
      this);
}

// `topic` and `device` matter only when a window is built; a form already open is brought forward
// unchanged.
void SettingsWindowController::showFeedback(const QString& topic, const QVariant& device) {
  dismissMenuBarPopovers();
  services_.presence.setActivationPolicy(ActivationPolicy::regular);
  services_.presence.activateIgnoringOtherApps();
  if (feedbackWindow_) {
    bringForward(feedbackWindow_);
    return;
  }
  feedbackWindow_ = buildFeedbackWindow(topic, device);
  bringForward(feedbackWindow_);
}

QWidget* SettingsWindowController::buildFeedbackWindow(const QString& topic, const QVariant& device) {
  auto* window = new ManagedWindow(this, false);
  window->setObjectName(QStringLiteral("feedbackWindow"));
  window->setWindowTitle(QStringLiteral("Corvane Feedback"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  // No builder and a builder that returns null end the same way, on the plain page, so the window
  // is not left empty.
  QWidget* form = feedbackBuilder_ ? feedbackBuilder_(topic, device, window) : nullptr;
  if (!form)
    form =
        SettingsRoutes::plainPage(QStringLiteral("Corvane Feedback"), QStringLiteral("paperplane"), window);
  layout->addWidget(form);
  // Only a starting size, unlike the fixed settings window. Without a frame, the position is left
  // to the window system.
  window->resize(580, 660);
  if (const std::optional<QRect> frame = visibleFrame())
    window->move(frame->left() + (frame->width() - 580) / 2, frame->top() + (frame->height() - 660) / 2);
  return window;
}

// Pop-ups are hidden, not deleted, so their owners can show them again. The controller's own two
// windows are skipped whatever their level.
void SettingsWindowController::dismissMenuBarPopovers() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == window_ || window == feedbackWindow_ || !window->isVisible()) continue;
    if (isMenuBarPopover(QString::fromLatin1(window->metaObject()->className()), windowLevel(window)))
      window->hide();
  }
}

// Deleting sends no close event, so windowWillClose() does not run and the activation policy stays
// as it is. The pointers clear themselves, and a second call does nothing.
void SettingsWindowController::closeWindows() {
  delete feedbackWindow_;
  delete window_;
}

// The closing window still exists at this point, so its pointer has to be cleared by hand;
// otherwise the test below would still count it as open. Closing the settings window while the
// feedback window is open therefore keeps the regular policy.
void SettingsWindowController::windowWillClose(QWidget* window) {
  if (window && window == window_)
    window_ = nullptr;
  else if (window && window == feedbackWindow_)
    feedbackWindow_ = nullptr;
  if (!window_ && !feedbackWindow_ && !services_.settings.showInDock())
    services_.presence.setActivationPolicy(ActivationPolicy::accessory);
}

}  // namespace corvane
