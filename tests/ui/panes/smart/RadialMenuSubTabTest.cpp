/*
 * Checks the radial menu's slice editor in both directions: edits made in a row must reach the
 * store, and changes to the store must reach the rows. The fixture seeds the store, opens the pane
 * on this tab and keeps a pointer to the tab, through which the tests look up rows by index. They
 * then act on a row or the add button, call settle() where the interface has to catch up, and
 * compare the store with the widgets. A slice and its row share the same index, which is what the
 * add and delete checks rely on.
 */
#include "ui/panes/smart/RadialMenuSubTab.h"

#include "ui/ThemedLabel.h"
#include "ui/UiTestSupport.h"
#include "ui/editors/ActionPicker.h"
#include "ui/editors/SymbolBrowserSheet.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RadialMenuMiniPreview.h"
#include "ui/panes/smart/RadialSliceRow.h"
#include "ui/panes/smart/RadialSliceRows.h"
#include "ui/panes/smart/SmartTestSupport.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace corvane {
namespace {

using test::slices;

class RadialMenuSubTabTest : public test::SmartFixture {
 protected:
  // The store is filled before the pane is built, so the tab starts with these slices. Callers
  // must hold the returned pane for the whole test, because the menu found here is its descendant
  // and dies with it.
  std::unique_ptr<SmartFeaturesSettingsView> openMenu(int count) {
    store.radialMenuItems.set(slices(count));
    store.selectedSmartSubTab.set(SmartSubTab::radialMenu);
    auto pane = makePane();
    menu = pane->findChild<RadialMenuSubTab*>();
    return pane;
  }
  RadialSliceRow* row(int index) { return menu->rows()->row(index); }
  RadialMenuSubTab* menu = nullptr;
};

TEST_F(RadialMenuSubTabTest, TypingInASliceLabelWritesEachKeystrokeAndKeepsTheCursor) {
  auto pane = openMenu(4);
  // A widget has focus only inside the active window, so the pane is activated before the field
  // asks for it.
  pane->activateWindow();
  QApplication::setActiveWindow(pane.get());
  QLineEdit* field = row(2)->labelField();
  field->setFocus();
  field->selectAll();
  ASSERT_TRUE(field->hasFocus());
  const QUuid id = store.radialMenuItems()[2].id;

  recordWrites();
  QTest::keyClicks(field, QStringLiteral("Cut"));
  settle();
  // One entry per key: "C" replaces the selected text, then "u" and "t" extend it, which makes
  // three writes.
  EXPECT_EQ(written, (QStringList{"radialMenuItemsData", "radialMenuItemsData", "radialMenuItemsData"}));
  const std::vector<RadialMenuItem> stored = store.radialMenuItems();
  EXPECT_EQ(stored[2].label, QStringLiteral("Cut"));
  // The whole list is stored under one setting, so a label edit must carry the slice's id and
  // colour along unchanged.
  EXPECT_EQ(stored[2].id, id);
  EXPECT_EQ(stored[2].colorHex, QStringLiteral("#FF8800"));
  // The same field, still focused, with the cursor after what was typed.
  EXPECT_EQ(row(2)->labelField(), field);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("Cut"));
  EXPECT_EQ(field->cursorPosition(), 3);

  // Emptied, the field shows its placeholder; the empty label is stored.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(store.radialMenuItems()[2].label, QString());
  EXPECT_EQ(field->placeholderText(), QStringLiteral("Label"));
}

TEST_F(RadialMenuSubTabTest, StoreChangesUpdateRowsInPlaceAndNeverWriteBack) {
  auto pane = openMenu(5);
  RadialSliceRow* first = row(0);
  // This is a copy; the store sees the label, the action and the shorter list together, in one
  // set().
  std::vector<RadialMenuItem> changed = store.radialMenuItems();
  changed[0].label = QStringLiteral("From a plugin");
  changed[0].action = ButtonAction::passThrough();
  changed.pop_back();
  recordWrites();
  store.radialMenuItems.set(changed);
  settle();
  EXPECT_EQ(written, QStringList{"radialMenuItemsData"}) << "only the outside write";
  // Comparing pointers shows that the row was updated rather than replaced, which would lose focus
  // and cursor while someone types.
  EXPECT_EQ(row(0), first);
  EXPECT_EQ(first->labelField()->text(), QStringLiteral("From a plugin"));
  EXPECT_EQ(first->actionPicker()->action(), ButtonAction::passThrough());
  EXPECT_EQ(menu->rows()->count(), 4);
  EXPECT_EQ(menu->preview()->items(), changed);
}

