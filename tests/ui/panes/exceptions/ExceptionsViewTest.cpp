/*
 * Works the exceptions pane with clicks, keys, wheel and tooltip events, and checks that the
 * stored list, the rows and the inspector agree. A test stores its exceptions, builds the pane,
 * acts, and then usually calls settleExceptions(), so that widgets due for deletion are gone
 * before the inspector or a sheet is looked up. The store is the shared state, and an open pane is
 * expected to follow changes made to it directly. Selection goes by exception id, because rows
 * shift when one is deleted.
 */
#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/UiTestSupport.h"
#include "ui/panes/exceptions/AddManualAppSheet.h"
#include "ui/panes/exceptions/AddRunningAppsSheet.h"
#include "ui/panes/exceptions/OverrideSliderRow.h"
#include "ui/panes/exceptions/ScrollOverridesTab.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

namespace corvane::test {
namespace {

// Turns the store, the rows and the inspector into plain values that can be compared. The two id
// lists keep their order, so one equality checks both content and order.
class ExceptionsViewTest : public ExceptionsFixture {
 protected:
  std::vector<QUuid> storedIds() {
    std::vector<QUuid> ids;
    for (const AppException& e : store.exceptions()) ids.push_back(e.id);
    return ids;
  }
  // Reads the ids from the list widget, not the store, so comparing them with storedIds() shows
  // whether the rows have kept up.
  std::vector<QUuid> rowIds(const ExceptionsView& pane) {
    std::vector<QUuid> ids;
    for (int i = 0; i < pane.list()->count(); ++i) ids.push_back(pane.list()->exceptionAt(i).id);
    return ids;
  }
  // Which exception the inspector edits, none when it is closed.
  std::optional<QString> inspected(const ExceptionsView& pane) {
    // isVisibleTo() asks whether the inspector would show if the pane did, so the pane's own
    // visibility doesn't matter. An inspector that exists but is hidden counts as closed.
    if (!pane.inspector() || !pane.inspector()->isVisibleTo(&pane)) return std::nullopt;
    return pane.inspector()->appNameText();
  }
};

TEST_F(ExceptionsViewTest, AnEmptyListShowsTheEmptyStateAndNoHint) {
  auto pane = makePane();
  EXPECT_EQ(pane->countText(), "0 Configured");
  EXPECT_TRUE(pane->showsEmptyState());
  EXPECT_FALSE(pane->showsHint());
  EXPECT_EQ(pane->inspector(), nullptr);
  EXPECT_TRUE(pane->findChild<QWidget*>("exceptionsTip")->isVisibleTo(pane.get()));

  // Stored while the pane is open, so the count, the empty state and the hint have to update
  // without a new pane.
  storeExceptions({appException("org.example.One", "One")});
  EXPECT_EQ(pane->countText(), "1 Configured");
  EXPECT_FALSE(pane->showsEmptyState());
  EXPECT_TRUE(pane->showsHint());
}

TEST_F(ExceptionsViewTest, RowsFollowTheStoredOrderAndLightTheCategoriesThatAreSet) {
  AppException plain = appException("org.example.Plain", "Plain");
  AppException scroll = appException("org.example.Scroll", "Scroll");
  // False is a set value here: the field is optional, and having any value lights the category.
  scroll.horizontalInvert = false;
  AppException cursorAndKeys = appException("org.example.Cursor", "Cursor");
  cursorAndKeys.cursorAcceleration = 1.0;
  cursorAndKeys.functionKeyMappings = std::vector<FunctionKeyMapping>{};
  // Present but empty lists count as set.
  AppException emptyLists = appException("org.example.Empty", "Empty");
  emptyLists.buttonMappings = std::map<QString, ButtonAction>{};
  emptyLists.radialMenuItems = std::vector<RadialMenuItem>{};
  storeExceptions({plain, scroll, cursorAndKeys, emptyLists});
  auto pane = makePane();

  using C = OverrideCategory;
  const std::vector<std::pair<QUuid, QSet<C>>> expected = {
      {plain.id, {}},
      {scroll.id, {C::scroll}},
      {cursorAndKeys.id, {C::cursor, C::keyboard}},
      {emptyLists.id, {C::buttons, C::radialMenu}},
  };
  // Asserted because the loop below pairs expected[i] with row i; with another order its failures
  // would mean nothing.
  ASSERT_EQ(rowIds(*pane), storedIds());
  EXPECT_EQ(pane->countText(), "4 Configured");
  for (size_t i = 0; i < expected.size(); ++i) {
    // Goes through every category, not just the expected ones, so an icon lit by mistake fails as
    // well.
    for (C category : allCases<C>())
      EXPECT_EQ(pane->list()->isLitAt(int(i), category), expected[i].second.contains(category))
          << i << " " << toString(category).toStdString();
  }

  // A change made elsewhere shows in place.
  AppException changed = plain;
  // Still has Plain's id, so the update lands on row 0, which had no category lit before.
  changed.scrollSpeed = 2.0;
  store.updateException(changed);
  EXPECT_TRUE(pane->list()->isLitAt(0, C::scroll));
}

TEST_F(ExceptionsViewTest, ClickingRowsOpensSwitchesAndClosesTheInspector) {
  const auto list =
      storeExceptions({appException("org.example.A", "Alpha"), appException("org.example.B", "Beta")});
  auto pane = makePane();
  EXPECT_EQ(inspected(*pane), std::nullopt);

  struct Step {
    int row;
    std::optional<QString> inspector;
  };
  // The steps in turn: open Alpha, switch to Beta, click Beta again to close, and open Alpha once
  // more. The last step also leaves an inspector open for the close button below.
  for (const Step& step : {Step{0, "Alpha"}, Step{1, "Beta"}, Step{1, std::nullopt}, Step{0, "Alpha"}}) {
    click(pane->list()->viewport(), pane->list()->rowRect(step.row).topLeft() + QPoint(40, 10));
    settleExceptions();
    EXPECT_EQ(inspected(*pane), step.inspector) << step.row;
    // The hint and the inspector take turns: whenever no inspector is expected, the hint must
    // show.
    EXPECT_EQ(pane->showsHint(), !step.inspector);
    // Checks both rows after each step, so a row that stays highlighted after a switch is caught
    // too.
    for (size_t i = 0; i < 2; ++i)
      EXPECT_EQ(pane->list()->isSelectedAt(int(i)), step.inspector && int(i) == step.row) << step.row << " " << i;
  }

  // The inspector's close button only closes it.
  pane->inspector()->closeButton()->click();
  settleExceptions();
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
  EXPECT_EQ(inspected(*pane), std::nullopt);
  // Closing must not delete anything, so both exceptions are still stored.
  EXPECT_EQ(store.exceptions().size(), 2u);
}

TEST_F(ExceptionsViewTest, DeletingRemovesOnlyThatExceptionAndClosesItsInspector) {
  const auto list =
      storeExceptions({appException("org.example.A", "Alpha"), appException("org.example.B", "Beta"),
                       appException("org.example.C", "Gamma")});
  auto pane = makePane();
  pane->select(list[1].id);
  settleExceptions();

  // Deleting another one keeps the inspector on the selected one.
  click(pane->list()->viewport(), pane->list()->deleteButtonRect(0).center());
  settleExceptions();
  EXPECT_EQ(storedIds(), (std::vector<QUuid>{list[1].id, list[2].id}));
  // Beta has moved from row 1 to row 0, so this holds only if the selection follows the id and not
  // the row number.
  EXPECT_EQ(pane->selectedExceptionId(), list[1].id);
  EXPECT_EQ(inspected(*pane), "Beta");

  // Deleting the selected one closes it; the delete button never selects.
  click(pane->list()->viewport(), pane->list()->deleteButtonRect(0).center());
  // The second click also went to row 0, which by then was Beta, the selected exception.
  settleExceptions();
  EXPECT_EQ(storedIds(), (std::vector<QUuid>{list[2].id}));
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
  EXPECT_EQ(inspected(*pane), std::nullopt);
  ASSERT_EQ(pane->list()->count(), 1);
  // Gamma has moved into row 0, where the selected row was, and must not take over its selection.
  EXPECT_FALSE(pane->list()->isSelectedAt(0));
}

TEST_F(ExceptionsViewTest, AnExceptionDeletedElsewhereIsNotBroughtBackByItsOpenInspector) {
  const auto list =
      storeExceptions({appException("org.example.A", "Alpha"), appException("org.example.B", "Beta")});
  auto pane = makePane();
  pane->select(list[0].id);
  settleExceptions();
  // Kept as a plain pointer across the removal below. It is valid until settleExceptions() runs
  // the deferred deletions, so the late edits have to come before that call.
  ExceptionInspector* inspector = pane->inspector();
  ASSERT_NE(inspector, nullptr);
  // The scroll tab is the body shown when the inspector opens. The cast gives null for any other
  // type, which the next assertion catches.
  auto* scroll = qobject_cast<ScrollOverridesTab*>(inspector->currentBody());
  ASSERT_NE(scroll, nullptr);

  // Removed by other means (a plugin's removal, for example) while the inspector is still up.
  store.exceptions.set({list[1]});
  // The selection stays but shows no inspector; the hint takes its place.
  EXPECT_EQ(pane->selectedExceptionId(), list[0].id);
  EXPECT_TRUE(pane->showsHint());
  // A last edit of the closing inspector is dropped instead of appending the exception again.
  scroll->speed()->slider()->setValue(10);
  // A second way to write, besides the slider: resetting must not bring the exception back either.
  inspector->resetToGlobal();
  EXPECT_EQ(storedIds(), (std::vector<QUuid>{list[1].id}));
  // Deletes the closed inspector; `inspector` and `scroll` must not be used after this.
  settleExceptions();
  EXPECT_EQ(pane->inspector(), nullptr);
}

TEST_F(ExceptionsViewTest, RunningAppsAreAddedInTheMonitorsOrderUnselected) {
  for (int i = 0; i < 3; ++i)
    platform.simWorkspace().launch(RunningApplication{
        3000 + i, QStringLiteral("org.example.Run%1").arg(i), QStringLiteral("Run %1").arg(i), {}, {}, {}});
  // Selected before the sheet opens, to show that adding apps leaves the current selection and its
  // inspector alone.
  const auto existing = storeExceptions({appException("org.example.Kept", "Kept")});
  auto pane = makePane();
  pane->select(existing[0].id);

  pane->addRunningButton()->click();
  AddRunningAppsSheet* sheet = pane->addRunningSheet();
  ASSERT_NE(sheet, nullptr);
  settleExceptions();
  // Ticked in the opposite order: added in the running-apps order.
  for (const char* id : {"org.example.Run2", "org.example.Run0"}) click(sheet->row(QString::fromLatin1(id)));
  sheet->addButton()->click();
  settleExceptions();

  const std::vector<AppException> stored = store.exceptions();
  // One exception was there before and two apps were ticked; Run 1 was left unticked and must not
  // appear.
  ASSERT_EQ(stored.size(), 3u);
  QStringList added;
  // Starts at 1 because index 0 is the exception that already existed; new ones are appended after
  // it.
  for (size_t i = 1; i < stored.size(); ++i) {
    added << stored[i].bundleIdentifier + "/" + stored[i].appName;
    EXPECT_FALSE(stored[i].hasOverrides());
    EXPECT_FALSE(pane->list()->isSelectedAt(int(i)));
    EXPECT_FALSE(stored[i].id.isNull());
  }
  EXPECT_EQ(added, (QStringList{"org.example.Run0/Run 0", "org.example.Run2/Run 2"}));
  EXPECT_EQ(pane->selectedExceptionId(), existing[0].id);
  EXPECT_EQ(inspected(*pane), "Kept");
  EXPECT_EQ(pane->addRunningSheet(), nullptr);
}

TEST_F(ExceptionsViewTest, AManualAddIsStoredTrimmedAndShownWithThePlaceholderIcon) {
  QPixmap red(8, 8);
  red.fill(Qt::red);
  // Only the installed app gets an icon, so the two rows can be told apart by whether they have
  // one.
  platform.simWorkspace().setApplicationIcon("org.example.Installed", QIcon(red));
  storeExceptions({appException("org.example.Installed", "Installed")});
  auto pane = makePane();

  pane->addManualButton()->click();
  AddManualAppSheet* sheet = pane->addManualSheet();
  ASSERT_NE(sheet, nullptr);
  // The spaces around the identifier and before the name are typed on purpose; the stored values
  // must come without them.
  QTest::keyClicks(sheet->bundleIdField(), "  org.example.NotInstalled ");
  QTest::keyClicks(sheet->nameField(), " Not Installed");
  // Return in the name field submits the sheet, so its add button isn't needed.
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  settleExceptions();

  const std::vector<AppException> stored = store.exceptions();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].bundleIdentifier, "org.example.NotInstalled");
  EXPECT_EQ(stored[1].appName, "Not Installed");
  EXPECT_EQ(pane->addManualSheet(), nullptr);
  ASSERT_EQ(pane->list()->count(), 2);
  EXPECT_TRUE(pane->list()->hasAppIconAt(0));
  EXPECT_FALSE(pane->list()->hasAppIconAt(1));
  // Adding an app by hand doesn't select it.
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
}

