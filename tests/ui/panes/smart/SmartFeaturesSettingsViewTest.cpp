/*
 * Tests the smart features pane as a whole: switching sub-tabs, what each switch hides, which
 * setting a control writes, and how the pane follows the store and the drop shelf. Tests build a
 * pane with makePane(), move between sub-tabs with select() or a click on the bar, and find
 * controls by object name, which for setting controls is also the setting's name. Writes are
 * counted from the latest recordWrites() call, so it comes just before the action under test.
 * Larger tests run from tables and reuse one pane, so the rows of a table depend on the state the
 * earlier rows leave behind.
 */
#include "ui/panes/smart/SmartFeaturesSettingsView.h"

#include "shelf/DropShelfStore.h"
#include "ui/ElasticToggle.h"
#include "ui/PremiumSection.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsSlider.h"
#include "ui/panes/smart/SmartTestSupport.h"
#include "ui/ScreenshotSupport.h"
#include "ui/ThemedLabel.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/smart/DropShelfSubTab.h"
#include "ui/panes/smart/GestureSettingsView.h"
#include "ui/panes/smart/MouseButtonActivationGuideCard.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RadialMenuSubTab.h"
#include "ui/panes/smart/RecordGestureModalSheet.h"
#include "ui/panes/smart/SmartControls.h"
#include "ui/panes/smart/SmartSubTabBar.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <cmath>

namespace corvane {
namespace {

class SmartFeaturesSettingsViewTest : public test::SmartFixture {};

// Walks the enum from 0 up to count and compares names, giving nullopt when none matches. The
// callers below dereference the result unchecked, so the keys in their tables must be real setting
// names.
std::optional<SettingKey> settingKey(const QString& name) {
  for (SettingKey k = SettingKey(0); k != SettingKey::count; k = SettingKey(int(k) + 1))
    if (settingName(k) == name) return k;
  return std::nullopt;
}

TEST_F(SmartFeaturesSettingsViewTest, TheBodyFollowsTheSelectionWhoeverSetsIt) {
  auto pane = makePane();
  SmartSubTabBar* bar = pane->subTabBar();
  EXPECT_EQ(pane->shownSubTab(), SmartSubTab::windows);
  EXPECT_TRUE(bar->isSelected(SmartSubTab::windows));
  // The highlight has to lie exactly over the selected button, so the two rectangles are compared
  // in the bar's own coordinates.
  EXPECT_EQ(bar->highlightRect(), QRectF(bar->button(SmartSubTab::windows)->geometry()));
  auto* section = qobject_cast<PremiumSection*>(pane->body());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->shownTitle(), QStringLiteral("RADIAL WINDOW MANAGER & SMART SNAPPING"));

