// Every window the application shows, opened on a real X server with a window manager and a tray
// host at common screen sizes, in the light and the dark appearance, holding long application names
// and one-item lists: nothing may stick out of its window, no content may be wider than the window
// it scrolls in, no text may be cut, no two painted labels may overlap, no chip may vanish into
// what lies behind it, and every close or cancel control must really close what it sits in. The
// screenshots stay in the build folder (tests/window-check/<size>-<appearance>/).
//
// The check runs in a child of this test program, on the X11 platform; the parent starts the
// server and judges the child's result.

#include "app/SnapshotExporter.h"
#include "diagnostics/FeedbackSheetTestSupport.h"
#include "model/AppException.h"
#include "model/FunctionKeyMapping.h"
#include "model/SystemAction.h"
#include "platform/sim/SimHidDevices.h"
#include "plugins/CuratedPlugins.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "support/XSession.h"
#include "ui/FeedbackSheet.h"
#include "ui/HorizontalScrollStrip.h"
#include "ui/MenuBarExtra.h"
#include "ui/MenuBarFixture.h"
#include "ui/MenuBarSubmenuRow.h"
#include "ui/NativeMenuPresenter.h"
#include "ui/PaintedParts.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SettingsView.h"
#include "ui/UiTestSupport.h"
#include "ui/onboarding/QuickTutorialView.h"
#include "ui/panes/exceptions/ExceptionInspector.h"
#include "ui/panes/exceptions/ExceptionsView.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/plugins/CommunityHubView.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <tuple>

// How a screen size reads in test names and messages.
inline void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << "x" << size.height();
}

