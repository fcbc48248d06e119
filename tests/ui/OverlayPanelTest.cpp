#include "ui/OverlayPanel.h"

#include "platform/sim/SimPlatform.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QWindow>

using namespace corvane;

namespace {

class OverlayPanelTest : public ::testing::Test {
 protected:
  SimPlatform platform;
};

}  // namespace

TEST_F(OverlayPanelTest, IsAFramelessTopmostNonActivatingTranslucentWindow) {
  OverlayPanel panel(platform, {.transparentForInput = false});
  const Qt::WindowFlags flags = panel.windowFlags();
  EXPECT_TRUE(panel.isWindow());
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));

  panel.setTransparentForInput(true);
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(panel.isTransparentForInput());

  OverlayPanel movable(platform, {.transparentForInput = true, .bypassWindowManager = false});
  EXPECT_FALSE(movable.windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
  EXPECT_TRUE(movable.windowFlags().testFlag(Qt::WindowTransparentForInput));
}

// Where windows have no opacity of their own (Wayland), the fade paints the contents translucent
// and never asks the window for an opacity it cannot have.
TEST_F(OverlayPanelTest, FadesByPaintingWhereWindowsHaveNoOpacity) {
  OverlayPanel panel(platform, {});
  panel.setFadesByPainting(true);
  panel.resize(40, 40);
  auto* content = new QWidget(&panel);
  content->setGeometry(0, 0, 40, 40);
  content->setAutoFillBackground(true);
  QPalette palette = content->palette();
  palette.setColor(QPalette::Window, Qt::red);
  content->setPalette(palette);
  const auto alphaAtCentre = [&] { return panel.grab().toImage().pixelColor(20, 20).alpha(); };

  panel.fadeIn(0.12);
  platform.advance(0.06);
  EXPECT_GT(panel.opacity(), 0.3);
  EXPECT_LT(panel.opacity(), 0.7);
  EXPECT_NEAR(alphaAtCentre(), int(panel.opacity() * 255), 16);
  platform.advance(0.1);
  EXPECT_EQ(panel.opacity(), 1.0);
  EXPECT_EQ(alphaAtCentre(), 255);
  EXPECT_EQ(content->graphicsEffect(), nullptr);  // opaque: nothing renders off screen

  panel.fadeOut(0.12);
  platform.advance(0.06);
  EXPECT_LT(alphaAtCentre(), 200);
  EXPECT_EQ(panel.windowOpacity(), 1.0);  // the window's own was never touched
  platform.advance(0.1);
  EXPECT_FALSE(panel.isVisible());
}

// Where a shown window cannot let a click through (Xwayland's, over Wayland windows), a panel on
// its way out goes at once, its window with it (the compositor forgets a destroyed window at once):
// the click right after its last choice belongs to the window below. It comes back when shown.
TEST_F(OverlayPanelTest, HidesAtOnceWhereAShownWindowCannotLetClicksThrough) {
  OverlayPanel panel(platform, {});
  panel.setCanPassInputThrough(false);
  panel.resize(40, 40);
  panel.fadeIn(0.12);
  platform.advance(0.06);
  EXPECT_TRUE(panel.isFadingIn());  // coming in still fades
  platform.advance(0.1);
  int completions = 0;
  panel.fadeOut(0.12, [&] { ++completions; });
  EXPECT_FALSE(panel.isVisible());
  EXPECT_FALSE(panel.isFadingOut());
  EXPECT_EQ(panel.windowHandle(), nullptr);
  EXPECT_EQ(completions, 1);
  platform.advance(0.2);
  EXPECT_EQ(completions, 1);

  panel.fadeIn(0);
  ASSERT_NE(panel.windowHandle(), nullptr);
  EXPECT_TRUE(panel.windowHandle()->isVisible());
  EXPECT_EQ(panel.size(), QSize(40, 40));
  EXPECT_FALSE(panel.passesInputThrough());
}

TEST_F(OverlayPanelTest, FadesInAndOutOnVirtualTime) {
  OverlayPanel panel(platform, {});
  panel.resize(100, 100);
  int completions = 0;

  panel.fadeIn(0.12);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.windowOpacity(), 0.0);
  EXPECT_TRUE(panel.isFadingIn());
  platform.advance(0.06);
  EXPECT_GT(panel.windowOpacity(), 0.3);
  EXPECT_LT(panel.windowOpacity(), 0.7);
  platform.advance(0.1);
  EXPECT_EQ(panel.windowOpacity(), 1.0);
  EXPECT_FALSE(panel.isFadingIn());
  EXPECT_FALSE(panel.passesInputThrough());

  panel.fadeOut(0.12, [&] { ++completions; });
  EXPECT_TRUE(panel.isFadingOut());
  // Still drawn, but a click goes to the window below it.
  EXPECT_TRUE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_FALSE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput)) << "the widget stays as it was made";
  platform.advance(0.1);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.passesInputThrough());
  EXPECT_EQ(completions, 0);
  platform.advance(0.05);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(panel.passesInputThrough());

  // Hidden: a fade-out does nothing and drops its completion.
  panel.fadeOut(0.12, [&] { ++completions; });
  platform.advance(1);
  EXPECT_EQ(completions, 1);

  // Shown again, it takes the mouse as before.
  panel.fadeIn(0);
  EXPECT_FALSE(panel.passesInputThrough());
}

TEST_F(OverlayPanelTest, AFadeInDuringAFadeOutWins) {
  OverlayPanel panel(platform, {});
  int completions = 0;
  panel.fadeIn(0);
  EXPECT_EQ(panel.windowOpacity(), 1.0);
  panel.fadeOut(0.12, [&] { ++completions; });
  platform.advance(0.06);
  const double halfway = panel.windowOpacity();
  EXPECT_LT(halfway, 1.0);

  EXPECT_TRUE(panel.passesInputThrough());

  panel.fadeIn(0.12);
  EXPECT_FALSE(panel.isFadingOut());
  EXPECT_FALSE(panel.passesInputThrough()) << "kept, it takes the mouse again";
  EXPECT_GE(panel.windowOpacity(), halfway);  // continues from where the fade-out was
  platform.advance(1);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.windowOpacity(), 1.0);
  EXPECT_EQ(completions, 0);
}

TEST_F(OverlayPanelTest, DestroyedPanelLeavesNoFadeRunning) {
  auto panel = std::make_unique<OverlayPanel>(platform, OverlayPanel::Options{});
  panel->fadeIn(0.5);
  panel.reset();
  platform.advance(1);  // must not touch the destroyed panel
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 0);
}
