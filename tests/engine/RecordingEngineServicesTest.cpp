/*
 * Tests the fake engine services that other tests record calls with. Constructing
 * RecordingEngineServices fills the shared EngineServices, calls made through that shared object
 * land in one common log, and destruction empties it again. The fakes also keep a little state,
 * such as visibility and pending fades, which tests can set or finish by hand.
 */
#include "support/RecordingEngineServices.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::RecordingEngineServices;

// The fakes keep the state transitions engine tests rely on, log across
// services in one order, and install themselves only for their lifetime.
TEST(RecordingEngineServices, InstallLogAndRestore) {
  EXPECT_FALSE(EngineServices::shared().isComplete());
  {
    // The inner scope ends the lifetime of the fakes before the last check, which needs the shared
    // services to be incomplete again.
    RecordingEngineServices fakes;
    EngineServices& s = EngineServices::shared();
    ASSERT_TRUE(s.isComplete());

    fakes.edgeSnap.zone = WindowSnapTarget::left;
    s.edgeSnap->clearActiveSnapZone();
    s.snapPreview->hide();
    s.windowSnap->snapFocusedWindow(WindowSnapTarget::left, SnapFraction::half);
    s.radialMenu->show(QPointF(10, 20));
    EXPECT_TRUE(s.radialMenu->isVisible());
    s.radialMenu->dismiss(true);
    EXPECT_FALSE(s.radialMenu->isVisible());
    // A disabled dial stays hidden, yet its show call is still logged, so the log tells what was
    // asked for and not what happened.
    fakes.windowDial.enabled = false;
    s.windowDial->show(QPointF(1, 1));
    EXPECT_FALSE(s.windowDial->isVisible());
    s.dropShelf->showShelf(std::nullopt);
    s.dropShelf->hideShelf();
    s.settingsWindow->show(SettingsTab::settings);
    s.diagnostics->recordIssue("Safety Circuit Breaker Tripped", "reason", QJsonObject{{"timeoutCount", 3}});

    EXPECT_FALSE(s.edgeSnap->activeSnapZone());
    // The whole list is compared, so order across services counts, and so do extra entries:
    // queries such as isVisible must leave no trace.
    EXPECT_EQ(fakes.log.calls,
              (std::vector<std::string>{"edgeSnap.clear", "snapPreview.hide", "windowSnap.snap:left:half",
                                        "radialMenu.show:(10,20)", "radialMenu.dismiss:execute",
                                        "windowDial.show:(1,1)", "dropShelf.show:none", "dropShelf.hideShelf",
                                        "settingsWindow.show:Settings",
                                        "diagnostics.issue:Safety Circuit Breaker Tripped"}));
    EXPECT_EQ(fakes.diagnostics.issues.at(0).details->value("timeoutCount").toInt(), 3);
  }
  EXPECT_FALSE(EngineServices::shared().isComplete());
}

TEST(RecordingEngineServices, TrailCompletionRunsWhenTheFadeEndsOrAtOnceWhenHidden) {
  RecordingEngineServices fakes;
  GestureTrailService& trail = *EngineServices::shared().gestureTrail;
  int done = 0;
  // Nothing is shown yet, so there is no fade to wait for and the callback runs inside hide. After
  // show, the same call holds it back until finishFades.
  trail.hide([&] { ++done; });
  EXPECT_EQ(done, 1);
  trail.show(QPointF(5, 5));
  trail.hide([&] { ++done; });
  EXPECT_EQ(done, 1);
  fakes.gestureTrail.finishFades();
  EXPECT_EQ(done, 2);
}