TEST_F(ExceptionsViewTest, ANewPaneStartsWithNothingSelected) {
  const auto list = storeExceptions({appException("org.example.A", "Alpha")});
  auto first = makePane();
  first->select(list[0].id);
  // The first pane is still alive with Alpha selected, so this shows that a selection belongs to
  // its pane and is not shared through the store.
  auto second = makePane();
  EXPECT_EQ(second->selectedExceptionId(), std::nullopt);
  EXPECT_EQ(second->inspector(), nullptr);
}

TEST_F(ExceptionsViewTest, TheKeyboardMovesThroughTheRowsSelectsAndDeletes) {
  const auto list =
      storeExceptions({appException("org.example.A", "Alpha"), appException("org.example.B", "Beta"),
                       appException("org.example.C", "Gamma"), appException("org.example.D", "Delta")});
  auto pane = makePane();
  ExceptionListView* rows = pane->list();
  rows->setFocus(Qt::TabFocusReason);

  struct Step {
    Qt::Key key;
    std::optional<QString> inspector;
    // The ids expected in the store after the step, so a key that deletes by accident fails at
    // once.
    std::vector<QUuid> stored;
  };
  const std::vector<QUuid> all = storedIds();
  // Moving and selecting are separate: Down goes to Beta while the inspector still shows Alpha,
  // and Return then opens Beta. End and Up lead to row 2, Gamma, which Delete removes. Delta moves
  // from row 3 to row 2 and becomes current, so Space opens it and Backspace deletes it and closes
  // the inspector.
  const std::vector<Step> steps = {
      {Qt::Key_Home, std::nullopt, all},
      {Qt::Key_Space, "Alpha", all},
      {Qt::Key_Down, "Alpha", all},
      {Qt::Key_Return, "Beta", all},
      // Space on the selected row closes it again, as its click does.
      {Qt::Key_Space, std::nullopt, all},
      {Qt::Key_End, std::nullopt, all},
      {Qt::Key_Up, std::nullopt, all},
      {Qt::Key_Delete, std::nullopt, {list[0].id, list[1].id, list[3].id}},
      // The row that took the deleted one's place is current now.
      {Qt::Key_Space, "Delta", {list[0].id, list[1].id, list[3].id}},
      {Qt::Key_Backspace, std::nullopt, {list[0].id, list[1].id}},
  };
  for (const Step& step : steps) {
    QTest::keyClick(rows, step.key);
    // Each step needs this, since the next check asks whether an inspector is still there.
    settleExceptions();
    EXPECT_EQ(inspected(*pane), step.inspector) << QKeySequence(step.key).toString().toStdString();
    EXPECT_EQ(storedIds(), step.stored) << QKeySequence(step.key).toString().toStdString();
  }
  // Nothing was ever selected by moving alone.
  QTest::keyClick(rows, Qt::Key_Up);
  // Up only changes the current row, and the deletion before it left nothing selected.
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
}

