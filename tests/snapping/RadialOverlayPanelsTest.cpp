#include "snapping/RadialMenuPanel.h"
#include "snapping/WindowRadialDialPanel.h"

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/RadialMenuManager.h"
#include "snapping/GestureTrailOverlayView.h"
#include "snapping/RadialMenuOverlayView.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowRadialDialManager.h"
#include "snapping/WindowRadialDialView.h"
#include "snapping/WindowSnapManager.h"
#include "ui/OverlayPanel.h"
#include "support/RunningApplications.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace corvane;
using T = WindowSnapTarget;

namespace {

RadialMenuItem slice(uint16_t keyCode, QString symbol, QString label) {
  RadialMenuItem item;
  item.id = QUuid::createUuid();
  item.label = std::move(label);
  item.systemImage = std::move(symbol);
  item.action = ButtonAction::keyboardShortcut(KeyShortcut{keyCode, 0, QStringLiteral("k")});
  return item;
}

// Two displays side by side, the second taller and reaching higher than the primary
// (global space, y down), with an editor window on the primary.
class RadialOverlayPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.simDisplays().setDisplays({SimDisplays::make(1, {0, 0, 1440, 900}, 25, 0),
                                        SimDisplays::make(2, {1440, -200, 1920, 1200}, 25, 0)});
    platform.desktop().addApplication(testapps::runningApplication(1, "com.corvane.Corvane"));
    platform.desktop().addApplication(testapps::runningApplication(100, "org.example.editor"));
    editor = platform.desktop().addWindow(100, {100, 100, 800, 600}, "Editor");
    platform.desktop().setFrontmostPid(100);
    settings.windowSnapAnimate.set(false);
    settings.windowSnapOuterMargin.set(0);
    settings.windowSnapInnerGap.set(0);
    settings.radialMenuItems.set({slice(0, "doc.on.doc", "Copy"), slice(1, "doc.on.clipboard", "Paste"),
                                  slice(2, "arrow.uturn.backward", "Undo"), slice(3, "trash", "Delete")});
  }
  void TearDown() override {
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
  }

  // Sends a widget event to the dial's or the menu's view (pointer) or panel (keys); true
  // when the panel kept it, false when it passed it on.
  static bool send(QWidget& target, QEvent& event) {
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
  }
  static QMouseEvent mouse(QEvent::Type type, QPointF local, Qt::MouseButton button,
                           Qt::MouseButtons buttons = Qt::NoButton) {
    return QMouseEvent(type, local, local, button, buttons, Qt::NoModifier);
  }
  std::vector<int64_t> typedKeys() {
    platform.advance(1);
    std::vector<int64_t> keys;
    for (const PostedEvent& posted : platform.simEventPoster().posted())
      if (posted.event.type() == EventType::keyDown)
        keys.push_back(posted.event.integerField(EventField::keyboardEventKeycode));
    platform.simEventPoster().clear();
    return keys;
  }
  // Where the snaps put the editor (global space).
  QRectF editorFrame() { return platform.desktop().window(editor)->info.bounds.value_or(QRectF()); }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock(), &platform.workspace()};
  WindowSnapManager snapManager{platform, settings};
  SnapPreviewPanel preview{platform};
  EngineServices services;
  ActionExecutor executor{platform, services};
  WindowRadialDialManager dial{settings, snapManager, preview, platform.mainScheduler()};
  RadialMenuManager menu{settings, snapManager, executor, platform.mainScheduler()};
  WindowRadialDialPanel dialPanel{platform, dial, settings};
  RadialMenuPanel menuPanel{platform, menu, settings};
  uint32_t editor = 0;
};

}  // namespace

TEST(RadialOverlayScreenTest, FirstDisplayHoldingThePointElseMainElseEmpty) {
  const QList<DisplayInfo> two = {SimDisplays::make(1, {0, 0, 1440, 900}),
                                  SimDisplays::make(2, {1440, -200, 1920, 1200})};
  EXPECT_EQ(RadialOverlayPanel::chooseScreen({100, 100}, two, two[1]).id, 1u);
  EXPECT_EQ(RadialOverlayPanel::chooseScreen({1500, -150}, two, std::nullopt).id, 2u);
  // Below the primary, left of the second display's bottom: no display; the main one.
  EXPECT_EQ(RadialOverlayPanel::chooseScreen({700, 950}, two, two[1]).id, 2u);
  EXPECT_EQ(RadialOverlayPanel::chooseScreen({700, 950}, two, std::nullopt).id, 0u);
}

