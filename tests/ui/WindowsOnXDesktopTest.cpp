// Every window the application shows, opened on a real X server with a window manager and a tray
// host at common screen sizes: nothing may stick out of its window, no text may be cut, and every
// close or cancel control must really close what it sits in. The screenshots stay in the build
// folder (tests/window-check/<size>/).
//
// The check runs in a child of this test program, on the X11 platform; the parent starts the
// server and judges the child's result.

#include "app/SnapshotExporter.h"
#include "diagnostics/FeedbackSheetTestSupport.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "support/XSession.h"
#include "plugins/CuratedPlugins.h"
#include "ui/HorizontalScrollStrip.h"
#include "ui/panes/plugins/CommunityHubView.h"
#include "ui/FeedbackSheet.h"
#include "ui/MenuBarExtra.h"
#include "ui/MenuBarFixture.h"
#include "ui/MenuBarSubmenuRow.h"
#include "ui/NativeMenuPresenter.h"
#include "ui/SettingsView.h"
#include "ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>
#include <set>

// How a screen size reads in test names and messages.
inline void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << "x" << size.height();
}

namespace corvane {
namespace {

constexpr char kShotsVariable[] = "CORVANE_WINDOW_CHECK_SHOTS";

// ---------------------------------------------------------------------------------------------
// The parent: one X server per screen size, the check in a child process on it.

class WindowsOnXDesktopTest : public ::testing::TestWithParam<QSize> {};

TEST_P(WindowsOnXDesktopTest, EveryWindowFitsShowsItsTextsAndClosesFromInside) {
  const QSize screen = GetParam();
  QString error;
  auto session = test::XSession::start({screen, true, true}, &error);
  ASSERT_NE(session, nullptr) << error.toStdString();
  const QString shots =
      QDir(QCoreApplication::applicationDirPath())
          .filePath(QStringLiteral("window-check/%1x%2").arg(screen.width()).arg(screen.height()));
  QDir(shots).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(shots));
  QTemporaryDir home;
  QProcessEnvironment env;
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_DATA_HOME", home.filePath("data"));
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("CORVANE_TEST_ENVIRONMENT", "1");
  env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
  env.insert(kShotsVariable, shots);
  QProcess child;
  child.setProcessEnvironment(session->environment(env));
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.setStandardOutputFile(home.filePath("check.log"));
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=WindowCheckOnX11.DISABLED_*", "--gtest_also_run_disabled_tests"});
  ASSERT_TRUE(child.waitForFinished(300000));
  QFile log(home.filePath("check.log"));
  log.open(QIODevice::ReadOnly);
  const QString output = QString::fromUtf8(log.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  EXPECT_FALSE(QDir(shots).entryList({"*.png"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WindowsOnXDesktopTest, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
    [](const ::testing::TestParamInfo<QSize>& info) {
      return QStringLiteral("At%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
    });

// ---------------------------------------------------------------------------------------------
// The child: the windows themselves.

// Lets the main loop run until `condition` holds or `ms` have passed.
bool settle(const std::function<bool()>& condition, int ms = 3000) {
  const QDeadlineTimer deadline(ms);
  while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

QString describe(const QWidget* widget) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
  return QStringLiteral("%1 '%2' \"%3\"")
      .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(60));
}

// A label text in which "&" would stand before a space: a literal ampersand shown as a mnemonic.
bool marksASpace(const QString& text) {
  return QString(text).remove(QStringLiteral("&&")).contains(QStringLiteral("& "));
}

// Whether the widget is on screen with a size.
bool shown(const QWidget* widget) {
  return widget->isVisible() && widget->width() > 0 && widget->height() > 0;
}

// Every fault of the shown widgets inside `top`.
QStringList faultsIn(QWidget* top) {
  QStringList faults;
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    if (!shown(widget) || widget->isWindow()) continue;
    QWidget* parent = widget->parentWidget();
    // Inside its parent; the content of a scroll area may be longer along an axis that scrolls.
    const QRect inParent = widget->geometry();
    const auto* scroller = parent ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    const bool scrolled = scroller && scroller->viewport() == parent;
    // A strip scrolls sideways by the wheel and its buttons, without a bar.
    const bool scrollsAcross = scrolled && (scroller->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff ||
                                            qobject_cast<const HorizontalScrollStrip*>(scroller));
    const bool scrollsDown = scrolled && scroller->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (scrolled) {
      if (!scrollsAcross && inParent.width() > parent->width())
        faults << QStringLiteral("%1 is %2 wide in a view %3 wide that does not scroll across")
                      .arg(describe(widget))
                      .arg(inParent.width())
                      .arg(parent->width());
      if (!scrollsDown && inParent.height() > parent->height())
        faults << QStringLiteral("%1 is %2 high in a view %3 high that does not scroll down")
                      .arg(describe(widget))
                      .arg(inParent.height())
                      .arg(parent->height());
    } else if (parent && !parent->rect().contains(inParent)) {
      faults << QStringLiteral("%1 at (%2,%3 %4x%5) sticks out of %6 (%7x%8)")
                    .arg(describe(widget))
                    .arg(inParent.x())
                    .arg(inParent.y())
                    .arg(inParent.width())
                    .arg(inParent.height())
                    .arg(describe(parent))
                    .arg(parent->width())
                    .arg(parent->height());
    }
    // Text that does not fit is cut or elided.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
      const QSize need =
          label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
      if (label->width() < need.width() || label->height() < need.height() - 1)
        faults << QStringLiteral("%1 is %2x%3 but needs %4x%5")
                      .arg(describe(label))
                      .arg(label->width())
                      .arg(label->height())
                      .arg(need.width())
                      .arg(need.height());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
      const QSize need = button->minimumSizeHint();
      if (button->width() < need.width() || button->height() < need.height())
        faults << QStringLiteral("%1 is %2x%3 but needs %4x%5")
                      .arg(describe(button))
                      .arg(button->width())
                      .arg(button->height())
                      .arg(need.width())
                      .arg(need.height());
      if (marksASpace(button->text()))
        faults << describe(button) + QStringLiteral(" shows its \"&\" as a mnemonic");
    }
  }
  return faults;
}

// The window's own controls that close it.
QList<QAbstractButton*> closeControls(QWidget* window) {
  static const QStringList kNames = {"Close", "Cancel", "Done"};
  QList<QAbstractButton*> controls;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (shown(button) && (kNames.contains(test::shownText(button->text()).trimmed()) ||
                          kNames.contains(button->accessibleName())))
      controls << button;
  return controls;
}

class WindowCheckOnX11 : public test::MenuBarFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "runs on an X server";
    // The real screen's work area, not a scripted one.
    controller.setVisibleFrameSource({});
    shots_ = qEnvironmentVariable(kShotsVariable);
    store.hasCompletedQuickTutorial.set(true);
    feedback.devices = {
        testing::device("mouse", PointingDeviceType::externalMouse, "MX Master 3S for Business")};
    controller.setFeedbackFormBuilder([this](const QString& topic, const QVariant&, QWidget* parent) {
      return new FeedbackSheet(feedback.environment(),
                               fromString<FeedbackTopic>(topic).value_or(FeedbackTopic::general),
                               feedback.devices.front(), parent);
    });
  }