TEST_F(ExceptionsViewTest, ALongListScrollsWithThePaneForTheWheelAndTheKeyboard) {
  std::vector<AppException> many;
  // Eighty rows are far taller than the 500 pixel pane, so the pane has to scroll.
  for (int i = 0; i < 80; ++i)
    many.push_back(appException(QStringLiteral("org.example.App%1").arg(i), QStringLiteral("App %1").arg(i)));
  storeExceptions(many);
  auto pane = makePane({700, 500});
  ExceptionListView* rows = pane->list();
  QScrollBar* bar = pane->verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  // The list is as tall as its rows: only the pane scrolls.
  EXPECT_EQ(rows->height(), rows->rowRect(79).bottom() + 1);
  // A range of zero means the list has nothing to scroll itself, which leaves the wheel and the
  // keys to the pane.
  EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);

  // A wheel notch over the rows scrolls the pane, arriving as the window system's would (only
  // those go on to the widgets around).
  const QPoint over = rows->rowRect(2).center();
  // An angle delta of -120 is one notch towards the user, which scrolls down and so raises the
  // bar's value.
  QWheelEvent wheel(over, rows->viewport()->mapToGlobal(over), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  // Calls notify() directly because sendEvent() would clear the spontaneous mark that was just
  // set.
  QApplication::instance()->notify(rows->viewport(), &wheel);
  EXPECT_GT(bar->value(), 0);

  // The current row is kept in sight of the pane.
  const auto inSight = [&](int row) {
    // The row's rectangle is in the list viewport's coordinates, so it is moved into the pane's
    // viewport before comparing. The whole row has to fit, not just a part of it.
    const QRect box = rows->rowRect(row).translated(rows->viewport()->mapTo(pane->viewport(), QPoint(0, 0)));
    return pane->viewport()->rect().contains(box);
  };
  rows->setFocus(Qt::TabFocusReason);
  QTest::keyClick(rows, Qt::Key_End);
  EXPECT_EQ(rows->currentIndex().row(), 79);
  EXPECT_TRUE(inSight(79)) << bar->value();
  QTest::keyClick(rows, Qt::Key_PageUp);
  // Counts the rows one Page Up moved. The list is as tall as its 80 rows, so a page measured on
  // the list itself would jump about 79; between 2 and 14 shows that the pane's visible height is
  // used.
  const int page = 79 - rows->currentIndex().row();
  EXPECT_GT(page, 1);
  EXPECT_LT(page, 15);
  EXPECT_TRUE(inSight(rows->currentIndex().row()));
  QTest::keyClick(rows, Qt::Key_Home);
  EXPECT_TRUE(inSight(0));
  // Even after End, Page Up and Home, the list's own bar has not moved.
  EXPECT_EQ(rows->verticalScrollBar()->value(), 0);
}

