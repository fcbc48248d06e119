#include "snapping/WindowEdgeSnapDetector.h"

#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/SnapPreviewPanel.h"
#include "snapping/WindowSnapGeometry.h"
#include "ui/OverlayPanel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace corvane;
using T = WindowSnapTarget;

namespace {

// The default simulated display: 1920 × 1080 with a 25-point bar on top, so the
// visible frame is (0, 0, 1920, 1055) in y-up space.
class WindowEdgeSnapDetectorTest : public ::testing::Test {
 protected:
  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  SnapPreviewPanel preview{platform};
  WindowEdgeSnapDetector detector{platform.displays(), settings, preview, platform.mainScheduler()};

  void drag(double x, double y) {
    detector.handleMouseDragged({x, y});
    platform.runDue();
  }
};

}  // namespace

TEST(WindowEdgeSnapZoneTest, BandsAndCorners) {
  const QRectF v(0, 0, 1920, 1055);
  const struct {
    double x, y;
    std::optional<T> zone;
  } rows[] = {
      {960, 1043, T::maximize},    {960, 2000, T::maximize},    {140, 1050, T::topLeft},
      {140.5, 1050, T::maximize},  {1780, 1050, T::topRight},   {1779.5, 1050, T::maximize},
      {960, 12, T::bottom},        {960, -50, T::bottom},       {100, 5, T::bottomLeft},
      {1900, 5, T::bottomRight},   {12, 500, T::left},          {12.5, 500, std::nullopt},
      {5, 955, T::topLeft},        {5, 140, T::bottomLeft},     {5, 140.5, T::left},
      {1908, 500, T::right},       {1907.5, 500, std::nullopt}, {1915, 915, T::topRight},
      {1915, 140, T::bottomRight}, {960, 500, std::nullopt},    {960, 1042.5, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.x << "," << row.y);
    EXPECT_EQ(WindowEdgeSnapDetector::zone({row.x, row.y}, v), row.zone);
  }
}

TEST_F(WindowEdgeSnapDetectorTest, PointerPositionsInGlobalSpace) {
  const struct {
    double x, y;
    std::optional<T> zone;
  } rows[] = {
      {12, 500, T::left},         // exactly 12 inside the left edge
      {12.5, 500, std::nullopt},  // 12.5 inside: no zone
      {5, 125, T::topLeft},       // 100 below the visible top, within 140 of it
      {960, 10, T::maximize},     // in the menu bar, above the visible frame
      {960, 1079, T::bottom},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.x << "," << row.y);
    drag(row.x, row.y);
    EXPECT_EQ(detector.activeSnapZone(), row.zone);
  }
}

TEST_F(WindowEdgeSnapDetectorTest, DraggingAlongTheTopEdgeMovesThePreview) {
  drag(100, 30);
  EXPECT_EQ(detector.activeSnapZone(), T::topLeft);
  EXPECT_TRUE(preview.panel().isVisible());
  EXPECT_EQ(preview.previewModel().title(), "Top-Left Quarter");
  EXPECT_EQ(preview.previewModel().subtitle(), QStringLiteral("Release mouse to snap"));
  // The preview shows the frame the snap would produce (no particular window).
  const QRectF v(0, 0, 1920, 1055);
  const QRectF expected = WindowSnapGeometry::calculateFrame(T::topLeft, SnapFraction::half, v, 8, 8);
  EXPECT_EQ(preview.previewModel().targetRect(),
            WindowSnapGeometry::cocoaToSwiftUI(expected, {0, 0, 1920, 1080}));

  // Moving inside one zone queues nothing.
  platform.advance(1);
  detector.handleMouseDragged({110, 31});
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);

  drag(960, 30);
  EXPECT_EQ(preview.previewModel().title(), "Maximize");
  EXPECT_EQ(preview.panel().windowOpacity(), 1.0);  // replaced, not hidden
  drag(1850, 30);
  EXPECT_EQ(preview.previewModel().title(), "Top-Right Quarter");

  drag(960, 500);  // leaves every zone
  EXPECT_EQ(detector.activeSnapZone(), std::nullopt);
  EXPECT_FALSE(preview.previewModel().isPresented());
  platform.advance(1);
  EXPECT_FALSE(preview.panel().isVisible());

  drag(5, 500);  // coming back shows it again
  EXPECT_EQ(detector.activeSnapZone(), T::left);
  EXPECT_TRUE(preview.panel().isVisible());
  EXPECT_TRUE(preview.previewModel().isPresented());
}

