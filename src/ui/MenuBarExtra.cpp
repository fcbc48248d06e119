#include "ui/MenuBarExtra.h"

#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/MainScheduler.h"
#include "platform/TrayHosts.h"
#include "platform/WindowSystem.h"
#include "ui/MenuBarView.h"
#include "ui/NativeMenuPresenter.h"
#include "ui/SettingsRecoveryNotice.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// The frameless window under the tray icon, which the settings window controller orders out
// before its own windows come forward.
class MenuBarExtraWindow : public QWidget {
 public:
  MenuBarExtraWindow() : QWidget(nullptr, windowFlagsForPlatform()) {
    setObjectName(QStringLiteral("menuBarExtraWindow"));
    // The status-bar level, at which the settings window controller orders it out.
    setProperty("corvaneWindowLevel", 25);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const bool dark = SmoothTheme::isDark(palette());
    p.fillPath(shape, palette().color(QPalette::Window));
    p.fillPath(shape, SmoothTheme::ultraThinMaterial(dark));
    QColor edge = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    edge.setAlphaF(dark ? 0.18f : 0.12f);
    p.setPen(QPen(edge, 1));
    p.drawPath(shape);
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // Outside the X11 popup model the window goes away when it loses the focus, unless one of
    // its own menus took it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() &&
        windowType() != Qt::Popup && !NativeMenuPresenter::shared().lastShownMenu())
      hide();
  }

 private:
  static Qt::WindowFlags windowFlagsForPlatform() {
    // A popup closes on any click outside, as a menu-bar window should; Wayland refuses popups
    // without a parent window, and on Xwayland a popup never learns of a click in a Wayland
    // window, so there it is a frameless tool window.
    if (WindowSystem::isWayland() || WindowSystem::onXwayland())
      return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return Qt::Popup | Qt::FramelessWindowHint;
  }
};

}  // namespace

MenuBarExtra::MenuBarExtra(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  services_.settings.observe(SettingKey::showInMenuBar, this, [this] { sync(); });
  sync();
}

MenuBarExtra::~MenuBarExtra() {
  waitForTrayHost(false);
  if (closedByPress_ != 0) services_.scheduler.cancel(closedByPress_);
  if (closeLater_ != 0) services_.scheduler.cancel(closeLater_);
  watchPressesOutside(false);
  // The tray icon goes first: on X11 it hides a window of its own as it goes, which must still
  // exist then.
  delete tray_;
  tray_ = nullptr;
  delete window_;
  delete trayMenu_;
}

void MenuBarExtra::buildIcon() {
  tray_ = new QSystemTrayIcon(SymbolIcons::icon(QStringLiteral("computermouse.fill"), SmoothTheme::accent()),
                              this);
  tray_->setToolTip(QStringLiteral("Corvane"));
  trayMenu_ = new QMenu;
  NativeMenuPresenter& presenter = NativeMenuPresenter::shared();
  presenter.createItem(trayMenu_, QStringLiteral("Open Corvane Menu"), QStringLiteral("computermouse.fill"),
                       {}, [this] { showPopup(); });
  presenter.createItem(trayMenu_, QStringLiteral("Settings…"), QStringLiteral("gearshape.fill"), {}, [this] {
    if (services_.openSettings) services_.openSettings();
  });
  trayMenu_->addSeparator();
  presenter.createItem(trayMenu_, QStringLiteral("Quit Corvane"), QStringLiteral("power"), {}, [this] {
    if (services_.quit) services_.quit();
  });
  tray_->setContextMenu(trayMenu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) togglePopup();
  });
}

void MenuBarExtra::tellAboutRecoveredSettings() {
  // Once: the settings window keeps the notice until it is dismissed.
  const QString kept = services_.settings.userDefaults().recoveredFile();
  if (recoveryTold_ || kept.isEmpty()) return;
  recoveryTold_ = true;
  const QString message = SettingsRecoveryNotice::message(kept);
  tray_->showMessage(SettingsRecoveryNotice::title(), message, QSystemTrayIcon::Warning, 20000);
  emit trayMessageShown(message);
}

void MenuBarExtra::tellInTray(const QString& message) {
  if (tray_) tray_->showMessage(QStringLiteral("Corvane"), message, QSystemTrayIcon::Warning, 10000);
  emit trayMessageShown(message);
}

void MenuBarExtra::sync() {
  const bool wanted = services_.settings.showInMenuBar();
  const bool present = wanted && services_.trayAvailable && services_.trayAvailable();
  waitForTrayHost(wanted && !present);
  if (present && !tray_) buildIcon();
  if (tray_) tray_->setVisible(present);
  if (!present && window_) window_->hide();
  if (present) tellAboutRecoveredSettings();
  if (present == iconPresent_) return;
  iconPresent_ = present;
  emit iconPresenceChanged(present);
}

