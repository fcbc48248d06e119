#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/UiTestSupport.h"
#include "ui/panes/exceptions/AddManualAppSheet.h"
#include "ui/panes/exceptions/AddRunningAppsSheet.h"
#include "ui/panes/exceptions/OverrideSliderRow.h"
#include "ui/panes/exceptions/ScrollOverridesTab.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace corvane::test {
namespace {

class ExceptionsViewTest : public ExceptionsFixture {
 protected:
  std::vector<QUuid> storedIds() {
    std::vector<QUuid> ids;
    for (const AppException& e : store.exceptions()) ids.push_back(e.id);
    return ids;
  }
  std::vector<QUuid> rowIds(const ExceptionsView& pane) {
    std::vector<QUuid> ids;
    for (ExceptionRow* row : pane.rows()) ids.push_back(row->exception().id);
    return ids;
  }
  // Which exception the inspector edits, none when it is closed.
  std::optional<QString> inspected(const ExceptionsView& pane) {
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

  storeExceptions({appException("org.example.One", "One")});
  EXPECT_EQ(pane->countText(), "1 Configured");
  EXPECT_FALSE(pane->showsEmptyState());
  EXPECT_TRUE(pane->showsHint());
}

TEST_F(ExceptionsViewTest, RowsFollowTheStoredOrderAndLightTheCategoriesThatAreSet) {
  AppException plain = appException("org.example.Plain", "Plain");
  AppException scroll = appException("org.example.Scroll", "Scroll");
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
  ASSERT_EQ(rowIds(*pane), storedIds());
  EXPECT_EQ(pane->countText(), "4 Configured");
  for (size_t i = 0; i < expected.size(); ++i) {
    for (C category : allCases<C>())
      EXPECT_EQ(pane->rows()[i]->isLit(category), expected[i].second.contains(category))
          << i << " " << toString(category).toStdString();
  }

  // A change made elsewhere shows in place.
  AppException changed = plain;
  changed.scrollSpeed = 2.0;
  store.updateException(changed);
  EXPECT_TRUE(pane->rows()[0]->isLit(C::scroll));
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
  for (const Step& step : {Step{0, "Alpha"}, Step{1, "Beta"}, Step{1, std::nullopt}, Step{0, "Alpha"}}) {
    click(pane->rows()[size_t(step.row)], {40, 10});
    settleExceptions();
    EXPECT_EQ(inspected(*pane), step.inspector) << step.row;
    EXPECT_EQ(pane->showsHint(), !step.inspector);
    for (size_t i = 0; i < 2; ++i)
      EXPECT_EQ(pane->rows()[i]->isSelected(), step.inspector && int(i) == step.row) << step.row << " " << i;
  }

  // The inspector's close button only closes it.
  pane->inspector()->closeButton()->click();
  settleExceptions();
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
  EXPECT_EQ(inspected(*pane), std::nullopt);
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
  click(static_cast<QWidget*>(pane->rows()[0]->deleteButton()));
  settleExceptions();
  EXPECT_EQ(storedIds(), (std::vector<QUuid>{list[1].id, list[2].id}));
  EXPECT_EQ(pane->selectedExceptionId(), list[1].id);
  EXPECT_EQ(inspected(*pane), "Beta");

  // Deleting the selected one closes it; the delete button never selects.
  click(static_cast<QWidget*>(pane->rows()[0]->deleteButton()));
  settleExceptions();
  EXPECT_EQ(storedIds(), (std::vector<QUuid>{list[2].id}));
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
  EXPECT_EQ(inspected(*pane), std::nullopt);
  ASSERT_EQ(pane->rows().size(), 1u);
  EXPECT_FALSE(pane->rows()[0]->isSelected());
}

TEST_F(ExceptionsViewTest, AnExceptionDeletedElsewhereIsNotBroughtBackByItsOpenInspector) {
  const auto list =
      storeExceptions({appException("org.example.A", "Alpha"), appException("org.example.B", "Beta")});
  auto pane = makePane();
  pane->select(list[0].id);
  settleExceptions();
  ExceptionInspector* inspector = pane->inspector();
  ASSERT_NE(inspector, nullptr);
  auto* scroll = qobject_cast<ScrollOverridesTab*>(inspector->currentBody());
  ASSERT_NE(scroll, nullptr);

  // Removed by other means (a plugin's removal, for example) while the inspector is still up.
  store.exceptions.set({list[1]});
  // The selection stays but shows no inspector; the hint takes its place.
  EXPECT_EQ(pane->selectedExceptionId(), list[0].id);
  EXPECT_TRUE(pane->showsHint());
  // A last edit of the closing inspector is dropped instead of appending the exception again.
  scroll->speed()->slider()->setValue(10);
  inspector->resetToGlobal();
  EXPECT_EQ(storedIds(), (std::vector<QUuid>{list[1].id}));
  settleExceptions();
  EXPECT_EQ(pane->inspector(), nullptr);
}

TEST_F(ExceptionsViewTest, RunningAppsAreAddedInTheMonitorsOrderUnselected) {
  for (int i = 0; i < 3; ++i)
    platform.simWorkspace().launch(RunningApplication{
        3000 + i, QStringLiteral("org.example.Run%1").arg(i), QStringLiteral("Run %1").arg(i), {}, {}, {}});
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
  ASSERT_EQ(stored.size(), 3u);
  QStringList added;
  for (size_t i = 1; i < stored.size(); ++i) {
    added << stored[i].bundleIdentifier + "/" + stored[i].appName;
    EXPECT_FALSE(stored[i].hasOverrides());
    EXPECT_FALSE(pane->rows()[i]->isSelected());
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
  platform.simWorkspace().setApplicationIcon("org.example.Installed", QIcon(red));
  storeExceptions({appException("org.example.Installed", "Installed")});
  auto pane = makePane();

  pane->addManualButton()->click();
  AddManualAppSheet* sheet = pane->addManualSheet();
  ASSERT_NE(sheet, nullptr);
  QTest::keyClicks(sheet->bundleIdField(), "  org.example.NotInstalled ");
  QTest::keyClicks(sheet->nameField(), " Not Installed");
  QTest::keyClick(sheet->nameField(), Qt::Key_Return);
  settleExceptions();

  const std::vector<AppException> stored = store.exceptions();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].bundleIdentifier, "org.example.NotInstalled");
  EXPECT_EQ(stored[1].appName, "Not Installed");
  EXPECT_EQ(pane->addManualSheet(), nullptr);
  ASSERT_EQ(pane->rows().size(), 2u);
  EXPECT_TRUE(pane->rows()[0]->hasAppIcon());
  EXPECT_FALSE(pane->rows()[1]->hasAppIcon());
  EXPECT_EQ(pane->selectedExceptionId(), std::nullopt);
}

TEST_F(ExceptionsViewTest, ANewPaneStartsWithNothingSelected) {
  const auto list = storeExceptions({appException("org.example.A", "Alpha")});
  auto first = makePane();
  first->select(list[0].id);
  auto second = makePane();
  EXPECT_EQ(second->selectedExceptionId(), std::nullopt);
  EXPECT_EQ(second->inspector(), nullptr);
}

}  // namespace
}  // namespace corvane::test