TEST_F(RadialOverlayPanelsTest, DialCoversTheScreenUnderThePointerWithMonitorsAndKeyboardWhileShown) {
  dial.show({2000, 0});
  EXPECT_FALSE(dialPanel.isPanelVisible());  // queued: nothing inside the caller's handler
  platform.runDue();
  ASSERT_TRUE(dialPanel.isPanelVisible());
  EXPECT_TRUE(dial.isPanelVisible());
  EXPECT_EQ(dialPanel.panel().geometry(), QRect(1440, -200, 1920, 1200));
  EXPECT_EQ(dialPanel.panel().windowOpacity(), 1.0);
  EXPECT_TRUE(dialPanel.hasGlobalMonitor());
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 1);
  EXPECT_TRUE(dialPanel.holdsKeyboard());
  // The wheel is centred on the pointer even though this display reaches above the primary.
  EXPECT_EQ(dialPanel.dialView().localPoint(dial.centerPoint()), QPointF(560, 200));
  EXPECT_EQ(dialPanel.dialView().wheelFrame().center(), QPointF(560, 200));

  dial.dismiss(false);
  platform.runDue();
  EXPECT_FALSE(dialPanel.hasGlobalMonitor());
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 0);
  EXPECT_FALSE(dialPanel.holdsKeyboard());
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  EXPECT_TRUE(dialPanel.isPanelVisible());  // fading
  platform.advance(WindowRadialDialPanel::kFadeSeconds + 0.02);
  EXPECT_FALSE(dialPanel.isPanelVisible());

  // Hiding a panel that is not on screen does nothing; a point between displays uses the main one.
  dialPanel.hide();
  platform.runDue();
  EXPECT_FALSE(dialPanel.panel().isFadingOut());
  platform.simDisplays().setMainDisplay(2);
  dial.show({700, 950});
  platform.runDue();
  EXPECT_EQ(dialPanel.panel().geometry(), QRect(1440, -200, 1920, 1200));
}

TEST_F(RadialOverlayPanelsTest, EveryWayOfHidingGivesTheKeyboardAndMonitorsBack) {
  for (RadialOverlayPanel* panel : {static_cast<RadialOverlayPanel*>(&dialPanel),
                                    static_cast<RadialOverlayPanel*>(&menuPanel)}) {
    panel->show({2000, 0});
    platform.runDue();
    ASSERT_TRUE(panel->holdsKeyboard());
    panel->panel().hide();  // not through the panel's own hide
    EXPECT_FALSE(panel->holdsKeyboard());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(platform.simEventTaps().monitorCount(), 0);
  }
}

// A press that follows the dial's or the menu's close waits until the panel takes no more clicks:
// gone at once where a shown window cannot let them through (Xwayland), fading with clicks passing
// through elsewhere.
TEST_F(RadialOverlayPanelsTest, PressesAfterAnOverlayClosesWaitUntilItsPanelTakesNoMoreClicks) {
  struct Overlay {
    const char* name;
    RadialOverlayPanel& panel;
    std::function<void()> open, close;
  };
  const Overlay overlays[] = {
      {"dial", dialPanel,
       [&] {
         dial.show({500, 400});
       },
       [&] { dial.dismiss(true); }},
      {"menu", menuPanel,
       [&] {
         menu.show({500, 400});
       },
       [&] { menu.dismiss(true); }},
  };
  SimEventTapService& taps = platform.simEventTaps();
  const OverlayPanel* releasedOver = nullptr;
  bool tookClicksThen = false;
  taps.setOnPressesReleased([&] {
    tookClicksThen = releasedOver && releasedOver->isVisible() && !releasedOver->passesInputThrough();
  });
  for (const Overlay& overlay : overlays)
    for (const bool clicksPassThrough : {true, false}) {
      SCOPED_TRACE(std::string(overlay.name) + (clicksPassThrough ? " on X11" : " on Xwayland"));
      releasedOver = &overlay.panel.panel();
      overlay.panel.panel().setCanPassInputThrough(clicksPassThrough);
      overlay.open();
      platform.runDue();
      ASSERT_TRUE(overlay.panel.isPanelVisible());
      overlay.close();
      EXPECT_TRUE(taps.holdsPresses());
      platform.runDue();
      EXPECT_FALSE(taps.holdsPresses());
      EXPECT_FALSE(tookClicksThen);
      EXPECT_EQ(overlay.panel.isPanelVisible(), clicksPassThrough);  // fading
      platform.advance(1);
    }
  // A panel that left at once comes back the next time.
  menu.show({500, 400});
  platform.runDue();
  EXPECT_TRUE(menuPanel.isPanelVisible());
  EXPECT_EQ(menuPanel.panel().geometry(), QRect(0, 0, 1440, 900));
}

