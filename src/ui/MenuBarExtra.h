#pragma once

#include "platform/EventTapService.h"
#include "platform/MainScheduler.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

class QSystemTrayIcon;
class QWidget;

namespace corvane {

class SettingsStore;
class TrayHosts;

// The application's permanent presence: a tray icon, present while `showInMenuBar` is on and a
// tray host exists, whose activation opens the menu-bar view in a frameless window beside it.
// While the setting is on and no tray host runs, it waits for one (a panel often starts after the
// programs of a session): where the desktop announces tray hosts it looks on each announcement
// only, otherwise once a second at first and then less and less often. Main thread only.
class MenuBarExtra : public QObject {
  Q_OBJECT
 public:
  // Looks for a tray host once a second this often before backing off.
  static constexpr int kQuickTrayHostLooks = 10;
  // How long after a press outside closed the window a click on the tray icon leaves it closed.
  static constexpr double kPressCloseSettles = 0.5;

  struct Services {
    SettingsStore& settings;
    // Runs the wait for a tray host.
    MainScheduler& scheduler;
    // Whether a tray host is running now.
    std::function<bool()> trayAvailable;
    // Builds the window's content (the menu-bar view).
    std::function<QWidget*(QWidget* parent)> makeContent;
    // The tray menu's "Settings…" and "Quit Corvane".
    std::function<void()> openSettings;
    std::function<void()> quit;
    // Announces tray hosts that may have come; none: the wait looks now and then instead.
    TrayHosts* trayHosts = nullptr;
    // Sees presses anywhere, so that a press outside the window closes it even where the window
    // neither has the focus to lose nor sees the press (a Wayland compositor may not focus it,
    // and shows an X11 window no click on a Wayland window).
    EventTapService* eventTaps = nullptr;
    // Where the pointer is, as the desktop knows it; none: Qt's idea of it (on Xwayland, the
    // position the pointer last had over an X11 window).
    std::function<std::optional<QPointF>()> pointerPosition = nullptr;
  };

  explicit MenuBarExtra(Services services, QObject* parent = nullptr);
  ~MenuBarExtra() override;

  // The icon is present (the setting is on and a tray host exists).
  bool isIconPresent() const { return iconPresent_; }
  // Re-reads the setting and the tray host.
  void sync();

  // Shows the window beside the icon, or hides it when it is shown.
  void togglePopup();
  void showPopup();
  // The window, once it has been opened.
  QWidget* popupWindow() const { return window_; }

  // Where a popup of `size` goes for an icon at `icon` (empty when the tray host does not say,
  // then the pointer stands in): below an icon in the upper half of the screen, above one in the
  // lower half, centred on it, kept inside the screen's available area.
  static QPoint popupOrigin(const QRect& icon, QPoint pointer, const QSize& size, const QRect& available);

 signals:
  void iconPresenceChanged(bool present);
  // A message was shown beside the icon.
  void trayMessageShown(const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildIcon();
  // While the window is shown, a press outside it closes it.
  void watchPressesOutside(bool watching);
  void closeFromOutside();
  void tellInTray(const QString& message);
  void waitForTrayHost(bool waiting);
  void lookForTrayHost();
  // Says once, beside the icon, that the settings file could not be read and where it was kept.
  void tellAboutRecoveredSettings();

  Services services_;
  QPointer<QMenu> trayMenu_;
  QSystemTrayIcon* tray_ = nullptr;
  QPointer<QWidget> window_;
  bool iconPresent_ = false;
  uint64_t trayHostWait_ = 0;
  QMetaObject::Connection trayHostNews_;
  int trayHostLooks_ = -1;  // looks so far in the present wait; -1: not waiting
  bool recoveryTold_ = false;
  EventTapService::MonitorId outsidePresses_ = 0;
  // Set for a moment after a press outside closed the window: that press may have been on the
  // tray icon, whose click then asks to toggle the window, and it stays closed.
  MainScheduler::TaskId closedByPress_ = 0;
  MainScheduler::TaskId closeLater_ = 0;
};

}  // namespace corvane
