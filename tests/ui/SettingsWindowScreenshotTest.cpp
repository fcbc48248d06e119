/*
 * Opens the settings window in light, dark and tutorial states and saves a picture of each. The
 * fixture installs a sample scroll pane before any window exists, and each test then opens the
 * window, checks its symbols, banner or tab highlight where they matter, looks for clipped text
 * and only then saves the image. State that should show from the first paint is set on the engine
 * and the store before openWindow().
 */
#include "ui/HealthBanner.h"
#include "ui/PillButton.h"
#include "ui/PremiumSection.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsHeader.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsTabBar.h"
#include "ui/SettingsToggle.h"
#include "ui/SettingsView.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Renders the settings window the way the user first sees it and writes PNGs next to the test
// program (settings-window-*.png), checking that every symbol resolves and no text is cut.
class SettingsWindowScreenshotTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    // The tutorial counts as completed, so the pictures show the plain layout unless a test raises
    // the sheet itself.
    store.hasCompletedQuickTutorial.set(true);
    engine.running = true;
    // A pane built from the shared controls, as the panes will be.
    routes.setPane(SettingsTab::scroll, [](QWidget* parent) {
      auto* pane = new QWidget(parent);
      auto* column = new QVBoxLayout(pane);
      column->setContentsMargins(22, 18, 22, 18);
      column->setSpacing(18);
      auto* physics = new PremiumSection(QStringLiteral("Scroll Physics"), QStringLiteral("scroll"), pane);
      // This slider has a help text and the next one has none, so the clipping check sees both
      // kinds of row.
      physics->addWidget(
          new SettingsSlider(QStringLiteral("Speed"), 1.0, 0.2, 10, 0.1, QStringLiteral("%.1fx"),
                             QStringLiteral("How far one wheel notch travels."), true, physics));
      physics->addWidget(new SettingsSlider(QStringLiteral("Duration"), 16, 5, 60, 1,
                                            QStringLiteral("%.0f ms"), {}, false, physics));
      column->addWidget(physics);
      auto* behaviour = new PremiumSection(QStringLiteral("Behaviour"), {}, pane);
      behaviour->addWidget(new SettingsToggle(QStringLiteral("Smooth Scrolling"), true,
                                              QStringLiteral("Wheel notches become eased pixel scrolling."),
                                              behaviour));
      behaviour->addWidget(
          new SettingsToggle(QStringLiteral("Reverse Vertical Direction"), false, {}, behaviour));
      column->addWidget(behaviour);
      // The stretch takes up the spare height, so the sections keep their natural height at the
      // top of the pane.
      column->addStretch(1);
      return pane;
    });
  }

  // The dark palette is derived from the window's own and set after it is shown. Pending events
  // are then processed so that layout and palette changes have taken effect before a caller
  // measures or grabs the window.
  QWidget* openWindow(bool dark) {
    controller.show();
    QWidget* window = controller.window();
    if (dark) {
      window->setPalette(test::darkPalette(window->palette()));
    }
    QApplication::processEvents();
    return window;
  }
};

TEST_F(SettingsWindowScreenshotTest, MainLayoutLooksFinished) {
  QWidget* window = openWindow(false);
  ASSERT_EQ(window->size(), QSize(700, 750));
  SettingsView* view = controller.settingsView();
  ASSERT_NE(view->tabBar(), nullptr);
  for (SettingsTab tab : view->tabBar()->tabs()) EXPECT_TRUE(SymbolIcons::resolves(systemImage(tab)));
  for (SymbolLabel* symbol : window->findChildren<SymbolLabel*>()) {
    // Hidden labels are skipped, as they draw nothing in the picture.
    if (symbol->isVisible()) {
      EXPECT_TRUE(SymbolIcons::resolves(symbol->symbol())) << symbol->symbol().toStdString();
    }
  }
  for (PillButton* pill : window->findChildren<PillButton*>())
    EXPECT_TRUE(SymbolIcons::resolves(pill->symbol()));
  for (const char* name : {"computermouse.fill", "sparkles", "power", "power.circle", "info.circle"})
    EXPECT_TRUE(SymbolIcons::resolves(QString::fromLatin1(name)));
  test::expectNothingClipped(window);
  test::saveScreenshot(window, QStringLiteral("settings-window-light.png"));
  window->close();
}

TEST_F(SettingsWindowScreenshotTest, DarkWithBannerPausedAndHubSelected) {
  engine.permission = true;
  engine.breakerTripped = true;
  store.isEnabled.set(false);
  store.selectedTab.set(SettingsTab::community);
  QWidget* window = openWindow(true);
  SettingsView* view = controller.settingsView();
  ASSERT_FALSE(view->banner()->isHidden());
  // Community is the selected tab, yet the bar marks settings as highlighted.
  EXPECT_TRUE(view->tabBar()->isHighlighted(SettingsTab::settings));
  test::expectNothingClipped(window);
  test::saveScreenshot(window, QStringLiteral("settings-window-dark.png"));
  window->close();
}

TEST_F(SettingsWindowScreenshotTest, TutorialOverlay) {
  QWidget* window = openWindow(false);
  controller.settingsView()->setShowTutorialSheet(true);
  // The sheet is raised after openWindow() has already processed events, so it needs a second pass
  // to be laid out before the grab.
  QApplication::processEvents();
  test::expectNothingClipped(window);
  test::saveScreenshot(window, QStringLiteral("settings-window-tutorial.png"));
  window->close();
}

}  // namespace
}  // namespace corvane