TEST_F(RadialOverlayPanelsTest, DialKeysAndButtons) {
  auto open = [&] {
    dial.show({500, 400});
    platform.runDue();
  };
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    return send(dialPanel.panel(), press);
  };

  // Tab cycles the hub's centre action and keeps the dial open; Escape snaps nothing.
  open();
  EXPECT_TRUE(key(Qt::Key_Tab));
  EXPECT_EQ(dial.centerAction(), T::almostMaximize);
  EXPECT_TRUE(dial.isVisible());
  const QRectF before = editorFrame();
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(dial.isVisible());
  platform.advance(1);
  EXPECT_EQ(editorFrame(), before);

  // Return performs the centre action: maximize fills the visible frame.
  open();
  EXPECT_TRUE(key(Qt::Key_Return));
  platform.advance(1);
  EXPECT_EQ(editorFrame(), QRectF(0, 25, 1440, 875));

  // Space performs too; another key passes on and refreshes the pointer.
  platform.desktop().setPointer({300, 400});  // 200 left of the centre
  open();
  EXPECT_FALSE(key(Qt::Key_A));
  EXPECT_EQ(dial.highlightedSector(), T::left);
  EXPECT_TRUE(key(Qt::Key_Space));
  platform.advance(1);
  EXPECT_EQ(editorFrame(), QRectF(0, 25, 720, 875));

  // A right press cancels; a right release performs.
  open();
  QMouseEvent rightDown = mouse(QEvent::MouseButtonPress, {500, 200}, Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(send(dialPanel.dialView(), rightDown));
  EXPECT_FALSE(dial.isVisible());
  open();
  QMouseEvent move = mouse(QEvent::MouseMove, {800, 400}, Qt::NoButton);  // straight right
  EXPECT_FALSE(send(dialPanel.dialView(), move));
  EXPECT_EQ(dial.highlightedSector(), T::right);
  QMouseEvent rightUp = mouse(QEvent::MouseButtonRelease, {800, 400}, Qt::RightButton);
  EXPECT_TRUE(send(dialPanel.dialView(), rightUp));
  platform.advance(1);
  EXPECT_EQ(editorFrame(), QRectF(720, 25, 720, 875));
}

TEST_F(RadialOverlayPanelsTest, DialWheelCyclesTheFractionOnlyOnASector) {
  dial.show({500, 400});
  platform.runDue();
  QWheelEvent down(QPointF(500, 400), QPointF(500, 400), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  EXPECT_TRUE(send(dialPanel.dialView(), down));
  EXPECT_EQ(dial.currentFraction(), SnapFraction::half);  // in the dead zone
  QMouseEvent move = mouse(QEvent::MouseMove, {500, 100}, Qt::NoButton);
  send(dialPanel.dialView(), move);
  EXPECT_EQ(dial.highlightedSector(), T::top);
  EXPECT_TRUE(send(dialPanel.dialView(), down));
  EXPECT_EQ(dial.currentFraction(), SnapFraction::twoThirds);
  // A touchpad sends pixels only.
  QWheelEvent pixelsUp(QPointF(500, 100), QPointF(500, 100), QPoint(0, 8), QPoint(), Qt::NoButton,
                       Qt::NoModifier, Qt::ScrollUpdate, false);
  EXPECT_TRUE(send(dialPanel.dialView(), pixelsUp));
  EXPECT_EQ(dial.currentFraction(), SnapFraction::half);
}

TEST_F(RadialOverlayPanelsTest, DialGlobalMonitorSeesOnlyWhatReachesOtherApplications) {
  dial.show({500, 400});
  platform.runDue();
  // A move elsewhere: the pointer's global position is reported.
  platform.simEventTaps().deliver(InputEvent(EventType::mouseMoved, {500, 700}));
  EXPECT_EQ(dial.highlightedSector(), T::bottom);
  InputEvent wheel(EventType::scrollWheel, {500, 700});
  wheel.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -1);
  platform.simEventTaps().deliver(wheel);
  EXPECT_EQ(dial.currentFraction(), SnapFraction::twoThirds);
  platform.simEventTaps().deliver(InputEvent(EventType::otherMouseUp, {500, 700}));
  EXPECT_FALSE(dial.isVisible());
  platform.advance(1);
  // Bottom two thirds of the 875-point visible height, less half the gap.
  EXPECT_EQ(editorFrame().bottom(), 900);
  EXPECT_EQ(editorFrame().width(), 1440);

  // Once hidden the monitor is gone: nothing more reaches the dial.
  platform.simEventTaps().deliver(InputEvent(EventType::mouseMoved, {500, 100}));
  EXPECT_EQ(platform.simEventTaps().monitorCount(), 0);
}

