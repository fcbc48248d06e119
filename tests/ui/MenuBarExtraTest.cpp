#include "ui/MenuBarExtra.h"
#include "ui/NativeMenuPresenter.h"
#include "platform/TrayHosts.h"
#include "ui/SettingsFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QSystemTrayIcon>

namespace corvane {
namespace {

class MenuBarExtraTest : public test::SettingsFixture {
 protected:
  MenuBarExtra::Services services() {
    return {store,
            platform.mainScheduler(),
            [this] { return trayHost; },
            [this](QWidget* parent) {
              ++contentBuilt;
              return new QLabel(QStringLiteral("menu"), parent);
            },
            {},
            {}};
  }
  bool trayHost = true;
  int contentBuilt = 0;
};

TEST_F(MenuBarExtraTest, IconIsPresentOnlyWithTheSettingAndATrayHost) {
  MenuBarExtra extra(services());
  EXPECT_TRUE(extra.isIconPresent());
  store.showInMenuBar.set(false);
  EXPECT_FALSE(extra.isIconPresent());
  store.showInMenuBar.set(true);
  EXPECT_TRUE(extra.isIconPresent());
  trayHost = false;
  extra.sync();
  EXPECT_FALSE(extra.isIconPresent());
}

TEST_F(MenuBarExtraTest, ATrayHostThatComesLaterGetsTheIconWithinASecond) {
  trayHost = false;
  MenuBarExtra::Services counted = services();
  int asked = 0;
  counted.trayAvailable = [&] {
    ++asked;
    return trayHost;
  };
  MenuBarExtra extra(counted);
  platform.advance(5.0);
  EXPECT_FALSE(extra.isIconPresent());
  EXPECT_LE(asked, 6) << "no faster than once a second";
  trayHost = true;
  platform.advance(1.0);
  EXPECT_TRUE(extra.isIconPresent());

  // Present, or switched off, it stops looking.
  trayHost = false;
  platform.advance(3.0);
  EXPECT_TRUE(extra.isIconPresent()) << "a host that goes away is the tray icon's own business";
  store.showInMenuBar.set(false);
  trayHost = true;
  platform.advance(3.0);
  EXPECT_FALSE(extra.isIconPresent());
}

TEST_F(MenuBarExtraTest, WithoutATrayHostItAsksLessAndLessOftenDownToOnceAMinute) {
  trayHost = false;
  MenuBarExtra::Services counted = services();
  int asked = 0;
  counted.trayAvailable = [&] {
    ++asked;
    return trayHost;
  };
  MenuBarExtra extra(counted);
  platform.advance(MenuBarExtra::kQuickTrayHostLooks);
  const int quick = asked;
  EXPECT_LE(quick, MenuBarExtra::kQuickTrayHostLooks + 1);
  platform.advance(600);
  EXPECT_LE(asked - quick, 16) << "an idle program without a tray does not wake every second for one";
  EXPECT_GE(asked - quick, 10);
  // A host that comes at last is still found, within a minute.
  trayHost = true;
  platform.advance(60);
  EXPECT_TRUE(extra.isIconPresent());
  // Switched off and on again, a new wait is quick again.
  store.showInMenuBar.set(false);
  trayHost = false;
  store.showInMenuBar.set(true);
  platform.advance(2);
  trayHost = true;
  platform.advance(1);
  EXPECT_TRUE(extra.isIconPresent());
}

TEST_F(MenuBarExtraTest, WhereHostsAreAnnouncedItWaitsWithoutLookingAndShowsTheIconOnTheNews) {
  struct AnnouncedHosts : TrayHosts {
    bool isWatching() const override { return true; }
    bool isHostRunning() override { return false; }
  } hosts;
  trayHost = false;
  MenuBarExtra::Services announced = services();
  announced.trayHosts = &hosts;
  int asked = 0;
  announced.trayAvailable = [&] {
    ++asked;
    return trayHost;
  };
  MenuBarExtra extra(announced);
  const int atStart = asked;
  platform.advance(600);
  EXPECT_EQ(asked, atStart) << "an idle program does not wake to look for a tray";
  emit hosts.hostsMayHaveChanged();  // a watcher came, but no host yet
  EXPECT_FALSE(extra.isIconPresent());
  trayHost = true;
  emit hosts.hostsMayHaveChanged();
  EXPECT_TRUE(extra.isIconPresent());
  // Present, it no longer listens; switched off and on again, it waits for the news once more.
  const int present = asked;
  emit hosts.hostsMayHaveChanged();
  EXPECT_EQ(asked, present);
  store.showInMenuBar.set(false);
  trayHost = false;
  store.showInMenuBar.set(true);
  const int waiting = asked;
  platform.advance(600);
  EXPECT_EQ(asked, waiting);
  trayHost = true;
  emit hosts.hostsMayHaveChanged();
  EXPECT_TRUE(extra.isIconPresent());
}

TEST_F(MenuBarExtraTest, PopupTogglesAndIsOrderedOutBeforeTheSettingsWindow) {
  MenuBarExtra extra(services());
  extra.togglePopup();
  ASSERT_NE(extra.popupWindow(), nullptr);
  EXPECT_TRUE(extra.popupWindow()->isVisible());
  extra.togglePopup();
  EXPECT_FALSE(extra.popupWindow()->isVisible());
  extra.showPopup();
  EXPECT_EQ(contentBuilt, 1) << "the content is built once";
  controller.show();
  EXPECT_FALSE(extra.popupWindow()->isVisible());
  // Turning the icon off hides its window too.
  extra.showPopup();
  store.showInMenuBar.set(false);
  EXPECT_FALSE(extra.popupWindow()->isVisible());
}

TEST_F(MenuBarExtraTest, TheTrayIconGoesBeforeTheWindowAndMenuItCouldStillReach) {
  // On X11 the tray icon hides a window of its own as it is destroyed; nothing it may reach may
  // be gone before it.
  auto* extra = new MenuBarExtra(services());
  extra->showPopup();
  auto* tray = extra->findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  ASSERT_NE(tray->contextMenu(), nullptr);
  QStringList order;
  QObject::connect(tray, &QObject::destroyed, [&] { order << "tray"; });
  QObject::connect(tray->contextMenu(), &QObject::destroyed, [&] { order << "menu"; });
  QObject::connect(extra->popupWindow(), &QObject::destroyed, [&] { order << "window"; });
  delete extra;
  ASSERT_EQ(order.size(), 3);
  EXPECT_EQ(order.first(), "tray");
}

TEST(MenuBarExtraPlacementTest, BesideTheIconInsideTheScreen) {
  const QRect screen(0, 0, 1920, 1080);
  const QSize popup(280, 500);
  struct Case {
    QRect icon;
    QPoint pointer;
    QPoint origin;
  } cases[] = {
      {QRect(1000, 0, 24, 24), {}, QPoint(871, 28)},      // top panel: below, centred
      {QRect(1000, 1056, 24, 24), {}, QPoint(871, 552)},  // bottom panel: above
      {QRect(1900, 0, 20, 24), {}, QPoint(1640, 28)},     // kept inside on the right
      {QRect(), QPoint(10, 1070), QPoint(0, 566)},        // no icon geometry: the pointer
  };
  for (const Case& c : cases)
    EXPECT_EQ(MenuBarExtra::popupOrigin(c.icon, c.pointer, popup, screen), c.origin) << c.icon.x();
}

// A press outside the window closes it, however the window system handles its focus (a Wayland
// compositor may never focus it); a press inside leaves it, and a hidden window stops watching.
// The window manager taking it off the screen closes it too.
TEST_F(MenuBarExtraTest, APressOutsideTheWindowClosesIt) {
  MenuBarExtra::Services watching = services();
  watching.eventTaps = &platform.simEventTaps();
  MenuBarExtra extra(watching);
  extra.showPopup();
  QWidget* window = extra.popupWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 1);
  // Closed, it stops watching; the tray icon's click right after (the press was on it) leaves it
  // closed, and a click once that has settled opens it again.
  auto closedUntilTheNextClick = [&] {
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(platform.simEventTaps().monitorCount(), 0);
    extra.togglePopup();
    EXPECT_FALSE(window->isVisible());
    platform.advance(MenuBarExtra::kPressCloseSettles);
  };