TEST_F(WindowEdgeSnapDetectorTest, EachSettingSwitchesItOff) {
  BoolSetting* switches[] = {&settings.isEnabled, &settings.windowSnappingEnabled,
                             &settings.windowSnapEdgeDragEnabled};
  for (BoolSetting* s : switches) {
    drag(5, 500);
    ASSERT_EQ(detector.activeSnapZone(), T::left);
    s->set(false);
    drag(5, 500);
    EXPECT_EQ(detector.activeSnapZone(), std::nullopt);
    EXPECT_FALSE(preview.previewModel().isPresented());
    s->set(true);
  }
}

TEST_F(WindowEdgeSnapDetectorTest, ZoneComesFromTheScreenUnderThePointer) {
  // A second display to the right, lower than the primary.
  platform.simDisplays().setDisplays(
      {SimDisplays::make(1, {0, 0, 1920, 1080}), SimDisplays::make(2, {1920, 0, 1280, 800}, 0, 0)});
  drag(1925, 400);  // the left edge of the second display, not the primary's right edge
  EXPECT_EQ(detector.activeSnapZone(), T::left);
  EXPECT_EQ(preview.panel().geometry(), QRect(1920, 0, 1280, 800));
  EXPECT_EQ(preview.previewModel().targetRect(), QRectF(8, 8, (1264 - 4) * 0.5, 784));

  // Off every display: the main display is used.
  platform.simDisplays().setMainDisplay(1);
  drag(5000, 300);
  EXPECT_EQ(detector.activeSnapZone(), T::right);
  // A position the window system does not tell is at no edge: the zone and its preview go.
  drag(kUnknownEventLocation.x(), kUnknownEventLocation.y());
  EXPECT_EQ(detector.activeSnapZone(), std::nullopt);
  EXPECT_FALSE(preview.previewModel().isPresented());

  // No display at all: no zone.
  platform.simDisplays().setDisplays({});
  drag(5, 500);
  EXPECT_EQ(detector.activeSnapZone(), std::nullopt);
}

// Dragged on the input thread: the zone is there at once, and the main thread is asked to show
// or hide the preview once per change of zone, never per drag event.
TEST_F(WindowEdgeSnapDetectorTest, OffTheMainThreadThePreviewIsQueuedOnlyWhenTheZoneChanges) {
  std::thread([&] {
    for (int y = 300; y < 400; ++y) detector.handleMouseDragged({5, double(y)});
  }).join();
  EXPECT_EQ(detector.activeSnapZone(), T::left);
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 1);
  EXPECT_FALSE(preview.previewModel().isPresented());
  platform.runDue();
  EXPECT_TRUE(preview.previewModel().isPresented());
  EXPECT_EQ(preview.previewModel().subtitle(), QStringLiteral("Release mouse to snap"));

  const int panelTasks = platform.simMainScheduler().pendingTasks();  // the panel's own fade-in
  std::thread([&] {
    for (int x = 900; x < 1000; ++x) detector.handleMouseDragged({double(x), 500});
  }).join();
  EXPECT_EQ(detector.activeSnapZone(), std::nullopt);
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), panelTasks + 1);
  platform.advance(1);
  EXPECT_FALSE(preview.previewModel().isPresented());
  EXPECT_FALSE(preview.panel().isVisible());
}