  // Waits until the window is on screen, then records its faults and a screenshot.
  void inspect(QWidget* surface, const QString& name) {
    QWidget* window = surface->window();
    ASSERT_TRUE(settle([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
        << name.toStdString() << " never came on screen";
    settle([] { return false; }, 100);  // layouts and the first paint
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen->geometry().contains(frame))
        << name.toStdString() << ": the window (" << frame.width() << "x" << frame.height()
        << ") is larger than the screen or outside it";
    for (const QString& fault : faultsIn(surface))
      ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
    if (!shots_.isEmpty()) {
      const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
      EXPECT_TRUE(shot.save(QDir(shots_).filePath(
          QStringLiteral("%1-%2.png").arg(++shotNumber_, 2, 10, QChar('0')).arg(name))));
    }
  }

  // Opens the surface once to inspect it, then once per close control, which must close it.
  void checkSurface(const QString& name, const std::function<QWidget*()>& open) {
    QPointer<QWidget> surface = open();
    ASSERT_TRUE(surface) << name.toStdString();
    inspect(surface, name);
    const qsizetype controls = closeControls(surface).size();
    hide(surface);
    for (qsizetype i = 0; i < controls; ++i) {
      surface = open();
      ASSERT_TRUE(surface) << name.toStdString();
      settle([&] { return surface->isVisible(); });
      const QList<QAbstractButton*> found = closeControls(surface);
      ASSERT_EQ(found.size(), controls) << name.toStdString();
      const std::string control = describe(found[i]).toStdString();
      found[i]->click();
      EXPECT_TRUE(settle([&] { return surface.isNull() || !surface->isVisible(); }))
          << name.toStdString() << ": " << control << " does not close it";
      hide(surface);
    }
  }

  static void hide(QWidget* surface) {
    if (!surface) return;
    if (surface->isWindow())
      surface->close();
    else
      surface->hide();
    settle([&] { return !surface->isVisible(); });
  }

  // The windows that a button titled "…" opens in `pane` (how the panes present their sheets and
  // dialogs), each inspected and closed by its own controls, even while it runs its own loop.
  void checkOpenedFrom(QWidget* pane, const QString& name) {
    QList<QPointer<QAbstractButton>> openers;
    for (QAbstractButton* button : pane->findChildren<QAbstractButton*>())
      if (shown(button) && test::shownText(button->text()).trimmed().endsWith(QChar(0x2026)))
        openers << button;
    for (const QPointer<QAbstractButton>& opener : openers) {
      if (!opener || !shown(opener)) continue;
      const QString label =
          name + QStringLiteral("-") + test::shownText(opener->text()).remove(QChar(0x2026)).trimmed();
      std::set<QWidget*> before;
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) before.insert(window);
      bool handled = false;
      const auto probe = [&] {
        if (handled) return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
          if (!window->isVisible() || before.count(window) || qobject_cast<QMenu*>(window) ||
              window->windowType() == Qt::ToolTip)
            continue;
          handled = true;
          inspect(window, label);
          const QList<QAbstractButton*> controls = closeControls(window);
          if (!controls.isEmpty()) controls.front()->click();
          EXPECT_TRUE(settle([&] { return !window->isVisible(); }))
              << label.toStdString() << ": its close control does not close it";
          if (window->isVisible()) window->close();
          return;
        }
      };
      // A dialog that runs its own loop is handled from inside that loop.
      QTimer timer;
      timer.setInterval(20);
      QObject::connect(&timer, &QTimer::timeout, probe);
      timer.start();
      opener->click();
      QCoreApplication::processEvents();
      probe();
      timer.stop();
    }
  }

