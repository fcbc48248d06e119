/*
 * Covers the inspector for one exception: its header, its tabs, the reset to global values and the
 * plugin export. The tests store an exception, select it in a real pane, operate the inspector's
 * own buttons, and then check both the widgets and the stored list. Animations are not turned on
 * here, so the checks look at settled states. A central rule is that looking at an exception must
 * not write anything.
 */
#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/UiTestSupport.h"
#include "ui/panes/exceptions/ButtonOverridesTab.h"
#include "ui/panes/exceptions/CursorOverridesTab.h"
#include "ui/panes/exceptions/FunctionKeyOverridesTab.h"
#include "ui/panes/exceptions/RadialMenuOverrideTab.h"
#include "ui/panes/exceptions/OverrideSliderRow.h"
#include "ui/panes/exceptions/ScrollOverridesTab.h"
#include "ui/panes/plugins/ExportPluginSheet.h"

#include <QAbstractButton>
#include <QImage>

namespace corvane::test {
namespace {

class ExceptionInspectorTest : public ExceptionsFixture {
 protected:
  // The pane with `exception` (after another one) stored and selected.
  ExceptionInspector* open(const AppException& exception) {
    storeExceptions({appException("org.example.Before", "Before"), exception});
    // Replaces the pane of an earlier call and destroys it together with its inspector, so a
    // pointer from a previous open must not be used afterwards.
    pane = makePane({720, 1100});
    pane->select(exception.id);
    settleExceptions();
    return pane->inspector();
  }
  std::unique_ptr<ExceptionsView> pane;
};

TEST_F(ExceptionInspectorTest, OpeningAndBrowsingTheTabsWritesNothing) {
  // Values no slider can show exactly: off its steps, below and above its range, and globals
  // outside the ranges too.
  AppException odd = appException("org.example.Odd", "Odd");
  // A slider that wrote its own rounded position back would change such a value, for example 75.4
  // to a whole step.
  odd.scrollSpeed = 0.123;
  odd.scrollDuration = 0.2;
  odd.scrollAcceleration = 75.4;
  odd.cursorAcceleration = 7.3;
  store.scrollSpeed.set(8.0);
  store.scrollDuration.set(150);
  store.cursorSpeed.set(0.07);
  storeExceptions({appException("org.example.Before", "Before"), odd});
  // Recording starts after the setup writes but before the pane exists, so that building the pane
  // counts too. This is why the test does not use open().
  recordDefaultsWrites();
  pane = makePane({720, 1100});
  pane->select(odd.id);
  settleExceptions();
  ExceptionInspector* inspector = pane->inspector();
  ASSERT_NE(inspector, nullptr);
  // Scroll comes last because it is the tab shown at the start; this way the round also switches
  // back to it.
  for (InspectorTab tab : {InspectorTab::cursor, InspectorTab::buttons, InspectorTab::radialMenu,
                           InspectorTab::keyboard, InspectorTab::scroll}) {
    inspector->tabButton(tab)->click();
    settleExceptions();
  }
  EXPECT_TRUE(writtenKeys.isEmpty()) << writtenKeys.join(", ").toStdString();
  EXPECT_EQ(stored(odd.id), odd);
}

TEST_F(ExceptionInspectorTest, TheHeaderNamesTheApplicationAndTheTabsComeInTheirOrder) {
  QPixmap red(8, 8);
  red.fill(Qt::red);
  // Only this bundle identifier gets an icon, so the exception opened at the end has none to show.
  platform.simWorkspace().setApplicationIcon("org.example.Shown", QIcon(red));
  ExceptionInspector* inspector = open(appException("org.example.Shown", "Shown & Told"));
  // Qt treats a single ampersand as a shortcut mark in some texts, so the name carries one to show
  // that it comes through unchanged.
  EXPECT_EQ(inspector->appNameText(), "Shown & Told");
  EXPECT_EQ(inspector->bundleIdentifierText(), "org.example.Shown");
  EXPECT_TRUE(inspector->showsApplicationIcon());
  QStringList labels;
  for (InspectorTab tab : allCases<InspectorTab>()) labels << inspector->tabButton(tab)->text();
  EXPECT_EQ(labels, (QStringList{"Scroll", "Cursor", "Buttons", "Radial Menu", "Keyboard"}));
  EXPECT_EQ(inspector->selectedTab(), InspectorTab::scroll);
  // The cast gives null for any other class, so it tells which tab's body is shown.
  EXPECT_NE(qobject_cast<ScrollOverridesTab*>(inspector->currentBody()), nullptr);
  inspector->tabButton(InspectorTab::cursor)->click();
  EXPECT_NE(qobject_cast<CursorOverridesTab*>(inspector->currentBody()), nullptr);
  EXPECT_TRUE(inspector->tabButton(InspectorTab::cursor)->isChecked());
  EXPECT_FALSE(inspector->tabButton(InspectorTab::scroll)->isChecked());
  inspector->tabButton(InspectorTab::buttons)->click();
  EXPECT_NE(qobject_cast<ButtonOverridesTab*>(inspector->currentBody()), nullptr);
  inspector->tabButton(InspectorTab::radialMenu)->click();
  EXPECT_NE(qobject_cast<RadialMenuOverrideTab*>(inspector->currentBody()), nullptr);
  inspector->tabButton(InspectorTab::keyboard)->click();
  EXPECT_NE(qobject_cast<FunctionKeyOverridesTab*>(inspector->currentBody()), nullptr);

  ExceptionInspector* other = open(appException("org.example.Unknown", "Unknown"));
  EXPECT_FALSE(other->showsApplicationIcon());
}

TEST_F(ExceptionInspectorTest, ResetToGlobalShowsWhileAnythingIsSetAndClearsEveryOverride) {
  using Set = void (*)(AppException&);
  // Used twice: each entry alone must bring up the reset button, and all together must be cleared
  // by it. A value of false, an empty map and an empty list count as overrides as well, because
  // the field is set.
  const std::vector<std::pair<const char*, Set>> cases = {
      {"smooth scrolling", [](AppException& e) { e.smoothScrollEnabled = false; }},
      {"cursor speed", [](AppException& e) { e.cursorSpeed = 2.0; }},
      {"empty button mappings",
       [](AppException& e) { e.buttonMappings = std::map<QString, ButtonAction>{}; }},
      {"empty slices", [](AppException& e) { e.radialMenuItems = std::vector<RadialMenuItem>{}; }},
      {"function keys", [](AppException& e) { e.functionKeysEnabled = true; }},
  };
  AppException plain = appException("org.example.Plain", "Plain");
  // isVisibleTo asks whether the button is hidden within the pane, whether or not the pane is on
  // screen. The call to open replaces the pane, and since C++17 it is evaluated before the
  // pane.get() argument, so the new pane is meant.
  EXPECT_FALSE(open(plain)->resetButton()->isVisibleTo(pane.get()));
  for (const auto& [name, set] : cases) {
    AppException one = appException("org.example.One", "One");
    set(one);
    EXPECT_TRUE(open(one)->resetButton()->isVisibleTo(pane.get())) << name;
  }

  AppException full = appException("org.example.Full", "Full");
  for (const auto& [name, set] : cases) set(full);
  full.scrollDuration = 30;
  full.horizontalInvert = true;
  full.disableAcceleration = true;
  full.functionKeyMappings = std::vector<FunctionKeyMapping>{};
  ExceptionInspector* inspector = open(full);
  // Resets from the last tab, although most of the overrides belong to other tabs, to show that it
  // is not limited to the one in view.
  inspector->tabButton(InspectorTab::keyboard)->click();
  inspector->resetButton()->click();
  settleExceptions();
  const std::vector<AppException> list = store.exceptions();
  ASSERT_EQ(list.size(), 2u);
  // A fresh exception with the same names and no overrides. The id is copied over because the
  // reset must keep the entry's identity.
  AppException expected = appException(full.bundleIdentifier, full.appName);
  expected.id = full.id;
  EXPECT_EQ(list[1], expected);
  EXPECT_FALSE(inspector->resetButton()->isVisibleTo(pane.get()));
  // The same inspector stays open; the reset does not rebuild it.
  EXPECT_EQ(pane->inspector(), inspector);
}

TEST_F(ExceptionInspectorTest, ExportPluginOpensTheExportSheetOnThisException) {
  const AppException shown = appException("org.example.Export", "Export");
  ExceptionInspector* inspector = open(shown);
  inspector->exportButton()->click();
  // The click has already returned, so the sheet opens without blocking and can be found as a
  // child of the inspector.
  auto* sheet = inspector->findChild<ExportPluginSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->model().selectedExceptionId(), shown.id);
  sheet->close();
}

TEST_F(ExceptionInspectorTest, EveryTabRendersAtTheWindowsWidth) {
  AppException shown = appException("org.example.Render", "Render");
  shown.scrollSpeed = 2.0;
  shown.disableAcceleration = true;
  ExceptionInspector* inspector = open(shown);
  for (InspectorTab tab : allCases<InspectorTab>()) {
    inspector->selectTab(tab);
    settleExceptions();
    // Grabbing paints the whole pane, so each tab's drawing code runs even though the pixels are
    // not compared.
    const QImage image = pane->widget()->grab().toImage();
    EXPECT_FALSE(image.isNull()) << toString(tab).toStdString();
    EXPECT_GE(inspector->width(), 600) << toString(tab).toStdString();
    // The body lies inside the card, below the header and the tab buttons.
    const QRect body = inspector->currentBody()->geometry();
    EXPECT_GT(body.top(), inspector->tabButton(tab)->geometry().bottom()) << toString(tab).toStdString();
    EXPECT_LE(body.right(), inspector->width()) << toString(tab).toStdString();
  }
}

}  // namespace
}  // namespace corvane::test