TEST_F(RadialOverlayPanelsTest, DialHapticOnEnteringASector) {
  dial.show({500, 400});
  platform.runDue();
  dial.updateCursorPosition({600, 400});
  dial.updateCursorPosition({620, 402});
  dial.updateCursorPosition({500, 300});
  EXPECT_EQ(platform.simHapticFeedback().count(HapticPattern::alignment), 2);
  dial.updateCursorPosition({500, 400});  // back into the dead zone: no tick
  EXPECT_EQ(platform.simHapticFeedback().count(HapticPattern::alignment), 2);
}

TEST_F(RadialOverlayPanelsTest, MenuEscapeReleasesAndMonitors) {
  auto open = [&] {
    menu.show({2000, 0});
    platform.runDue();
  };
  open();
  EXPECT_EQ(menuPanel.panel().geometry(), QRect(1440, -200, 1920, 1200));
  EXPECT_TRUE(menuPanel.holdsKeyboard());
  EXPECT_TRUE(menuPanel.hasGlobalMonitor());
  // Pointer to three o'clock (slice 1 of 4) over the panel, then Escape: nothing runs.
  QMouseEvent move = mouse(QEvent::MouseMove, {660, 200}, Qt::NoButton);
  EXPECT_FALSE(send(menuPanel.menuView(), move));
  EXPECT_EQ(menu.highlightedIndex(), 1);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(send(menuPanel.panel(), other));  // only Escape is handled
  EXPECT_TRUE(menu.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(send(menuPanel.panel(), escape));
  EXPECT_FALSE(menu.isVisible());
  EXPECT_TRUE(typedKeys().empty());
  EXPECT_FALSE(menuPanel.hasGlobalMonitor());
  EXPECT_FALSE(menuPanel.holdsKeyboard());

  // A left release over the panel runs the lit slice; a right release is not the menu's.
  open();
  QMouseEvent drag = mouse(QEvent::MouseMove, {560, 300}, Qt::NoButton, Qt::LeftButton);  // six o'clock
  send(menuPanel.menuView(), drag);
  EXPECT_EQ(menu.highlightedIndex(), 2);
  QMouseEvent rightUp = mouse(QEvent::MouseButtonRelease, {560, 300}, Qt::RightButton);
  EXPECT_FALSE(send(menuPanel.menuView(), rightUp));
  EXPECT_TRUE(menu.isVisible());
  QMouseEvent leftUp = mouse(QEvent::MouseButtonRelease, {560, 300}, Qt::LeftButton);
  EXPECT_TRUE(send(menuPanel.menuView(), leftUp));
  EXPECT_EQ(typedKeys(), std::vector<int64_t>{2});

  // Through the global monitor: an other-button release elsewhere runs the slice there.
  platform.advance(1);
  open();
  platform.simEventTaps().deliver(InputEvent(EventType::otherMouseDragged, {1900, 0}));  // nine o'clock
  EXPECT_EQ(menu.highlightedIndex(), 3);
  platform.simEventTaps().deliver(InputEvent(EventType::rightMouseUp, {1900, 0}));
  EXPECT_TRUE(menu.isVisible());
  platform.simEventTaps().deliver(InputEvent(EventType::otherMouseUp, {1900, 0}));
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(typedKeys(), std::vector<int64_t>{3});
}

TEST_F(RadialOverlayPanelsTest, ViewsDrawFromTheirManagers) {
  // Dial: radius fallback and the hub's state.
  settings.windowRadialDialRadius.set(0);
  EXPECT_EQ(dialPanel.dialView().wheelRadius(), 120);
  settings.windowRadialDialRadius.set(-5);
  EXPECT_EQ(dialPanel.dialView().wheelRadius(), 120);
  settings.windowRadialDialRadius.set(200);
  dial.show({500, 400});
  platform.runDue();
  EXPECT_EQ(dialPanel.dialView().wheelFrame().size(), QSizeF(440, 440));
  EXPECT_TRUE(dialPanel.dialView().isPresented());
  dial.dismiss(false);
  EXPECT_FALSE(dialPanel.dialView().isPresented());

  // Menu: the stored radius as it is; an empty list still dims.
  settings.radialMenuRadius.set(90);
  menu.show({500, 400});
  platform.runDue();
  EXPECT_EQ(menuPanel.menuView().pieRadius(), 90);
  EXPECT_EQ(menuPanel.menuView().pieFrame().size(), QSizeF(220, 220));
  EXPECT_TRUE(menuPanel.menuView().isPresented());
}

TEST_F(RadialOverlayPanelsTest, BrokenStoredSizesAreDrawnWithinTheScreen) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double stored, menuRadius, dialRadius, strokeWidth;
  };
  const Case cases[] = {
      {nan, 120, 120, 0},
      {inf, 120, 4096, 0},
      {-inf, 120, 120, 0},
      {1e300, 4096, 4096, 200},
      {-1e300, -4096, 120, 0},
      {90, 90, 90, 90},
  };
  for (const Case& c : cases) {
    settings.radialMenuRadius.set(c.stored);
    settings.windowRadialDialRadius.set(c.stored);
    EXPECT_EQ(menuPanel.menuView().pieRadius(), c.menuRadius) << c.stored;
    EXPECT_EQ(dialPanel.dialView().wheelRadius(), c.dialRadius) << c.stored;
    EXPECT_EQ(GestureTrailOverlayView::strokeWidth(c.stored), c.strokeWidth) << c.stored;
  }
  // Drawn without a fault (the sanitizer builds check the conversions).
  settings.radialMenuRadius.set(nan);
  menu.show({500, 400});
  platform.runDue();
  menuPanel.menuView().grab();
}