  platform.simEventTaps().deliver(InputEvent(EventType::leftMouseDown, window->frameGeometry().center()));
  EXPECT_TRUE(window->isVisible());
  const QPoint outside = window->frameGeometry().bottomRight() + QPoint(40, 40);
  for (const EventType press : {EventType::rightMouseDown, EventType::leftMouseDown}) {
    extra.showPopup();
    ASSERT_TRUE(window->isVisible());
    platform.simEventTaps().deliver(InputEvent(press, outside));
    closedUntilTheNextClick();
  }
  extra.togglePopup();
  EXPECT_TRUE(window->isVisible());

  // A menu of its own beside it takes the press as its own.
  auto* menu = new QMenu;
  menu->addAction(QStringLiteral("Help"));
  ASSERT_TRUE(NativeMenuPresenter::shared().show(menu, window));
  ASSERT_TRUE(menu->isVisible());
  platform.simEventTaps().deliver(InputEvent(EventType::leftMouseDown, menu->geometry().center()));
  EXPECT_TRUE(window->isVisible());
  menu->hide();
  platform.simEventTaps().deliver(InputEvent(EventType::leftMouseDown, outside));
  EXPECT_FALSE(window->isVisible());

  // Minimized by the window manager while open (KWin minimizes the tool windows of an application
  // that is not active, as after a press elsewhere that the watch may hear of later): it closes as
  // on a press outside, and opens as a window again.
  platform.advance(MenuBarExtra::kPressCloseSettles);
  extra.showPopup();
  ASSERT_TRUE(window->isVisible());
  window->setWindowState(Qt::WindowMinimized);
  platform.runDue();
  closedUntilTheNextClick();
  extra.togglePopup();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 1);
}

// Without the tray icon's place, the window opens at the pointer where the desktop has it, not
// where Qt last saw it.
TEST_F(MenuBarExtraTest, WithoutTheIconsPlaceItOpensAtThePointerTheDesktopKnows) {
  MenuBarExtra::Services told = services();
  told.pointerPosition = [] { return std::optional<QPointF>(QPointF(300, 200)); };
  store.showInMenuBar.set(false);  // no icon, so no place of it
  MenuBarExtra extra(told);
  extra.showPopup();
  QWidget* window = extra.popupWindow();
  ASSERT_NE(window, nullptr);
  const QScreen* screen = QGuiApplication::screenAt(QPoint(300, 200));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(window->pos(),
            MenuBarExtra::popupOrigin(QRect(), QPoint(300, 200), window->size(), screen->availableGeometry()));
}

}  // namespace
}  // namespace corvane