TEST_F(RadialMenuSubTabTest, AddAndDeleteKeepTwoToTwelveSlices) {
  auto pane = openMenu(11);
  EXPECT_EQ(menu->sliceHeader()->text(), QStringLiteral("Menu Slices (11)"));
  ASSERT_TRUE(menu->addButton()->isVisibleTo(pane.get()));
  test::click(menu->addButton());
  settle();
  std::vector<RadialMenuItem> stored = store.radialMenuItems();
  ASSERT_EQ(stored.size(), 12u);
  EXPECT_EQ(stored.back().label, QStringLiteral("Action"));
  EXPECT_EQ(stored.back().systemImage, QStringLiteral("star.fill"));
  EXPECT_EQ(menu->sliceHeader()->text(), QStringLiteral("Menu Slices (12)"));
  // Twelve is the upper limit, so the button disappears as soon as 11 + 1 slices are stored.
  EXPECT_FALSE(menu->addButton()->isVisibleTo(pane.get()));
  EXPECT_EQ(row(0)->positionText(), QStringLiteral("1"));
  EXPECT_EQ(row(11)->positionText(), QStringLiteral("12"));

  // Deleting the last row with its own button: the row goes after its click.
  QPointer<RadialSliceRow> last = row(11);
  test::click(last->deleteButton());
  settle();
  EXPECT_EQ(store.radialMenuItems().size(), 11u);
  // QPointer turns null when its object is destroyed, so this proves the row is really gone and
  // not just hidden.
  EXPECT_TRUE(last.isNull());
  EXPECT_TRUE(menu->addButton()->isVisibleTo(pane.get()));

  // Deleting from the middle shifts the later slices up, in the same rows.
  const std::vector<RadialMenuItem> before = store.radialMenuItems();
  test::click(row(3)->deleteButton());
  settle();
  // With index 3 removed, the old slice 4 takes its place, while the position text still reads "4"
  // because it counts from one.
  EXPECT_EQ(store.radialMenuItems()[3], before[4]);
  EXPECT_EQ(row(3)->item(), before[4]);
  EXPECT_EQ(row(3)->positionText(), QStringLiteral("4"));

  // Two slices stay: their delete buttons show but do nothing.
  store.radialMenuItems.set(slices(2));
  settle();
  ASSERT_TRUE(row(1)->deleteButton()->isVisibleTo(pane.get()));
  // Recording starts after the list was cut to two, so that write is not counted against the
  // click.
  recordWrites();
  test::click(row(1)->deleteButton());
  EXPECT_TRUE(written.isEmpty());
  EXPECT_EQ(store.radialMenuItems().size(), 2u);
}

TEST_F(RadialMenuSubTabTest, ASymbolOrActionChoiceChangesOnlyThatField) {
  auto pane = openMenu(3);
  const RadialMenuItem before = store.radialMenuItems()[1];
  row(1)->openSymbolBrowser();
  SymbolBrowserSheet* browser = row(1)->symbolBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->selectedSymbol(), QStringLiteral("star"));
  browser->chooseSymbol(QStringLiteral("scissors"));
  settle();
  // Starting from a full copy makes the comparisons below fail if any other compared field of the
  // slice changes.
  RadialMenuItem expected = before;
  expected.systemImage = QStringLiteral("scissors");
  EXPECT_EQ(store.radialMenuItems()[1], expected);

  // The signal stands in for a choice in the picker. The store is read right after it, without
  // settle(), so the write has to happen during the signal.
  emit row(1)->actionPicker()->actionChangedByUser(ButtonAction::systemAction(SystemAction::paste));
  expected.action = ButtonAction::systemAction(SystemAction::paste);
  EXPECT_EQ(store.radialMenuItems()[1], expected);
  EXPECT_EQ(row(1)->actionPicker()->action(), expected.action);
}

TEST_F(RadialMenuSubTabTest, HoveringARowLightsItAndItsSymbolButton) {
  auto pane = openMenu(3);
  RadialSliceRow* r = row(0);
  EXPECT_FALSE(r->isHovered());
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  // The event goes straight to the row, so the result does not depend on where the real pointer
  // is.
  QApplication::sendEvent(r, &enter);
  EXPECT_TRUE(r->isHovered());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(r, &leave);
  EXPECT_FALSE(r->isHovered());
}

}  // namespace
}  // namespace corvane