TEST(WindowRadialDialViewTest, FractionTitles) {
  const auto& sectors = WindowRadialDialView::sectors();
  const auto right = sectors[0];
  const auto bottomRight = sectors[1];
  ASSERT_EQ(right.target, T::right);
  ASSERT_EQ(bottomRight.target, T::bottomRight);
  const struct {
    WindowRadialDialView::SectorItem item;
    std::optional<WindowSnapTarget> highlighted;
    SnapFraction fraction;
    const char* title;
  } rows[] = {
      {right, T::right, SnapFraction::twoThirds, "Right (2/3)"},
      {right, T::right, SnapFraction::oneThird, "Right (1/3)"},
      {right, T::right, SnapFraction::half, "Right"},
      {right, T::left, SnapFraction::twoThirds, "Right"},
      {right, std::nullopt, SnapFraction::twoThirds, "Right"},
      {bottomRight, T::bottomRight, SnapFraction::twoThirds, "Btm-Right"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(WindowRadialDialView::fractionTitle(row.item, row.highlighted, row.fraction), row.title);
}

TEST_F(RadialOverlayPanelsTest, ScreenshotsOfTheDialAndTheMenu) {
  platform.simDisplays().setDisplays({SimDisplays::make(1, {0, 0, 640, 480}, 25, 0)});
  auto brightness = [](const QImage& image, QPointF p) {
    const QColor c = image.pixelColor(p.toPoint());
    return (c.redF() + c.greenF() + c.blueF()) / 3;
  };

  dial.show({320, 240});
  platform.runDue();
  dial.updateCursorPosition({320 + 80, 240 + 80});  // bottomRight
  dial.cycleFraction(true);
  ASSERT_TRUE(dialPanel.isPanelVisible());
  ASSERT_EQ(dialPanel.panel().geometry(), QRect(0, 0, 640, 480));
  QImage shot = dialPanel.panel().grab().toImage();
  ASSERT_EQ(shot.size(), QSize(640, 480));
  EXPECT_TRUE(shot.save(QDir::current().filePath(QStringLiteral("window-dial.png"))));
  // The lit sector (45°) is brighter than the one opposite it (225°), both away from the labels.
  EXPECT_GT(brightness(shot, {320 + 85, 240 + 35}), brightness(shot, {320 - 85, 240 - 35}) + 0.05);
  dial.dismiss(false);
  platform.advance(1);

  settings.radialMenuLiquidGlass.set(false);
  menu.show({320, 240});
  platform.runDue();
  menu.updateCursorPosition({320, 240 - 60});  // slice 0: twelve to three o'clock
  shot = menuPanel.panel().grab().toImage();
  EXPECT_TRUE(shot.save(QDir::current().filePath(QStringLiteral("radial-menu.png"))));
  EXPECT_GT(brightness(shot, {320 + 20, 240 - 90}), brightness(shot, {320 + 90, 240 + 20}) + 0.05);
  // Outside the pie only the backdrop: black at 0.35.
  EXPECT_EQ(shot.pixelColor(20, 20).rgb(), qRgb(0, 0, 0));
  EXPECT_NEAR(shot.pixelColor(20, 20).alphaF(), 0.35, 0.01);
}
