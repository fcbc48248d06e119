/*
 * Checks the overlay that draws a gesture's trail: its colours, its pill, its stroke and the
 * fading of its panel. Most tests fill a fake source by hand and then tell the overlay view what
 * changed, while the last one binds the view to a real gesture manager. Showing and hiding are
 * queued on the simulated platform, so a test calls runDue() to carry them out and advance() to
 * move the fade along.
 */
#include "snapping/GestureTrailOverlayView.h"
#include "snapping/GestureTrailPanel.h"
#include "engine/GestureTrailSource.h"

#include "engine/ActionExecutor.h"
#include "engine/EngineServices.h"
#include "engine/GestureManager.h"
#include "model/SettingsStore.h"
#include "platform/sim/SimPlatform.h"
#include "snapping/GestureManagerTrailSource.h"
#include "ui/OverlayPanel.h"
#include "ui/SmoothTheme.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace corvane;
using View = GestureTrailOverlayView;

namespace {

// The overrides return references to the public fields, so a test's write is seen at the next
// read. Writing tells nobody, though: the matching changed call on the overlay view has to follow.
struct FakeGestureSource : GestureTrailSource {
  bool isDrawing() const override { return drawing; }
  const std::vector<QPointF>& currentPoints() const override { return points; }
  const std::optional<GestureRecognitionResult>& recognizedCandidate() const override { return candidate; }
  const std::optional<QString>& candidateActionName() const override { return actionName; }
  bool drawing = false;
  std::vector<QPointF> points;
  std::optional<GestureRecognitionResult> candidate;
  std::optional<QString> actionName;
};

// A result without a shape ID counts as custom, so passing nullopt makes a recorded gesture.
GestureRecognitionResult shape(std::optional<GestureShapeID> id, QString name) {
  GestureRecognitionResult result;
  result.shapeID = id;
  result.name = std::move(name);
  result.isCustom = !id;
  return result;
}

// The trail takes the platform, the source's address and the settings, so it is declared last and
// destroyed first.
class GestureTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two screens side by side. The second starts at x = 1440, so the global point (1600, 300) is
    // (160, 300) on it.
    platform.simDisplays().setDisplays(
        {SimDisplays::make(1, {0, 0, 1440, 900}), SimDisplays::make(2, {1440, 0, 1280, 800})});
  }
  // The manager starts a drawing: two points, the flag, then the panel.
  void startDrawing(QPointF start, QPointF next) {
    source.points = {start, next};
    trail.overlayView().pointsChanged();
    source.drawing = true;
    trail.overlayView().drawingChanged();
    trail.show(start);
    // Runs the queued show without moving the clock.
    platform.runDue();
  }

  SimPlatform platform;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  FakeGestureSource source;
  GestureTrailPanel trail{platform, &source, settings};
};

}  // namespace

TEST(GestureTrailStyleTest, ColourNamesAreMatchedExactly) {
  // The colours to fall back on. An unknown or empty name gets them, and so does "Green", because
  // case counts.
  const View::TrailColors accent{SmoothTheme::accent(), SmoothTheme::accentSecondary(),
                                 SmoothTheme::accent()};
  const struct {
    const char* name;
    View::TrailColors colors;
  } rows[] = {
      {"green", {SmoothTheme::teal(), SmoothTheme::green(), SmoothTheme::green()}},
      {"purple", {SmoothTheme::accentSecondary(), SmoothTheme::purple(), SmoothTheme::purple()}},
      {"orange", {SmoothTheme::orange(), SmoothTheme::red(), SmoothTheme::orange()}},
      {"azure", accent},
      {"", accent},
      {"Green", accent},
      {"magenta", accent},
  };
  for (const auto& row : rows)
    EXPECT_EQ(View::trailColors(QString::fromUtf8(row.name)), row.colors) << row.name;
}

TEST(GestureTrailStyleTest, PillStaysInsideTheScreen) {
  const QSizeF size(1440, 900);
  // The pill sits 28 right of and 32 above the point, with its centre kept 90 from the sides and
  // 40 from top and bottom. (5, 5) would give (33, -27) and is moved to (90, 40); (1435, 895)
  // would give (1463, 863) and becomes (1350, 860); (500, 500) needs no correction.
  EXPECT_EQ(View::pillCenter({5, 5}, size), QPointF(90, 40));
  EXPECT_EQ(View::pillCenter({1435, 895}, size), QPointF(1350, 860));
  EXPECT_EQ(View::pillCenter({500, 500}, size), QPointF(528, 468));
}