  QWidget* settingsWindowAt(SettingsTab tab) {
    store.selectedTab.set(tab);
    controller.show(tab);
    return controller.window();
  }

  testing::FeedbackSheetFixture feedback;
  QString shots_;
  int shotNumber_ = 0;
};

TEST_F(WindowCheckOnX11, DISABLED_EveryWindow) {
  // The first-run permission screen.
  engine.permission = false;
  checkSurface("settings-permission", [&] { return settingsWindowAt(SettingsTab::scroll); });
  controller.closeWindows();
  engine.permission = true;

  // The settings window on every tab and every sub-tab, and what their "…" buttons open.
  for (SettingsTab tab : allCases<SettingsTab>()) {
    QWidget* window = settingsWindowAt(tab);
    ASSERT_NE(window, nullptr);
    const QString name = QStringLiteral("settings-%1").arg(toString(tab).toLower());
    if (tab == SettingsTab::smart) {
      for (SmartSubTab sub : allCases<SmartSubTab>()) {
        store.selectedSmartSubTab.set(sub);
        inspect(window, name + QStringLiteral("-") + toString(sub).toLower().remove(' '));
        checkOpenedFrom(controller.settingsView()->currentPane(), name);
      }
    } else if (tab == SettingsTab::settings) {
      for (SettingsSubsection sub : allCases<SettingsSubsection>()) {
        store.selectedSettingsSubsection.set(sub);
        inspect(window, name + QStringLiteral("-") + toString(sub).toLower().remove(' '));
        checkOpenedFrom(controller.settingsView()->currentPane(), name);
      }
    } else {
      inspect(window, name);
      checkOpenedFrom(controller.settingsView()->currentPane(), name);
    }
  }

  // The plugin hub's sheets, as the hub presents them.
  const auto hub = [&]() -> CommunityHubView* {
    settingsWindowAt(SettingsTab::settings);
    store.selectedSettingsSubsection.set(SettingsSubsection::plugins);
    return controller.settingsView()->currentPane()->findChild<CommunityHubView*>();
  };
  checkSurface("plugin-install-sheet", [&]() -> QWidget* {
    CommunityHubView* shown = hub();
    if (!shown) return nullptr;
    shown->setPendingPluginToInstall(CuratedPlugins::all().front());
    return shown->installSheet();
  });
  checkSurface("plugin-export-sheet", [&]() -> QWidget* {
    CommunityHubView* shown = hub();
    if (!shown) return nullptr;
    shown->openExportSheet();
    return shown->exportSheet();
  });
  controller.closeWindows();

  // The settings window's own sheets.
  checkSurface("settings-tutorial", [&] {
    QWidget* window = settingsWindowAt(SettingsTab::scroll);
    controller.settingsView()->setShowTutorialSheet(true);
    return controller.settingsView()->tutorialOverlay() ? controller.settingsView()->tutorialOverlay()
                                                        : window;
  });
  controller.settingsView()->setShowTutorialSheet(false);
  checkSurface("settings-repair-sheet", [&] {
    settingsWindowAt(SettingsTab::scroll);
    controller.settingsView()->setShowRepairSheet(true);
    return static_cast<QWidget*>(controller.settingsView()->repairSheet());
  });
  controller.closeWindows();

  // The feedback window, as the tray's Help menu opens it.
  checkSurface("feedback", [&] {
    controller.showFeedback(QStringLiteral("general"));
    return controller.feedbackWindow();
  });

  // The tray icon's menu, the menu-bar window and its menus.
  MenuBarExtra extra({store,
                      platform.mainScheduler(),
                      [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
                      [this](QWidget* parent) { return new MenuBarView(services(), parent); },
                      {},
                      {}});
  ASSERT_TRUE(extra.isIconPresent()) << "the tray host is running";
  auto* tray = extra.findChild<QSystemTrayIcon*>();
  ASSERT_NE(tray, nullptr);
  checkSurface("tray-menu", [&] {
    tray->contextMenu()->popup(QPoint(100, 100));
    return tray->contextMenu();
  });
  for (QAction* action : tray->contextMenu()->actions())
    EXPECT_FALSE(marksASpace(action->text())) << action->text().toStdString();
  checkSurface("menu-bar-window", [&] {
    extra.showPopup();
    return extra.popupWindow();
  });
  for (const QString& title : {QStringLiteral("Help"), QStringLiteral("Open")}) {
    checkSurface(QStringLiteral("menu-bar-") + title.toLower(), [&]() -> QWidget* {
      extra.showPopup();
      for (MenuBarSubmenuRow* row : extra.popupWindow()->findChildren<MenuBarSubmenuRow*>())
        if (row->title() == title) row->click();
      QMenu* menu = NativeMenuPresenter::shared().lastShownMenu();
      if (menu) {
        for (QAction* action : menu->actions())
          EXPECT_FALSE(marksASpace(action->text()))
              << title.toStdString() << ": " << action->text().toStdString();
      }
      return menu;
    });
  }
  extra.popupWindow()->hide();

  // The drop shelf with two items.
  DropShelfStore shelf(platform.clock(), platform.mainScheduler(), nullptr);
  shelf.setItems(SnapshotExporter::sampleShelfItems(QDateTime::currentDateTime()));
  DropShelfPanel panel(platform, shelf);
  checkSurface("drop-shelf", [&] {
    panel.show(std::nullopt);
    platform.advance(1.0);  // the simulated main queue and the fade-in
    // Placed on the simulated desktop's display; here it goes where this screen can show it.
    panel.move(panel.screen()->availableGeometry().center() - panel.rect().center());
    panel.setWindowOpacity(1);
    return &panel;
  });
}

}  // namespace
}  // namespace corvane