TEST_F(ExceptionsViewTest, AssistiveTechnologiesReadEachRowsNameAndTheSelection) {
  const auto list =
      storeExceptions({appException("org.example.A", "Alpha"), appException("org.example.B", "Beta")});
  auto pane = makePane();
  // The interface belongs to Qt's accessibility cache, so the test must not delete it.
  QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(pane->list());
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->text(QAccessible::Name), "Per-App Custom Profiles");
  ASSERT_EQ(rows->childCount(), 2);
  // Asks for the child again on each call, so its state is read fresh after the selection changes.
  const auto row = [&](int i) { return rows->child(i); };
  EXPECT_EQ(row(0)->text(QAccessible::Name), "Alpha");
  EXPECT_EQ(row(1)->text(QAccessible::Name), "Beta");
  EXPECT_EQ(row(1)->text(QAccessible::Description), "org.example.B");

  // Two rounds: Beta selected, then nothing. Beta's state must go on and off again, while Alpha's
  // stays off in both.
  for (const std::optional<QUuid>& chosen : {std::optional<QUuid>(list[1].id), std::optional<QUuid>()}) {
    if (chosen)
      pane->select(*chosen);
    else
      pane->closeInspector();
    EXPECT_FALSE(row(0)->state().selected);
    // The state flag is a bit-field, so it is turned into a plain bool before comparing.
    EXPECT_EQ(bool(row(1)->state().selected), chosen.has_value());
  }
}