TEST_F(GestureTrailTest, ShowsOnTheScreenWhereTheGestureStartedAndDrawsInItsCoordinates) {
  startDrawing({1600, 300}, {1700, 300});
  EXPECT_TRUE(trail.isVisible());
  EXPECT_EQ(trail.panel().geometry(), QRect(1440, 0, 1280, 800));
  EXPECT_EQ(trail.panel().windowOpacity(), 1.0);
  EXPECT_TRUE(trail.overlayView().isShown());

  const QImage image = trail.panel().grab().toImage();
  // Reads the grabbed panel in its own coordinates, not in those of the whole desktop.
  auto alpha = [&](QPoint p) { return qAlpha(image.pixel(p)); };
  // The stroke runs from local (160, 300) to (260, 300).
  EXPECT_GT(alpha({200, 300}), 200);
  EXPECT_GT(alpha({255, 300}), 200);
  // Just 40 below the line, and far away from it, the overlay must be fully transparent so that
  // the screen shows through.
  EXPECT_EQ(alpha({200, 340}), 0);
  EXPECT_EQ(alpha({600, 600}), 0);
}

TEST_F(GestureTrailTest, PillNeedsTheSettingACandidateAndPoints) {
  startDrawing({300, 300}, {400, 300});
  // Points and setting are there, but no candidate yet.
  EXPECT_FALSE(trail.overlayView().showsPill());

  source.candidate = shape(GestureShapeID::circleClockwise, QStringLiteral("Circle"));
  source.actionName = QStringLiteral("Mission Control");
  trail.overlayView().candidateChanged();
  EXPECT_TRUE(trail.overlayView().showsPill());
  EXPECT_EQ(trail.overlayView().pillSymbol(), systemImage(GestureShapeID::circleClockwise));
  EXPECT_EQ(trail.overlayView().pillName(), "Circle");
  EXPECT_EQ(trail.overlayView().pillActionName(), QStringLiteral("Mission Control"));
  // The last point (400, 300) plus the pill's offset of (28, -32).
  EXPECT_EQ(trail.overlayView().pillRect().center(), QPointF(428, 268));

  // A recorded gesture shows the drawing hand; an empty action name shows no bullet.
  source.candidate = shape(std::nullopt, QStringLiteral("My Zigzag"));
  // The optional is set but holds an empty string, which the view must report as no action name at
  // all.
  source.actionName = QString();
  trail.overlayView().candidateChanged();
  EXPECT_EQ(trail.overlayView().pillSymbol(), "hand.draw.fill");
  EXPECT_EQ(trail.overlayView().pillActionName(), std::nullopt);

  // No candidateChanged() follows, so the view has to take the new setting into account by itself.
  settings.gestureShowHUD.set(false);
  EXPECT_FALSE(trail.overlayView().showsPill());
  EXPECT_TRUE(trail.overlayView().pillRect().isNull());
}

TEST_F(GestureTrailTest, HideFadesThenRunsTheCompletionAndAHiddenPanelRunsItAtOnce) {
  int completions = 0;
  // Nothing has been shown yet. The completion still waits for the queue and must not run inside
  // hide(), so a caller can rely on the same order in both cases.
  trail.hide([&] { ++completions; });
  EXPECT_EQ(completions, 0);  // queued
  platform.runDue();
  EXPECT_EQ(completions, 1);

  startDrawing({300, 300}, {400, 300});
  source.drawing = false;
  trail.overlayView().drawingChanged();
  // The points are cleared in the completion, not before hide(), because the stroke must stay
  // visible while the panel fades.
  trail.hide([&] {
    ++completions;
    source.points.clear();
    trail.overlayView().pointsChanged();
  });
  // A reset right after the finish waits for the same fade.
  trail.hide([&] { ++completions; });
  platform.runDue();
  EXPECT_TRUE(trail.isVisible());
  EXPECT_EQ(trail.overlayView().stroke().count(), 2);  // the stroke stays while it fades
  // Goes slightly past the length of the fade so that its end is handled too.
  platform.advance(GestureTrailPanel::kFadeSeconds + 0.02);
  EXPECT_FALSE(trail.isVisible());
  // One from the hidden panel and one from each of the two hides during this fade: a second hide
  // must not replace the first one's completion.
  EXPECT_EQ(completions, 3);
  EXPECT_TRUE(trail.overlayView().stroke().isEmpty());
}