namespace corvane {
namespace {

constexpr char kShotsVariable[] = "CORVANE_WINDOW_CHECK_SHOTS";
constexpr char kAppearanceVariable[] = "CORVANE_WINDOW_CHECK_APPEARANCE";

// ---------------------------------------------------------------------------------------------
// The parent: one X server per screen size and appearance, the check in a child process on it.

class WindowsOnXDesktopTest : public ::testing::TestWithParam<std::tuple<QSize, bool>> {};

TEST_P(WindowsOnXDesktopTest, EveryWindowFitsShowsItsTextsAndClosesFromInside) {
  const auto [screen, dark] = GetParam();
  QString error;
  auto session = test::XSession::start({screen, true, true}, &error);
  ASSERT_NE(session, nullptr) << error.toStdString();
  const QString shots = QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("window-check/%1x%2-%3")
                                          .arg(screen.width())
                                          .arg(screen.height())
                                          .arg(dark ? "dark" : "light"));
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
  env.insert(kAppearanceVariable, dark ? "dark" : "light");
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

INSTANTIATE_TEST_SUITE_P(Screens, WindowsOnXDesktopTest,
                         ::testing::Combine(::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<QSize, bool>>& info) {
                           const QSize size = std::get<0>(info.param);
                           return QStringLiteral("At%1x%2%3")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(std::get<1>(info.param) ? "Dark" : "Light")
                               .toStdString();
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

QString rectText(const QRectF& rect) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The WCAG relative luminance of an opaque colour.
double luminance(const QColor& color) {
  const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of a few pixels of `image` around `at` (logical pixels), where a chip's plate
// shows between its edge and its content.
QColor sampled(const QImage& image, QPointF at) {
  const qreal ratio = image.devicePixelRatio();
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int dy = -2; dy <= 2; ++dy) {
    const QPoint pixel(int(at.x() * ratio), int((at.y() + dy) * ratio));
    if (!image.rect().contains(pixel)) continue;
    const QColor c = image.pixelColor(pixel);
    r += c.redF(), g += c.greenF(), b += c.blueF(), ++n;
  }
  return n ? QColor::fromRgbF(float(r / n), float(g / n), float(b / n)) : QColor();
}

// Where `widget` can be drawn whole: the window while it shows there in full, else the content of
// the innermost scroll area it lies in (drawn on the window colour, as the pane stands on it).
QWidget* canvasFor(QWidget* widget) {
  QWidget* window = widget->window();
  if (widget->visibleRegion().boundingRect().contains(widget->rect())) return window;
  for (QWidget* w = widget; w && w != window; w = w->parentWidget()) {
    QWidget* holder = w->parentWidget();
    const auto* scroller = holder ? qobject_cast<QAbstractScrollArea*>(holder->parentWidget()) : nullptr;
    if (scroller && scroller->viewport() == holder) return w;
  }
  return window;
}

// The chips (painted plates that make a widget) inside `top` whose fill cannot be told from what
// lies behind it: under 1.1:1 between the plate and the same spot with the chip left out.
QStringList faintChipsIn(QWidget* top) {
  QStringList faults;
  for (QWidget* widget : top->findChildren<QWidget*>()) {
    const auto* painted = dynamic_cast<const PaintedParts*>(widget);
    if (!painted || !shown(widget) || widget->graphicsEffect()) continue;
    QWidget* canvas = canvasFor(widget);
    const QRect area(widget->mapTo(canvas, QPoint(0, 0)), widget->size());
    for (const QRectF& chip : painted->paintedChips()) {
      if (chip.width() < 8 || chip.height() < 8) continue;
      // Three points in from the left edge, at mid height: past the outline, before the content.
      const QPointF at = chip.topLeft() + QPointF(3, chip.height() / 2);
      const QColor with = sampled(canvas->grab(area).toImage(), at);
      auto* hidden = new QGraphicsOpacityEffect(widget);
      hidden->setOpacity(0);
      widget->setGraphicsEffect(hidden);
      const QColor without = sampled(canvas->grab(area).toImage(), at);
      widget->setGraphicsEffect(nullptr);
      if (with.isValid() && without.isValid() && contrast(with, without) < 1.1)
        faults << QStringLiteral("%1 has a chip %2 whose fill %3 is %4:1 against %5 behind it")
                      .arg(describe(widget), rectText(chip), with.name())
                      .arg(contrast(with, without), 0, 'f', 3)
                      .arg(without.name());
    }
  }
  return faults;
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
    // Only a strip made to scroll sideways may hold content wider than itself (a strip scrolls by
    // the wheel and its buttons, without a bar); a pane that scrolls down must fit its window across.
    const bool scrollsAcross =
        scrolled && (qobject_cast<const HorizontalScrollStrip*>(scroller) ||
                     (scroller->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                      scroller->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff));
    const bool scrollsDown = scrolled && scroller->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (scrolled) {
      if (!scrollsAcross && inParent.width() > parent->width())
        faults << QStringLiteral("%1 is %2 wide in a view %3 wide that is not made to scroll across")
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
    // Texts a view paints itself: inside the view, and clear of each other.
    if (const auto* painted = dynamic_cast<const PaintedParts*>(widget)) {
      const QList<QRectF> labels = painted->paintedLabels();
      const QRectF inside = QRectF(widget->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
      for (qsizetype i = 0; i < labels.size(); ++i) {
        if (!inside.contains(labels[i]))
          faults << QStringLiteral("%1 paints a label at %2 outside itself")
                        .arg(describe(widget), rectText(labels[i]));
        for (qsizetype j = i + 1; j < labels.size(); ++j)
          if (const QRectF both = labels[i].intersected(labels[j]); both.width() > 0.5 && both.height() > 0.5)
            faults << QStringLiteral("%1 paints labels %2 and %3 over each other")
                          .arg(describe(widget), rectText(labels[i]), rectText(labels[j]));
      }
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
    dark_ = qEnvironmentVariable(kAppearanceVariable) == QLatin1String("dark");
    if (dark_) QApplication::setPalette(test::darkPalette(QApplication::palette()));
    store.hasCompletedQuickTutorial.set(true);
    fillWithLongNamesAndSingleItems();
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
    // Whatever still moves (an entrance that eases in on a busy machine) comes to rest first.
    const auto geometries = [window] {
      QList<QRect> all;
      for (const QWidget* each : window->findChildren<QWidget*>()) all << each->geometry();
      return all;
    };
    QList<QRect> before = geometries();
    for (QDeadlineTimer rest(3000); !rest.hasExpired();) {
      settle([] { return false; }, 60);
      QList<QRect> now = geometries();
      if (now == before) break;
      before = std::move(now);
    }
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen->geometry().contains(frame))
        << name.toStdString() << ": the window (" << frame.width() << "x" << frame.height()
        << ") is larger than the screen or outside it";
    for (const QString& fault : faultsIn(surface))
      ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
    // On a dark window the white washes always show; on a light one they vanished.
    if (!dark_)
      for (const QString& fault : faintChipsIn(surface))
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

  // Names as long as real ones get (60 characters and more) in lists of one: one exception with one
  // override of each kind, one running application, one mouse, one shelf item.
  void fillWithLongNamesAndSingleItems() {
    const QString longName =
        QStringLiteral("GNU Image Manipulation Program (Development Snapshot, Flatpak Beta)");
    const QString longId = QStringLiteral("org.gimp.GIMP.Development.Snapshot.Flatpak.Beta.Channel.Nightly");
    AppException exception;
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = longId;
    exception.appName = longName;
    exception.scrollSpeed = 1.5;
    exception.buttonMappings = std::map<QString, ButtonAction>{
        {QStringLiteral("3-click-0"), ButtonAction::systemAction(SystemAction::showDesktop)}};
    FunctionKeyMapping key;
    key.id = QUuid::createUuid();
    key.functionKey = 5;
    key.action = ButtonAction::systemAction(SystemAction::missionControl);
    exception.functionKeyMappings = std::vector<FunctionKeyMapping>{key};
    store.exceptions.set({exception});
    exceptionId_ = exception.id;
    RunningApplication gimp;
    gimp.pid = 4242;
    gimp.bundleIdentifier = longId;
    gimp.localizedName = longName;
    gimp.executablePath = QStringLiteral("/usr/bin/gimp");
    platform.simWorkspace().launch(gimp);
    HidDeviceInfo mouse;
    mouse.key = QStringLiteral("long-mouse");
    mouse.vendorId = 0x046D;
    mouse.productId = 0xB034;
    mouse.transport = QStringLiteral("Bluetooth");
    mouse.product = QStringLiteral("MX Master 3S for Business Wireless Performance Mouse (Graphite Edition)");
    mouse.manufacturer = QStringLiteral("Logitech International S.A.");
    platform.simHidDevices().plug(mouse);
  }

  QWidget* settingsWindowAt(SettingsTab tab) {
    store.selectedTab.set(tab);
    controller.show(tab);
    return controller.window();
  }

  testing::FeedbackSheetFixture feedback;
  QString shots_;
  bool dark_ = false;
  QUuid exceptionId_;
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
      // The scroll studio's chips and modifier badges, further down the tab.
      if (tab == SettingsTab::scroll) {
        auto* pane = qobject_cast<QScrollArea*>(controller.settingsView()->currentPane());
        if (auto* badge = pane ? pane->findChild<KeyBadge*>() : nullptr) {
          pane->ensureWidgetVisible(badge, 0, 120);
          inspect(window, name + QStringLiteral("-studio"));
          pane->verticalScrollBar()->setValue(0);
        }
      }
    }
    // The selected exception's inspector below the list, on each of its tabs.
    QWidget* pane = controller.settingsView()->currentPane();
    auto* exceptions = qobject_cast<ExceptionsView*>(pane);
    if (!exceptions) exceptions = pane->findChild<ExceptionsView*>();
    if (exceptions) {
      exceptions->select(exceptionId_);
      ASSERT_NE(exceptions->inspector(), nullptr);
      for (InspectorTab each : allCases<InspectorTab>()) {
        exceptions->inspector()->selectTab(each);
        inspect(window, name + QStringLiteral("-inspector-") + toString(each).toLower().remove(' '));
      }
      exceptions->closeInspector();
    }
  }

  // The plugin hub's sheets, as the hub presents them.
  const auto hub = [&]() -> CommunityHubView* {
    settingsWindowAt(SettingsTab::settings);
    store.selectedSettingsSubsection.set(SettingsSubsection::plugins);
    return controller.settingsView()->currentPane()->findChild<CommunityHubView*>();
  };
  // Every plugin's, so each ring of slices is drawn once.
  const std::vector<CorvPlugin> plugins = CuratedPlugins::all();
  for (const CorvPlugin& plugin : plugins) {
    const bool ring = plugin.contents.radialMenu && !plugin.contents.radialMenu->empty();
    if (!ring && plugin.id != plugins.front().id) continue;
    checkSurface(QStringLiteral("plugin-install-sheet-") + plugin.name.left(24).remove(' '),
                 [&]() -> QWidget* {
                   CommunityHubView* shown = hub();
                   if (!shown) return nullptr;
                   shown->setPendingPluginToInstall(plugin);
                   return shown->installSheet();
                 });
  }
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
  // Each later page of the tutorial.
  {
    QWidget* window = settingsWindowAt(SettingsTab::scroll);
    controller.settingsView()->setShowTutorialSheet(true);
    QWidget* overlay = controller.settingsView()->tutorialOverlay();
    auto* tutorial = overlay ? overlay->findChild<QuickTutorialView*>() : nullptr;
    ASSERT_NE(tutorial, nullptr);
    for (int page = 1; page < QuickTutorialView::kPageCount; ++page) {
      tutorial->jumpTo(page);
      inspect(overlay ? overlay : window, QStringLiteral("settings-tutorial-page%1").arg(page + 1));
    }
    controller.settingsView()->setShowTutorialSheet(false);
  }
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

  // The drop shelf with one item.
  DropShelfStore shelf(platform.clock(), platform.mainScheduler(), nullptr);
  shelf.setItems(SnapshotExporter::sampleShelfItems(QDateTime::currentDateTime()).mid(0, 1));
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