TEST_F(ExceptionsViewTest, LongNamesAreElidedAndShownWholeInTheTooltip) {
  // Four repeats make the name too wide for its row, and the tags in it show whether the tooltip
  // treats it as markup. The trim drops the last repeat's trailing space.
  const QString longName = QStringLiteral("A <b>Very</b> Long Application Name ").repeated(4).trimmed();
  storeExceptions({appException("org.example.Short", "Short"), appException("org.example.Long", longName)});
  auto pane = makePane({700, 900});
  ExceptionListView* rows = pane->list();
  // Sends the tooltip event straight to the viewport, so no hover delay is involved. An empty
  // result means no tip came up.
  const auto tipAt = [&](QPoint pos) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, pos, rows->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(rows->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  const QPoint onName(rows->rowRect(0).left() + 60, rows->rowRect(0).center().y());
  // The short name fits in its row, so there is nothing to show in full.
  EXPECT_EQ(tipAt(onName), QString());
  // Adding the distance between the two rows' tops puts the point at the same spot on row 1.
  const QString whole = tipAt(onName + QPoint(0, rows->rowRect(1).top() - rows->rowRect(0).top()));
  // As text: the name's own angle brackets are not markup.
  EXPECT_TRUE(whole.contains(longName.toHtmlEscaped())) << whole.toStdString();
  EXPECT_TRUE(whole.contains("org.example.Long")) << whole.toStdString();
  // The button has a tip of its own, which wins over the name's tip even on the row with the long
  // name.
  EXPECT_EQ(tipAt(rows->deleteButtonRect(0).center()), "Delete");
  QToolTip::hideText();
}

}  // namespace
}  // namespace corvane::test