TEST_F(GestureTrailTest, ANewGestureDuringTheFadeKeepsItsPoints) {
  startDrawing({300, 300}, {400, 300});
  bool cleared = false;
  trail.hide([&] { cleared = true; });
  // Stops partway through the fade, with the completion still waiting.
  platform.advance(0.05);
  startDrawing({600, 600}, {650, 600});
  platform.advance(1);
  EXPECT_TRUE(trail.isVisible());
  EXPECT_EQ(trail.panel().windowOpacity(), 1.0);
  // The extra second leaves ample time for the old fade to end, so the completion was dropped and
  // not just delayed. Had it run, a caller that clears points there would have wiped the new
  // stroke.
  EXPECT_FALSE(cleared);
}

TEST_F(GestureTrailTest, StrokeGrowsWithTheManagersPoints) {
  startDrawing({100, 100}, {120, 100});
  for (int i = 0; i < 50; ++i) {
    source.points.push_back({140.0 + i * 5, 100.0 + (i % 3)});
    trail.overlayView().pointsChanged();
  }
  // Two starting points and 50 added ones.
  EXPECT_EQ(trail.overlayView().stroke().count(), 52);
  EXPECT_EQ(trail.overlayView().stroke().lastPoint(), source.points.back());
}

// The trail bound to the real gesture manager: a right-button stroke shows the trail on
// its screen with the manager's points, and the points go once the trail has faded.
TEST(GestureTrailBindingTest, FollowsTheGestureManager) {
  SimPlatform platform;
  platform.simDisplays().setDisplays(
      {SimDisplays::make(1, {0, 0, 1440, 900}), SimDisplays::make(2, {1440, 0, 1280, 800})});
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  GestureRecognizer recognizer;
  EngineServices services;
  ActionExecutor executor{platform, services};
  GestureManager manager{settings, recognizer, executor, platform, services};
  // Built without a source; the binding below connects the manager to the overlay view.
  GestureTrailPanel trail{platform, nullptr, settings};
  // Has to be set before the first event, since the manager reaches the trail through the
  // services.
  services.gestureTrail = &trail;
  // Declared last, so it is destroyed before the manager and the view it connects.
  GestureManagerTrailSource binding(manager, trail.overlayView());

  auto feed = [&](EventType type, QPointF at) {
    InputEvent event(type, at);
    event.setIntegerField(EventField::mouseEventButtonNumber, 1);
    manager.handleEvent(type, event);
  };
  feed(EventType::rightMouseDown, {1600, 300});
  // Twenty steps of 10 lead from x = 1600 to 1800, the last point expected below.
  for (int i = 1; i <= 20; ++i) feed(EventType::rightMouseDragged, {1600.0 + i * 10, 300});
  platform.runDue();
  EXPECT_TRUE(trail.isVisible());
  EXPECT_EQ(trail.panel().geometry(), QRect(1440, 0, 1280, 800));
  EXPECT_TRUE(trail.overlayView().isShown());
  // Compared with the manager's own list, so the test does not fix how many of the events it keeps
  // as points.
  EXPECT_EQ(trail.overlayView().stroke().count(), int(manager.currentPoints().size()));
  EXPECT_EQ(trail.overlayView().stroke().lastPoint(), QPointF(1800, 300));

  feed(EventType::rightMouseUp, {1800, 300});
  platform.runDue();
  EXPECT_FALSE(trail.overlayView().stroke().isEmpty());  // drawn while it fades
  // Once the fade is over the points must be gone as well, this time without the test clearing
  // them.
  platform.advance(GestureTrailPanel::kFadeSeconds + 0.05);
  EXPECT_FALSE(trail.isVisible());
  EXPECT_TRUE(trail.overlayView().stroke().isEmpty());
}
