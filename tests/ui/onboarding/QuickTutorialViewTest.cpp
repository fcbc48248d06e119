/*
 * Walks the six-page tutorial card by its buttons, dots and keys, and checks what it reports to
 * its host. The card keeps its own page index, while finishing, skipping and opening a settings
 * page go out through callbacks, which the fixture records in finishes, tabs and destinations.
 * None of these closes the card, so a test can go on with the same view after a finish. Replaced
 * pages go by deferred deletion, which is flushed before child widgets are searched.
 */
#include "ui/onboarding/QuickTutorialView.h"

#include "ui/ScreenshotSupport.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/onboarding/TutorialVisuals.h"

#include <QApplication>
#include <QTest>

namespace corvane {
namespace {

// Records one call of the destination callback. The defaulted comparison covers all three fields,
// so a right tab with a wrong sub-tab or subsection still fails.
struct Navigation {
  SettingsTab tab;
  std::optional<SmartSubTab> subTab;
  std::optional<SettingsSubsection> subsection;
  friend bool operator==(const Navigation&, const Navigation&) = default;
};

class QuickTutorialViewTest : public ::testing::Test {
 protected:
  // With animations off, dot widths and the illustration's state can be read straight after a
  // click, without waiting for a transition.
  QuickTutorialViewTest() { SmoothTheme::setAnimationsEnabled(false); }
  std::unique_ptr<QuickTutorialView> make(TutorialStep step = TutorialStep::welcome,
                                          bool withDestination = true) {
    auto view = std::make_unique<QuickTutorialView>(
        step, [this] { ++finishes; }, [this](SettingsTab tab) { tabs.push_back(tab); },
        withDestination ? QuickTutorialView::Destination([this](SettingsTab t, std::optional<SmartSubTab> s,
                                                                std::optional<SettingsSubsection> g) {
          destinations.push_back({t, s, g});
        })
                        : QuickTutorialView::Destination());
    view->show();
    return view;
  }
  static void flushDeletes() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  int finishes = 0;
  std::vector<SettingsTab> tabs;
  std::vector<Navigation> destinations;
};

TEST_F(QuickTutorialViewTest, FirstPage) {
  auto view = make();
  // The index counts from 0 and the shown counter from 1, so index 0 reads "STEP 1 OF 6".
  EXPECT_EQ(view->currentStepIndex(), 0);
  EXPECT_EQ(view->shownCounter(), QStringLiteral("•  STEP 1 OF 6"));
  EXPECT_EQ(view->shownTitle(), QStringLiteral("Welcome to Corvane"));
  EXPECT_FALSE(view->backButton()->isEnabled());
  EXPECT_DOUBLE_EQ(view->backButton()->drawnOpacity(), 0.35);
  // The current page's dot is drawn as a wide one, 18 against 6 for the others, so the widths tell
  // which page is marked.
  EXPECT_EQ(view->dot(0)->width(), 18);
  EXPECT_EQ(view->dot(1)->width(), 6);
  EXPECT_EQ(view->continueButton()->text(), QStringLiteral("Continue"));
  EXPECT_EQ(view->continueButton()->trailingSymbol(), QStringLiteral("chevron.right"));
  EXPECT_EQ(view->continueButton()->look().fill, FilledButton::Fill::colorGradient);
  EXPECT_EQ(view->continueButton()->look().fillColor, SmoothTheme::accent());
}

TEST_F(QuickTutorialViewTest, ContinueWalksToTheLastPageAndThenFinishes) {
  auto view = make();
  const char* counters[] = {"•  STEP 2 OF 6", "•  STEP 3 OF 6", "•  STEP 4 OF 6", "•  STEP 5 OF 6",
                            "•  STEP 6 OF 6"};
  // Five presses lead from index 0 to index 5. counters[i] belongs to the page reached by press i,
  // so it begins with step 2.
  for (int i = 0; i < 5; ++i) {
    view->continueButton()->click();
    flushDeletes();
    EXPECT_EQ(view->currentStepIndex(), i + 1);
    EXPECT_EQ(view->shownCounter(), QString::fromUtf8(counters[i]));
    EXPECT_EQ(view->shownTitle(), title(view->currentStep()));
  }
  EXPECT_EQ(view->currentStep(), TutorialStep::smartFeatures);
  EXPECT_TRUE(view->backButton()->isEnabled());
  // "&&": a literal ampersand, not a mnemonic on the space after it (Alt+Space is the window menu's).
  EXPECT_EQ(view->continueButton()->text(), QStringLiteral("Finish && Get Started"));
  EXPECT_EQ(view->continueButton()->trailingSymbol(), QStringLiteral("checkmark"));
  EXPECT_EQ(view->continueButton()->look().fill, FilledButton::Fill::accentGradient);
  EXPECT_EQ(finishes, 0);
  view->continueButton()->click();
  EXPECT_EQ(finishes, 1);
  // The finishing press calls the host and leaves the page as it is; closing the card is up to the
  // host, and Back still works.
  EXPECT_EQ(view->currentStepIndex(), 5);

  view->backButton()->click();
  EXPECT_EQ(view->currentStepIndex(), 4);
}

TEST_F(QuickTutorialViewTest, StartsWhereTheHostSaysAndDotsJump) {
  auto last = make(TutorialStep::smartFeatures);
  EXPECT_EQ(last->currentStepIndex(), 5);
  EXPECT_TRUE(last->backButton()->isEnabled());

  auto view = make();
  EXPECT_EQ(view->dot(3)->toolTip(), QStringLiteral("Jump to Step 4"));
  static_cast<QAbstractButton*>(view->dot(3))->click();
  EXPECT_EQ(view->currentStep(), TutorialStep::gestures);
  EXPECT_EQ(view->dot(3)->width(), 18);
  EXPECT_EQ(view->dot(0)->width(), 6);
}

TEST_F(QuickTutorialViewTest, TheTabButtonLeadsToEachPagesSettings) {
  // In the order of the pages: entry i is what the tab button must report on page i. Three pages
  // share the smart tab and differ only in the sub-tab.
  const Navigation expected[] = {
      {SettingsTab::settings, std::nullopt, SettingsSubsection::general},
      {SettingsTab::scroll, std::nullopt, std::nullopt},
      {SettingsTab::buttons, std::nullopt, std::nullopt},
      {SettingsTab::smart, SmartSubTab::gestures, std::nullopt},
      {SettingsTab::smart, SmartSubTab::radialMenu, std::nullopt},
      {SettingsTab::smart, SmartSubTab::dropShelf, std::nullopt},
  };
  const char* labels[] = {"General Settings",    "Open Scroll Studio",    "Configure Buttons",
                          "Open Gesture Studio", "Customize Radial Dial", "Configure Drop Shelf"};
  auto view = make();
  for (int i = 0; i < 6; ++i) {
    view->jumpTo(i);
    EXPECT_EQ(view->tabButton()->text(), QString::fromUtf8(labels[i]));
    view->tabButton()->click();
    // Checks that this click added exactly one entry before back() is read; an older entry could
    // otherwise be taken for the new one.
    ASSERT_EQ(destinations.size(), size_t(i + 1));
    EXPECT_EQ(destinations.back(), expected[i]) << i;
  }
  EXPECT_TRUE(tabs.empty()) << "the destination action wins";
  EXPECT_EQ(finishes, 0) << "navigating is the host's to finish";
  EXPECT_EQ(view->tabButton()->toolTip(), QStringLiteral("Open settings tab for this feature"));

  // With only the tab action, it gets the tab; with neither, nothing happens.
  auto tabOnly = make(TutorialStep::radialAndSnapping, false);
  tabOnly->tabButton()->click();
  // This callback carries just the tab, so the sub-tab that the destination form would have passed
  // is lost.
  EXPECT_EQ(tabs, std::vector<SettingsTab>{SettingsTab::smart});
  // All three callbacks are empty. The presses below must test for that before calling, and the
  // last one also shows that finishing without a host stays on page 5.
  QuickTutorialView bare(TutorialStep::gestures, {}, {}, {});
  bare.tabButton()->click();
  bare.skipButton()->click();
  bare.jumpTo(5);
  bare.continueButton()->click();
  EXPECT_EQ(bare.currentStepIndex(), 5);
}

TEST_F(QuickTutorialViewTest, ReturnContinuesAndEscapeSkipsWhileTheCardHasTheFocus) {
  QWidget window;
  window.resize(700, 750);
  auto* view = new QuickTutorialView(
      TutorialStep::welcome, [this] { ++finishes; }, {}, {}, &window);
  window.show();
  // Qt gives the keyboard focus to a widget in the active window. Without this focusWidget() could
  // be null, and the key presses below would have no target.
  QApplication::setActiveWindow(&window);
  // The focus may sit on the card itself or on a child; either way the keys must reach the card's
  // own handling.
  ASSERT_TRUE(view->hasFocus() || view->isAncestorOf(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(view->currentStepIndex(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(finishes, 1);
  // Escape reported a finish but did not close the card, so the same view can jump to the last
  // page, where Return finishes instead of moving on.
  view->jumpTo(5);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(finishes, 2);

  // Outside the card the keys are the window's own.
  auto* other = new QWidget(&window);
  other->setFocusPolicy(Qt::StrongFocus);
  other->show();
  other->setFocus();
  // The widget is a sibling of the card, so the key passes up to the window without meeting the
  // card, and the count stays at 2.
  QTest::keyClick(other, Qt::Key_Escape);
  EXPECT_EQ(finishes, 2);
}

TEST_F(QuickTutorialViewTest, EveryPageStartsItsIllustrationAfreshAndReturningReplaysIt) {
  auto view = make();
  TutorialStepVisual* first = view->stepVisual();
  EXPECT_TRUE(first->animateVisual()) << "sprung to animated on coming on screen";
  view->continueButton()->click();
  view->backButton()->click();
  flushDeletes();
  EXPECT_NE(view->stepVisual(), nullptr);
  // Going on and back again has to end with the first page's illustration in its animated state,
  // as on the first showing.
  EXPECT_EQ(view->stepVisual()->step(), TutorialStep::welcome);
  EXPECT_TRUE(view->stepVisual()->animateVisual());
  // Never shown, so its state is the starting one: it is coming on screen that sets it to
  // animated, not construction.
  TutorialStepVisual fresh(TutorialStep::welcome);
  EXPECT_FALSE(fresh.animateVisual()) << "a new page's illustration starts not animated";
}

TEST_F(QuickTutorialViewTest, EveryPageRendersLightAndDarkOverTheWindow) {
  for (bool dark : {false, true}) {
    QWidget window;
    // Smaller than the 700 by 750 window used in the keyboard test, which makes the clipping check
    // stricter.
    window.resize(580, 560);
    if (dark) window.setPalette(test::darkPalette(window.palette()));
    auto* view = new QuickTutorialView(TutorialStep::welcome, {}, {}, {}, &window);
    window.show();
    for (int i = 0; i < 6; ++i) {
      view->jumpTo(i);
      flushDeletes();
      QApplication::processEvents();
      for (SymbolLabel* symbol : window.findChildren<SymbolLabel*>()) {
        if (symbol->isVisible()) {
          EXPECT_TRUE(SymbolIcons::resolves(symbol->symbol())) << symbol->symbol().toStdString();
        }
      }
      test::expectNothingClipped(&window);
      // Pages are numbered from 1 in the file names, so the two passes give tutorial-1-light.png
      // to tutorial-6-dark.png, 12 pictures.
      test::saveScreenshot(&window,
                           QStringLiteral("tutorial-%1-%2.png").arg(i + 1).arg(dark ? "dark" : "light"));
    }
  }
  // Checks the icon names in the highlight data itself, so a name is covered whether or not a
  // visible label above used it.
  for (const TutorialStep step : kAllTutorialSteps)
    for (const TutorialHighlight& h : highlights(step))
      EXPECT_TRUE(SymbolIcons::resolves(h.icon)) << h.icon.toStdString();
}

TEST_F(QuickTutorialViewTest, CounterText) {
  // The function takes the zero-based index and adds one; these are the two ends of its range.
  EXPECT_EQ(QuickTutorialView::counterText(0), QStringLiteral("•  STEP 1 OF 6"));
  EXPECT_EQ(QuickTutorialView::counterText(5), QStringLiteral("•  STEP 6 OF 6"));
}

}  // namespace
}  // namespace corvane