void MenuBarExtra::waitForTrayHost(bool waiting) {
  if (!waiting) {
    if (trayHostWait_) services_.scheduler.cancel(trayHostWait_);
    trayHostWait_ = 0;
    trayHostLooks_ = -1;
    disconnect(trayHostNews_);
    return;
  }
  if (services_.trayHosts && services_.trayHosts->isWatching()) {
    // Announced hosts need no looking: an idle program waits without waking.
    if (!trayHostNews_)
      trayHostNews_ = connect(services_.trayHosts, &TrayHosts::hostsMayHaveChanged, this, [this] { sync(); });
    return;
  }
  if (trayHostLooks_ < 0) trayHostLooks_ = 0;  // a new wait starts quick again
  if (!trayHostWait_) lookForTrayHost();
}

void MenuBarExtra::lookForTrayHost() {
  // A host starting with the session is found within a second; one that never comes (a desktop
  // without a tray) is asked about less and less often, at last once a minute, so an idle
  // program does not wake every second for it.
  const double delay = trayHostLooks_ < kQuickTrayHostLooks
                           ? 1.0
                           : std::min(60.0, std::pow(2.0, double(trayHostLooks_ - kQuickTrayHostLooks + 1)));
  ++trayHostLooks_;
  trayHostWait_ = services_.scheduler.postAfter(
      delay,
      [this] {
        trayHostWait_ = 0;
        sync();  // starts the next look while still waiting
      },
      this);
}

void MenuBarExtra::togglePopup() {
  if (closedByPress_ != 0) return;
  if (window_ && window_->isVisible())
    window_->hide();
  else
    showPopup();
}

void MenuBarExtra::showPopup() {
  if (!window_) {
    window_ = new MenuBarExtraWindow;
    QWidget* content = services_.makeContent ? services_.makeContent(window_) : nullptr;
    if (content) window_->layout()->addWidget(content);
    if (auto* view = qobject_cast<MenuBarView*>(content))
      connect(view, &MenuBarView::webPageNotOpened, this, &MenuBarExtra::tellInTray);
    window_->adjustSize();
  }
  const QRect icon = tray_ ? tray_->geometry() : QRect();
  std::optional<QPointF> known = services_.pointerPosition ? services_.pointerPosition() : std::nullopt;
  const QPoint pointer = known ? known->toPoint() : QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(icon.isEmpty() ? pointer : icon.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
  window_->move(popupOrigin(icon, pointer, window_->size(), available));
  // One the window manager minimized last time opens as a window again.
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->activateWindow();
  watchPressesOutside(true);
}

void MenuBarExtra::watchPressesOutside(bool watching) {
  if (!services_.eventTaps || watching == (outsidePresses_ != 0)) return;
  if (!watching) {
    services_.eventTaps->removeGlobalMonitor(outsidePresses_);
    outsidePresses_ = 0;
    return;
  }
  window_->installEventFilter(this);
  constexpr uint64_t presses = eventMaskBit(EventType::leftMouseDown) | eventMaskBit(EventType::rightMouseDown) |
                               eventMaskBit(EventType::otherMouseDown);
  QPointer<MenuBarExtra> self(this);
  outsidePresses_ = services_.eventTaps->addGlobalMonitor(presses, [self](const InputEvent& event) {
    if (!self || !self->window_ || !self->window_->isVisible()) return;
    if (self->window_->frameGeometry().contains(event.location().toPoint())) return;
    // A menu of its own is open beside it: the press is that menu's, which closes itself.
    if (const QMenu* menu = NativeMenuPresenter::shared().lastShownMenu(); menu && menu->isVisible()) return;
    self->closeFromOutside();
  });
}

void MenuBarExtra::closeFromOutside() {
  window_->hide();
  if (closedByPress_ != 0) services_.scheduler.cancel(closedByPress_);
  closedByPress_ = services_.scheduler.postAfter(
      kPressCloseSettles, [this] { closedByPress_ = 0; }, this);
}

bool MenuBarExtra::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Hide) return QObject::eventFilter(watched, event);
  if (!window_->isVisible()) {
    watchPressesOutside(false);
  } else if (closeLater_ == 0) {
    // Taken off the screen while open: KWin minimizes the tool windows of an application that is
    // not active, as when a press outside made another one active. It closes as on that press
    // (which may not have reached the watch yet), once the window system is done with it.
    closeLater_ = services_.scheduler.post(
        [this] {
          closeLater_ = 0;
          if (window_ && window_->isVisible()) closeFromOutside();
        },
        this);
  }
  return QObject::eventFilter(watched, event);
}

QPoint MenuBarExtra::popupOrigin(const QRect& icon, QPoint pointer, const QSize& size,
                                 const QRect& available) {
  const QRect anchor = icon.isEmpty() ? QRect(pointer, QSize(1, 1)) : icon;
  constexpr int kGap = 4;
  int x = anchor.center().x() - size.width() / 2;
  int y = anchor.center().y() < available.center().y() ? anchor.bottom() + 1 + kGap
                                                       : anchor.top() - kGap - size.height();
  x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
  y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
  return {x, y};
}

}  // namespace corvane