  // The order matters: the pane opens on windows, so the first row must be another sub-tab for its
  // click to change anything. Windows comes last because the check after the loop clicks it again
  // while it is selected.
  struct Case {
    SmartSubTab subTab;
    const char* content;  // object name of the sub-tab's own widget
    const char* title;    // the card's title as shown; none for the gestures view
  } cases[] = {
      {SmartSubTab::radialMenu, "radialMenuSubTab", "RADIAL QUICK ACTION MENU"},
      {SmartSubTab::gestures, "gestureSettingsView", nullptr},
      {SmartSubTab::dropShelf, "dropShelfSubTab", "MAGNETIC DROP SHELF (CURSOR DRAG & DROP STASH)"},
      {SmartSubTab::scrubbing, "scrubbingSubTab",
       "SEMANTIC ELEMENT SCRUBBING (CONTEXT-AWARE WHEEL ACTIONS)"},
      {SmartSubTab::windows, "windowsSubTab", "RADIAL WINDOW MANAGER & SMART SNAPPING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.subTab).toStdString());
    test::click(bar->button(c.subTab));
    settle();
    EXPECT_EQ(store.selectedSmartSubTab(), c.subTab);
    EXPECT_EQ(pane->shownSubTab(), c.subTab);
    // findChild() looks only at descendants, so the body's own name is tested as well. That covers
    // a sub-tab shown directly as the body, without a card around it.
    EXPECT_EQ(pane->body()->objectName() == QLatin1String(c.content) ||
                  pane->body()->findChild<QWidget*>(QString::fromLatin1(c.content)) != nullptr,
              true);
    // A null title means that the body must not be a PremiumSection at all.
    if (c.title)
      EXPECT_EQ(qobject_cast<PremiumSection*>(pane->body())->shownTitle(), QString::fromUtf8(c.title));
    else
      EXPECT_EQ(qobject_cast<PremiumSection*>(pane->body()), nullptr);
    EXPECT_TRUE(bar->isSelected(c.subTab));
  }

  // Clicking the selected button keeps the body it shows.
  QWidget* body = pane->body();
  test::click(bar->button(SmartSubTab::windows));
  settle();
  // The same pointer means the body was not rebuilt, so whatever state its widgets hold survives
  // the click.
  EXPECT_EQ(pane->body(), body);

  // Another part of the application (the tutorial) moves it too.
  select(SmartSubTab::dropShelf);
  EXPECT_NE(pane->body()->findChild<DropShelfSubTab*>(), nullptr);
  EXPECT_TRUE(bar->isSelected(SmartSubTab::dropShelf));
  EXPECT_EQ(bar->highlightRect(), QRectF(bar->button(SmartSubTab::dropShelf)->geometry()));
}

TEST_F(SmartFeaturesSettingsViewTest, ANoticeSitsAboveTheSubTabsAndStaysAcrossThem) {
  auto pane = makePane();
  // Taken before the notice exists, so the later comparison can show that the bar was pushed down.
  const int barTop = pane->subTabBar()->geometry().top();
  // Created without a parent; addNotice() puts it under the pane, which then deletes it.
  auto* notice = new QLabel(QStringLiteral("Native Wayland windows cannot be snapped."));
  pane->addNotice(notice);
  settle();
  EXPECT_EQ(notice->parentWidget(), pane.get());
  EXPECT_TRUE(notice->isVisible());
  EXPECT_LT(notice->geometry().bottom(), pane->subTabBar()->geometry().top());
  EXPECT_GT(pane->subTabBar()->geometry().top(), barTop);
  select(SmartSubTab::scrubbing);
  EXPECT_TRUE(notice->isVisible());
}

TEST_F(SmartFeaturesSettingsViewTest, TheFiveButtonsShareTheBarEquallyAtAnyWidth) {
  for (int width : {560, 700, 1100}) {
    SCOPED_TRACE(width);
    auto pane = makePane({width, 700});
    const QList<QAbstractButton*> buttons = pane->subTabBar()->buttons();
    ASSERT_EQ(buttons.size(), 5);
    for (QAbstractButton* button : buttons) {
      EXPECT_TRUE(button->isVisible());
      // Widths are whole pixels, so a bar that five does not divide evenly leaves some over.
      // Sharing 702 pixels, for instance, gives buttons of 140 and 141, hence the tolerance of
      // one.
      EXPECT_LE(std::abs(button->width() - buttons.front()->width()), 1) << button->text().toStdString();
    }
  }
}

TEST_F(SmartFeaturesSettingsViewTest, SwitchesHideOnlyWhatDependsOnThem) {
  auto pane = makePane();
  // Names under hidden must vanish when the toggle goes off, and names under kept must stay.
  // Nested switches have rows of their own: windowSnapAnimate hides only the duration, although
  // windowSnappingEnabled hides windowSnapAnimate itself.
  struct Case {
    SmartSubTab subTab;
    const char* toggle;
    std::vector<const char*> hidden;
    std::vector<const char*> kept;
  } cases[] = {
      {SmartSubTab::windows,
       "windowSnappingEnabled",
       {"mouseButtonActivationGuideCard", "windowSnapEdgeDragEnabled", "windowSnapAnimate", "windowSnapOuterMargin",
        "windowSnapInnerGap", "windowRadialDialLiquidGlass", "windowRadialDialRadius", "windowRadialDialMiniPreview"},
       {}},
      {SmartSubTab::windows,
       "windowSnapAnimate",
       {"windowSnapAnimationDuration"},
       {"windowSnapOuterMargin", "windowSnapEdgeDragEnabled"}},
      {SmartSubTab::radialMenu,
       "radialMenuEnabled",
       {"radialMenuLiquidGlass", "radialMenuShowLabels", "radialMenuRadius", "radialSliceRow", "radialMenuMiniPreview"},
       {}},
      {SmartSubTab::dropShelf,
       "dropShelfEnabled",
       {"dropShelfShakeToSummon", "dropShelfPosition", "showHideShelf", "shelfItemCount"},
       {}},
      {SmartSubTab::scrubbing,
       "semanticScrubEnabled",
       {"scrubMenuBarVolume", "scrubTabBars", "scrubVideoTimeline", "scrubDockApps", "scrubThrottleInterval"},
       {}},
      {SmartSubTab::scrubbing, "scrubMenuBarVolume", {"scrubMenuBarBrightnessShift"}, {"scrubTabBars"}},
      {SmartSubTab::scrubbing, "scrubVideoTimeline", {"videoScrubModifier"}, {"scrubDockApps"}},
      {SmartSubTab::gestures,
       "gesturesEnabled",
       {"gestureTriggerButton", "gestureStrokeWidth", "gestureShowHUD", "recordNewGesture", "resetGestureRules"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    select(c.subTab);
    auto* toggle = find<ElasticToggle>(pane.get(), QString::fromLatin1(c.toggle));
    ASSERT_NE(toggle, nullptr);
    // The click below has to turn the switch off, so a setting that starts off would reverse the
    // meaning of the whole row.
    ASSERT_TRUE(toggle->isOn());
    // A name that matches no widget fails here. Without that check the false result would pass as
    // "hidden" and a misspelt name would go unnoticed. isVisibleTo() asks about visibility
    // relative to the pane, whether or not the pane itself is on screen.
    auto shown = [&](const char* name) {
      QWidget* widget = find<QWidget>(pane.get(), QString::fromLatin1(name));
      EXPECT_NE(widget, nullptr) << name;
      return widget && widget->isVisibleTo(pane.get());
    };
    for (const char* name : c.hidden) EXPECT_TRUE(shown(name)) << name;
    recordWrites();
    test::click(toggle);
    // Exactly one write: hiding the dependent controls must not store anything for them.
    EXPECT_EQ(written, QStringList{QString::fromLatin1(c.toggle)});
    for (const char* name : c.hidden) EXPECT_FALSE(shown(name)) << name;
    for (const char* name : c.kept) EXPECT_TRUE(shown(name)) << name;
    // Hidden controls keep their values; turning the switch back shows them again.
    test::click(toggle);
    for (const char* name : c.hidden) EXPECT_TRUE(shown(name)) << name;
  }
}

TEST_F(SmartFeaturesSettingsViewTest, EachControlWritesExactlyItsSetting) {
  auto pane = makePane();
  // Position is the slider's whole-number step, not the setting. For windowSnapOuterMargin, step
  // 20 must store 40 and show "40pt"; for scrubThrottleInterval, step 16 must store 0.2 and show
  // "0.20s".
  struct Slider {
    SmartSubTab subTab;
    const char* key;
    int position;
    double value;
    const char* shown;
  } sliders[] = {
      {SmartSubTab::windows, "windowSnapAnimationDuration", 3, 0.12, "0.12s"},
      {SmartSubTab::windows, "windowSnapOuterMargin", 20, 40, "40pt"},
      {SmartSubTab::windows, "windowSnapInnerGap", 0, 0, "0pt"},
      {SmartSubTab::windows, "windowRadialDialRadius", 16, 160, "160pt"},
      {SmartSubTab::scrubbing, "scrubThrottleInterval", 16, 0.2, "0.20s"},
  };
  for (const Slider& s : sliders) {
    SCOPED_TRACE(s.key);
    select(s.subTab);
    auto* slider = find<SettingsSlider>(pane.get(), QString::fromLatin1(s.key));
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->showsMinMax());
    EXPECT_TRUE(slider->hasHelpButton());
    recordWrites();
    // QSlider reports a change only when the value differs, so each position in the table must
    // differ from the one the slider starts at, or nothing would be written.
    slider->slider()->setValue(s.position);
    EXPECT_EQ(written, QStringList{QString::fromLatin1(s.key)});
    // Fractions such as 0.12 have no exact binary form, so the stored number is compared with a
    // small tolerance.
    EXPECT_NEAR(store.value(*settingKey(QString::fromLatin1(s.key))).toDouble(), s.value, 1e-9);
    EXPECT_EQ(slider->valueText(), QString::fromUtf8(s.shown));
  }

  // The plain radius slider steps by ten from 80 to 200 and shows whole points.
  select(SmartSubTab::radialMenu);
  auto* radius = find<CompactSlider>(pane.get(), QStringLiteral("radialMenuRadius"));
  ASSERT_NE(radius, nullptr);
  // (200 - 80) / 10 makes 12 steps. Position 12 is therefore 80 + 120 = 200, and position 1 is 80
  // + 10 = 90.
  EXPECT_EQ(radius->stepCount(), 12);
  recordWrites();
  radius->slider()->setValue(12);
  EXPECT_EQ(written, QStringList{QStringLiteral("radialMenuRadius")});
  EXPECT_EQ(store.radialMenuRadius(), 200);
  EXPECT_EQ(radius->valueText(), QStringLiteral("200pt"));
  radius->slider()->setValue(1);
  EXPECT_EQ(radius->valueText(), QStringLiteral("90pt"));

  // Choose is an index into the picker's entries, counted from zero, and stored is the text the
  // setting must hold afterwards. For dropShelfPosition, entry 1 of 2 stores "topRight".
  struct Picker {
    SmartSubTab subTab;
    const char* key;
    int entries;
    int choose;
    const char* stored;
  } pickers[] = {
      {SmartSubTab::dropShelf, "dropShelfPosition", 2, 1, "topRight"},
      {SmartSubTab::scrubbing, "videoScrubModifier", 5, 4, "none"},
      {SmartSubTab::gestures, "gestureTriggerButton", 4, 3, "button5"},
  };
  for (const Picker& p : pickers) {
    SCOPED_TRACE(p.key);
    select(p.subTab);
    auto* picker = find<SettingsPicker>(pane.get(), QString::fromLatin1(p.key));
    ASSERT_NE(picker, nullptr);
    // Stops the test on a mismatch, because the index used below might otherwise lie past the end
    // of the list.
    ASSERT_EQ(picker->entries().size(), p.entries);
    recordWrites();
    emit picker->valueChangedByUser(picker->entries()[p.choose].tag);
    EXPECT_EQ(written, QStringList{QString::fromLatin1(p.key)});
    EXPECT_EQ(store.value(*settingKey(QString::fromLatin1(p.key))).toString(), QString::fromLatin1(p.stored));
    EXPECT_EQ(picker->currentIndex(), p.choose);
  }
}

TEST_F(SmartFeaturesSettingsViewTest, ShowingAnySubTabWithUnusualStoredValuesWritesNothing) {
  // These values lie outside what the controls can show: numbers beyond the sliders' ends, one
  // that is not a number, names that no entry has, and more slices than the tab lets a user add.
  // Merely looking at them must not replace them with something tidier.
  store.windowSnapAnimationDuration.set(5);
  store.windowRadialDialRadius.set(-40);
  store.radialMenuRadius.set(333.7);
  store.scrubThrottleInterval.set(std::nan(""));
  store.dropShelfPosition.set(QStringLiteral("bottomLeft"));
  store.videoScrubModifier.set(QStringLiteral("hyper"));
  store.gestureTrailColor.set(QStringLiteral("teal"));
  store.gestureStrokeWidth.set(20);
  std::vector<RadialMenuItem> many(15, RadialMenuItem::defaults().front());
  // The fifteen slices are copies of one default, so each needs an id of its own to count as a
  // separate slice.
  for (RadialMenuItem& item : many) item.id = QUuid::createUuid();
  store.radialMenuItems.set(many);
  store.customGestures.set({});
  defaults.remove(QStringLiteral("gestureRulesData"));  // the default rules, fresh ids on every read

  // Recording starts before the pane is built, so a write made while the controls are being
  // constructed is caught as well.
  recordWrites();
  auto pane = makePane();
  for (SmartSubTab subTab : allCases<SmartSubTab>()) {
    SCOPED_TRACE(toString(subTab).toStdString());
    select(subTab);
  }
  EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();

  select(SmartSubTab::windows);
  auto* duration = find<SettingsSlider>(pane.get(), QStringLiteral("windowSnapAnimationDuration"));
  // The handle rests at the end of its range while the store keeps 5. Writing the handle's
  // position back would silently change the setting.
  EXPECT_EQ(duration->slider()->value(), duration->slider()->maximum());
  select(SmartSubTab::radialMenu);
  auto* radius = find<CompactSlider>(pane.get(), QStringLiteral("radialMenuRadius"));
  // The label shows the stored 333.7 cut to whole points, not rounded to 334 and not limited to
  // the slider's top value of 200.
  EXPECT_EQ(radius->valueText(), QStringLiteral("333pt"));
  EXPECT_EQ(radius->slider()->value(), radius->slider()->maximum());
  auto* menu = pane->body()->findChild<RadialMenuSubTab*>();
  EXPECT_EQ(menu->sliceHeader()->text(), QStringLiteral("Menu Slices (15)"));
  // Fifteen is already past the limit of twelve, so adding is not offered, yet the header still
  // counts every stored slice.
  EXPECT_FALSE(menu->addButton()->isVisibleTo(pane.get()));
  select(SmartSubTab::dropShelf);
  // An index of -1 means no entry is selected; falling back to the first one would show a position
  // that is not stored.
  EXPECT_EQ(find<SettingsPicker>(pane.get(), QStringLiteral("dropShelfPosition"))->currentIndex(), -1);
  select(SmartSubTab::gestures);
  // The gestures view may be a direct child of the body or the body itself, so both are tried.
  auto* gestures = pane->body()->findChild<GestureSettingsView*>(QString(), Qt::FindDirectChildrenOnly);
  if (!gestures) gestures = qobject_cast<GestureSettingsView*>(pane->body());
  ASSERT_NE(gestures, nullptr);
  // No chip stands for "teal", so none may look chosen.
  for (QAbstractButton* chip : gestures->colorChips()) EXPECT_FALSE(chip->isChecked());
  EXPECT_TRUE(gestures->emptyState()->isVisibleTo(pane.get()));
  EXPECT_EQ(gestures->ruleRows().size(), 13u);
  EXPECT_EQ(find<CompactSlider>(pane.get(), QStringLiteral("gestureStrokeWidth"))->valueText(),
            QStringLiteral("20.0 pt"));
  // Checked a second time because the sub-tabs were opened again after the first check.
  EXPECT_TRUE(written.isEmpty()) << written.join(u',').toStdString();
}

TEST_F(SmartFeaturesSettingsViewTest, TheGuideCardNamesTheDialButtonsAndLeadsToTheButtonsTab) {
  auto pane = makePane();
  auto* card = pane->findChild<MouseButtonActivationGuideCard*>();
  ASSERT_NE(card, nullptr);
  std::vector<ButtonMapping> mappings = store.buttonMappings();
  // The starting mappings may already include a dial button, so the card's first answer is kept
  // and compared once the added mapping is disabled.
  const bool initiallyAssigned = card->isAssigned();
  ButtonMapping dial;
  dial.id = QUuid::createUuid();
  dial.event.buttonNumber = 3;
  dial.event.trigger = ButtonTrigger::hold;
  dial.action = ButtonAction::systemAction(SystemAction::showWindowRadialDial);
  mappings.push_back(dial);
  store.buttonMappings.set(mappings);
  EXPECT_TRUE(card->isAssigned());
  // Button numbers count from zero in the event but from one in the text, so number 3 reads as B4.
  EXPECT_TRUE(card->statusText().contains(QStringLiteral("Back (B4) Hold"))) << card->statusText().toStdString();
  // A disabled mapping stays in the list but must not count as assigned. The card is read right
  // after each set(), so it has to follow the store without settle().
  mappings.back().isEnabled = false;
  store.buttonMappings.set(mappings);
  EXPECT_EQ(card->isAssigned(), initiallyAssigned);

  test::click(card->configureButton());
  EXPECT_EQ(store.selectedTab(), SettingsTab::buttons);
}

TEST_F(SmartFeaturesSettingsViewTest, TheShelfButtonsFollowTheShelfAndDriveIt) {
  auto pane = makePane();
  select(SmartSubTab::dropShelf);
  auto* tab = pane->findChild<DropShelfSubTab*>();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->showHideButton()->label(), QStringLiteral("Show Drop Shelf Now"));
  EXPECT_FALSE(tab->clearButton()->isVisibleTo(pane.get()));
  EXPECT_EQ(tab->countText(), QStringLiteral("0 Items Stashed"));

  // Opened at its last place even while a shake would open it at the pointer.
  ASSERT_EQ(store.dropShelfPosition(), QStringLiteral("followCursor"));
  test::click(tab->showHideButton());
  EXPECT_TRUE(shelf.isVisible());
  // The panel logs the calls it gets. A single "show" means the button opened the shelf with that
  // one call and no second one to place it.
  EXPECT_EQ(shelfPanel.calls, std::vector<std::string>{"show"});
  EXPECT_EQ(tab->showHideButton()->label(), QStringLiteral("Hide Shelf"));
  EXPECT_EQ(tab->showHideButton()->symbol(), QStringLiteral("eye.slash.fill"));

  // Items dropped while the pane is open show at once, one in the singular.
  shelf.addText(QStringLiteral("hello"));
  // No settle() here: the tab must react to the shelf's own change notice, since the text was
  // added without going through the pane.
  EXPECT_TRUE(tab->clearButton()->isVisibleTo(pane.get()));
  EXPECT_EQ(tab->clearButton()->label(), QStringLiteral("Clear (1 item)"));
  EXPECT_EQ(tab->countText(), QStringLiteral("1 Item Stashed"));

  // Empties the log of the earlier "show", so the comparison below sees only what Clear causes.
  shelfPanel.calls.clear();
  test::click(tab->clearButton());
  EXPECT_TRUE(shelf.items().isEmpty());
  // Clearing also closes the shelf, which is why the other button returns to its "Show" label.
  EXPECT_FALSE(shelf.isVisible());
  EXPECT_EQ(shelfPanel.calls, std::vector<std::string>{"hide"});
  EXPECT_EQ(tab->showHideButton()->label(), QStringLiteral("Show Drop Shelf Now"));
  EXPECT_FALSE(tab->clearButton()->isVisibleTo(pane.get()));
  EXPECT_EQ(tab->countText(), QStringLiteral("0 Items Stashed"));

  // Opens the shelf again, this time empty, so that the next click tests hiding by the button
  // itself rather than through Clear.
  test::click(tab->showHideButton());
  shelfPanel.calls.clear();
  test::click(tab->showHideButton());
  EXPECT_FALSE(shelf.isVisible());
  EXPECT_EQ(shelfPanel.calls, std::vector<std::string>{"hide"});
}

// Renders every sub-tab whole, as a user scrolling through it sees it, into the build folder
// (tests/smart-subtabs/), so a look at them needs no window.
TEST_F(SmartFeaturesSettingsViewTest, EverySubTabRendersWhole) {
  const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("smart-subtabs"));
  ASSERT_TRUE(QDir().mkpath(folder));
  std::vector<RadialMenuItem> twelve = RadialMenuItem::defaults();
  // Pads the defaults to twelve, the longest list the tab lets a user build, so the tallest form
  // of the radial menu page is drawn. The copies get new ids so that no two slices share one.
  while (twelve.size() < 12) {
    RadialMenuItem extra = twelve.front();
    extra.id = QUuid::createUuid();
    twelve.push_back(extra);
  }
  store.radialMenuItems.set(twelve);
  shelf.addText(QStringLiteral("A note"));
  for (bool dark : {false, true}) {
    auto pane = makePane({700, 700});
    if (dark) pane->setPalette(test::darkPalette(pane->palette()));
    for (SmartSubTab subTab : allCases<SmartSubTab>()) {
      SCOPED_TRACE(toString(subTab).toStdString() + (dark ? " dark" : ""));
      select(subTab);
      // Tall enough that nothing scrolls.
      for (int round = 0; round < 3; ++round) {
        // The scroll bar's maximum is the height that does not fit yet: a pane 700 high with a
        // maximum of 350 grows to 1050. A new size can change the layout and leave a remainder, so
        // this runs three times; once the maximum is 0 a further round adds nothing.
        pane->resize(700, pane->height() + pane->scrollArea()->verticalScrollBar()->maximum());
        settle();
      }
      EXPECT_EQ(pane->scrollArea()->verticalScrollBar()->maximum(), 0);
      // Runs at the full height, so anything it finds cut off is a layout fault and not just
      // content scrolled out of view.
      test::expectNothingClipped(pane.get());
      const QImage image = pane->grab().toImage();
      ASSERT_FALSE(image.isNull());
      // Spaces are dropped from the sub-tab's name to form the file name, and the suffix keeps the
      // dark picture from overwriting the light one.
      const QString name = toString(subTab).remove(u' ') + (dark ? QStringLiteral("-dark") : QString());
      EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
      // Back to the starting height, since the rounds above only ever grow the pane and a shorter
      // sub-tab would otherwise be drawn with empty space below it.
      pane->resize(700, 700);
    }
  }
  // The recording sheet is no sub-tab, so select() cannot reach it and it is built and drawn on
  // its own. It takes the fixture's clock, the same one that dates the sample gesture.
  RecordGestureModalSheet sheet(4.5, GestureSettingsView::trailColor(QStringLiteral("azure")),
                                CustomGesture::defaultGestures(platform.clock().currentDate()).front(),
                                platform.clock());
  sheet.show();
  settle();
  EXPECT_TRUE(sheet.grab().toImage().save(QDir(folder).filePath(QStringLiteral("RecordSheet.png"))));
}

}  // namespace
}  // namespace corvane
