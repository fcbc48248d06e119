/*
 * Exercises the strip of app buttons: when its chevrons show, how far they page, and how
 * selection, app list and scroll index follow one another. The index counts entries, not pixels,
 * and the optional global entry takes index 0, which moves every app up by one. A click that
 * changes the selection is reported through selectedAppIDChangedByUser, while a selection set by
 * the host moves the strip silently. Tests that click or measure first show the row at a fixed
 * width and process events, so that the layout is settled.
 */
#include "ui/editors/AppIconRow.h"

#include "platform/sim/SimPlatform.h"
#include "platform/sim/SimWorkspace.h"
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using AppInfo = RunningAppsMonitor::AppInfo;

// Ids are padded to two digits but names are not: index 5 gives org.example.app05 and "App 5". A
// count of zero gives an empty list.
QList<AppInfo> makeApps(int count, int first = 0) {
  QList<AppInfo> apps;
  for (int i = first; i < first + count; ++i) {
    const QString id = QStringLiteral("org.example.app%1").arg(i, 2, 10, QLatin1Char('0'));
    apps << AppInfo{id, QStringLiteral("App %1").arg(i), id, QIcon(), std::nullopt};
  }
  return apps;
}

class AppIconRowTest : public ::testing::Test {
 protected:
  AppIconRowTest() { SmoothTheme::setAnimationsEnabled(false); }

  static void show(AppIconRow& row) {
    row.resize(320, row.sizeHint().height());
    row.show();
    QApplication::processEvents();
  }
};

// Entries decide, not apps: six apps plus the global entry make seven and need chevrons, six apps
// alone do not.
TEST_F(AppIconRowTest, ChevronsAppearFromSevenEntries) {
  struct Case {
    int apps;
    bool global;
    bool chevrons;
  } cases[] = {{5, true, false}, {6, true, true}, {6, false, false}, {7, false, true}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.apps << " apps, global " << c.global);
    AppIconRow row(makeApps(c.apps), std::nullopt, c.global);
    EXPECT_EQ(row.hasChevrons(), c.chevrons);
    // The row is not shown in this test, so isVisible would be false for each child; isHidden
    // still tells what the row set on the chevron.
    EXPECT_EQ(!row.leftChevron()->isHidden(), c.chevrons);
    EXPECT_EQ(row.allIDs().size(), c.apps + (c.global ? 1 : 0));
    if (c.chevrons) {
      EXPECT_FALSE(row.leftChevron()->isEnabled());
      EXPECT_TRUE(row.rightChevron()->isEnabled());
    }
  }
}

TEST_F(AppIconRowTest, PagesFourAtATimeAndNeverPastTheEnds) {
  AppIconRow row(makeApps(19), std::nullopt, true);
  show(row);
  QList<int> seen{row.currentScrollIndex()};
  while (row.rightChevron()->isEnabled()) {
    test::click(row.rightChevron());
    seen << row.currentScrollIndex();
  }
  // Nineteen apps and the global entry make 20, so the last index is 19. The step from 16 would
  // reach 20 and is held at 19.
  EXPECT_EQ(seen, (QList<int>{0, 4, 8, 12, 16, 19}));
  // The row scrolled so that the last entry sits at the trailing edge.
  QScrollBar* bar = row.scrollArea()->horizontalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_GT(bar->maximum(), 0);
  seen = {row.currentScrollIndex()};
  while (row.leftChevron()->isEnabled()) {
    test::click(row.leftChevron());
    seen << row.currentScrollIndex();
  }
  // The way back counts from 19, not 16, so its stops differ. The step from 3 would give -1 and is
  // held at 0.
  EXPECT_EQ(seen, (QList<int>{19, 15, 11, 7, 3, 0}));
  EXPECT_EQ(bar->value(), 0);
  // Disabled chevrons ignore clicks.
  test::click(row.leftChevron());
  EXPECT_EQ(row.currentScrollIndex(), 0);
}

TEST_F(AppIconRowTest, AShrinkingListKeepsEveryPageTargetInRange) {
  struct Case {
    const char* name;
    int shrinkTo;
    bool global;
    // For ten entries without the global one, the index drops from 18 to the last entry, 9; a left
    // step gives 5 and a right step 9 again.
    int indexAfter;
    int afterLeftStep;
    int afterRightStep;
  } cases[] = {
      {"to six entries", 5, true, 5, 1, 5},
      {"to one entry", 0, true, 0, 0, 0},
      {"to nothing", 0, false, 0, 0, 0},
      {"to ten entries", 10, false, 9, 5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppIconRow row(makeApps(19), std::nullopt, c.global);
    show(row);
    // Five steps reach the end either way: 4, 8, 12, 16, then 19 with the global entry or 18
    // without. The steps are called directly because a list of six or fewer entries has no
    // chevrons to click.
    for (int i = 0; i < 5; ++i) row.scrollRight();
    ASSERT_EQ(row.currentScrollIndex(), row.allIDs().size() - 1);
    row.setApps(makeApps(c.shrinkTo));
    EXPECT_EQ(row.currentScrollIndex(), c.indexAfter);
    row.scrollLeft();
    EXPECT_EQ(row.currentScrollIndex(), c.afterLeftStep);
    row.scrollRight();
    EXPECT_EQ(row.currentScrollIndex(), c.afterRightStep);
    // An empty list keeps index 0, which is not below its size of 0, so the range check needs at
    // least one entry.
    if (!row.allIDs().isEmpty()) {
      EXPECT_LT(row.currentScrollIndex(), row.allIDs().size());
    }
  }
}

TEST_F(AppIconRowTest, ButtonsWriteTheSelectionAndGlobalWritesNone) {
  AppIconRow row(makeApps(12), std::nullopt, true);
  show(row);
  QList<std::optional<QString>> written;
  QObject::connect(&row, &AppIconRow::selectedAppIDChangedByUser,
                   [&](const std::optional<QString>& id) { written << id; });
  const QString id = QStringLiteral("org.example.app05");
  test::click(row.button(id));
  ASSERT_EQ(written.size(), 1);
  EXPECT_EQ(written.last(), std::optional<QString>(id));
  EXPECT_EQ(row.currentScrollIndex(), 6);
  // The chosen button is centred.
  QScrollArea* area = row.scrollArea();
  // The button's place in the scrolled content minus the scroll offset is its place in the
  // viewport.
  const int centre = row.button(id)->geometry().center().x() - area->horizontalScrollBar()->value();
  EXPECT_NEAR(centre, area->viewport()->width() / 2, 2);

  test::click(row.button(QStringLiteral("global")));
  ASSERT_EQ(written.size(), 2);
  // Global is reported as an empty optional; the id "global" only names the button.
  EXPECT_EQ(written.last(), std::nullopt);
  EXPECT_EQ(row.currentScrollIndex(), 0);
  EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
}

TEST_F(AppIconRowTest, FollowsTheHostsSelection) {
  AppIconRow row(makeApps(12), QStringLiteral("org.example.app05"), true);
  // On first showing the index starts at the selected app.
  EXPECT_EQ(row.currentScrollIndex(), 6);
  show(row);
  int emitted = 0;
  QObject::connect(&row, &AppIconRow::selectedAppIDChangedByUser, [&] { ++emitted; });
  row.setSelectedAppID(QStringLiteral("org.example.app11"));
  EXPECT_EQ(row.currentScrollIndex(), 12);
  // An id the row does not hold leaves the index alone, whereas clearing the selection returns it
  // to 0.
  row.setSelectedAppID(QStringLiteral("com.elsewhere"));
  EXPECT_EQ(row.currentScrollIndex(), 12);
  row.setSelectedAppID(std::nullopt);
  EXPECT_EQ(row.currentScrollIndex(), 0);
  EXPECT_EQ(emitted, 0);
}

TEST_F(AppIconRowTest, ChoosingTheCurrentScopeAgainWritesNothing) {
  AppIconRow row(makeApps(3), QStringLiteral("org.example.app01"), true);
  show(row);
  int writes = 0;
  QObject::connect(&row, &AppIconRow::selectedAppIDChangedByUser, [&] { ++writes; });
  test::click(row.button(QStringLiteral("org.example.app01")));
  EXPECT_EQ(writes, 0);
  // app01 stands behind the global entry and app00, hence index 2.
  EXPECT_EQ(row.currentScrollIndex(), 2);
  test::click(row.button(QStringLiteral("global")));
  test::click(row.button(QStringLiteral("global")));
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(row.selectedAppID(), std::nullopt);
}

TEST_F(AppIconRowTest, FollowsTheMonitorUpdatingButtonsInPlace) {
  // The monitor uses the platform's workspace and the row follows the monitor, so this order of
  // declaration makes them go away in reverse, users first.
  SimPlatform platform;
  RunningAppsMonitor monitor(platform.workspace());
  AppIconRow row({}, std::nullopt, true);
  row.followApps(monitor);
  show(row);
  const int before = static_cast<int>(row.allIDs().size());
  platform.simWorkspace().launch(RunningApplication{4242, QStringLiteral("org.example.Editor"),
                                                     QStringLiteral("Editor & Co"), {}, {}, {}});
  // No events are processed between the launch and this check, so the row has to update within the
  // call.
  ASSERT_EQ(row.allIDs().size(), before + 1);
  QAbstractButton* editor = row.button(QStringLiteral("org.example.Editor"));
  ASSERT_NE(editor, nullptr);
  // The name is the tooltip, verbatim; an app without an icon still gets its button.
  EXPECT_EQ(editor->toolTip(), QStringLiteral("Editor & Co"));
  EXPECT_EQ(row.button(QStringLiteral("global"))->toolTip(), QStringLiteral("Global"));

  // Another launch keeps the existing buttons (and the focus on them); a quit removes only its own.
  editor->setFocus();
  platform.simWorkspace().launch(RunningApplication{4343, QStringLiteral("org.example.Viewer"),
                                                     QStringLiteral("Viewer"), {}, {}, {}});
  // Compares pointers, so a new button with the same id would fail.
  EXPECT_EQ(row.button(QStringLiteral("org.example.Editor")), editor);
  EXPECT_EQ(row.allIDs().size(), before + 2);
  platform.simWorkspace().terminate(4343);
  EXPECT_EQ(row.button(QStringLiteral("org.example.Viewer")), nullptr);
  EXPECT_EQ(row.button(QStringLiteral("org.example.Editor")), editor);
  EXPECT_EQ(row.allIDs().size(), before + 1);
  // The strip shows the buttons in the order of the list.
  QApplication::processEvents();
  QList<QAbstractButton*> order;
  for (const QString& id : row.allIDs()) order << row.button(id);
  for (int i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1]->x(), order[i]->x());
}

TEST_F(AppIconRowTest, ARepeatedIDGetsOneButton) {
  QList<AppInfo> apps = makeApps(3);
  // Adds app01 a second time; the ids must stay at three, in the order of first appearance.
  apps << apps[1];
  AppIconRow row(apps, std::nullopt, false);
  EXPECT_EQ(row.allIDs(), (QStringList{"org.example.app00", "org.example.app01", "org.example.app02"}));
}

}  // namespace
}  // namespace corvane
