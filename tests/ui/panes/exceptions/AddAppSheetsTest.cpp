/*
 * Exercises the two dialogs that add applications to the exceptions: one offers running
 * applications to tick, the other takes a typed identifier and name. Both receive the keys of the
 * existing exceptions and a callback. The keys decide what is offered or accepted, and the
 * callback gets the result when the dialog is confirmed by its button or by Return. Escape closes
 * a dialog without calling it.
 */
#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/ThemedLabel.h"
#include "ui/UiTestSupport.h"
#include "ui/panes/exceptions/AddManualAppSheet.h"
#include "ui/panes/exceptions/AddRunningAppsSheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace corvane::test {
namespace {

using AppInfo = RunningAppsMonitor::AppInfo;

AppInfo runningApp(const QString& id, const QString& name) {
  AppInfo app;
  app.id = id;
  app.bundleIdentifier = id;
  app.name = name;
  return app;
}

// What the engine already finds: one exception by bundle identifier and one by name.
ExceptionKeySet existingKeys() {
  return ExceptionKeySet(
      {appException("org.example.Existing", "Existing App"), appException("org.example.Other", "Other")});
}

class AddAppSheetsTest : public ExceptionsFixture {};

TEST_F(AddAppSheetsTest, TheRunningSheetOffersOnlyApplicationsTheEngineWouldNotFindAlready) {
  const QList<AppInfo> running = {
      runningApp("org.example.Free", "Free"),
      runningApp("org.example.Existing", "Same"),
      // Case and blank variants are found by the engine's lookup, so they are taken too.
      runningApp("ORG.EXAMPLE.EXISTING", "Upper"),
      runningApp(" org.example.other ", "Padded"),
      runningApp("existing app", "By Name"),
      runningApp("org.example.Second", "Second"),
  };
  AddRunningAppsSheet sheet(running, existingKeys(), {});
  QStringList offered;
  for (const AppInfo& app : sheet.availableApps()) offered << app.id;
  // " org.example.other " matches the second exception once blanks and case are ignored, and
  // "existing app" matches the first by its name. The two that are left keep their running order.
  EXPECT_EQ(offered, (QStringList{"org.example.Free", "org.example.Second"}));
  EXPECT_EQ(sheet.row("org.example.Existing"), nullptr);
}

TEST_F(AddAppSheetsTest, TheAddButtonCountsTheTickedApplications) {
  AddRunningAppsSheet sheet({runningApp("a", "A"), runningApp("b", "B"), runningApp("c", "C")}, {}, {});
  struct Step {
    const char* toggle;
    const char* title;
    bool enabled;
  };
  EXPECT_EQ(sheet.addButton()->text(), "Add 0 Apps");
  EXPECT_FALSE(sheet.addButton()->isEnabled());
  // The ticks build on each other: a, then a b, then a b c, then a c, then c, then none. The title
  // loses its plural s at exactly one.
  for (const Step& step :
       {Step{"a", "Add 1 App", true}, Step{"b", "Add 2 Apps", true}, Step{"c", "Add 3 Apps", true},
        Step{"b", "Add 2 Apps", true}, Step{"a", "Add 1 App", true}, Step{"c", "Add 0 Apps", false}}) {
    sheet.toggle(QString::fromLatin1(step.toggle));
    EXPECT_EQ(sheet.addButton()->text(), step.title) << step.toggle;
    EXPECT_EQ(sheet.addButton()->isEnabled(), step.enabled) << step.toggle;
    EXPECT_EQ(sheet.row(QString::fromLatin1(step.toggle))->isChecked(),
              sheet.selectedApps().contains(QString::fromLatin1(step.toggle)));
  }
}

TEST_F(AddAppSheetsTest, ReturnAddsTheTickedAppsInRunningOrderAndEscapeAddsNothing) {
  const QList<AppInfo> running = {runningApp("a", "A"), runningApp("b", "B"), runningApp("c", "C")};
  QStringList handed;
  int calls = 0;
  auto onAdd = [&](const QList<AppInfo>& apps) {
    ++calls;
    for (const AppInfo& app : apps) handed << app.id;
  };
  {
    AddRunningAppsSheet sheet(running, {}, onAdd);
    sheet.show();
    // Ticked in the order c, a but handed over as a, c: the order of the running list counts, not
    // that of the ticks.
    sheet.toggle("c");
    sheet.toggle("a");
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handed, (QStringList{"a", "c"}));
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
  }
  {
    AddRunningAppsSheet sheet(running, {}, onAdd);
    sheet.show();
    // Nothing ticked: Return does nothing.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    sheet.toggle("b");
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    // The counter is shared with the first block, so 1 means this sheet has added nothing.
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(AddAppSheetsTest, ManualAddIsEnabledOnlyForTwoFilledFieldsAndAnUnknownIdentifier) {
  struct Case {
    const char* bundle;
    const char* name;
    bool enabled;
  };
  // Blank text counts as empty, and an identifier is refused if it matches a known identifier or a
  // known name, which is why "Existing App" fails in the first field. "org.example.Existing2"
  // passes: beginning with a known identifier is not a match.
  const Case cases[] = {
      {"", "Name", false},
      {"org.example.New", "", false},
      {"   ", "Name", false},
      {"org.example.New", "  ", false},
      {"org.example.Existing", "Name", false},
      {"ORG.EXAMPLE.EXISTING", "Name", false},
      {" org.example.existing ", "Name", false},
      {"Existing App", "Name", false},
      {"org.example.New", "Name", true},
      {"org.example.Existing2", "Name", true},
  };
  for (const Case& c : cases) {
    int added = 0;
    AddManualAppSheet sheet(existingKeys(), [&](const QString&, const QString&) { ++added; });
    sheet.show();
    QTest::keyClicks(sheet.bundleIdField(), QString::fromLatin1(c.bundle));
    QTest::keyClicks(sheet.nameField(), QString::fromLatin1(c.name));
    EXPECT_EQ(sheet.addButton()->isEnabled(), c.enabled) << c.bundle << "/" << c.name;
    // Return must obey the same rule as the button: with refused input it adds nothing and leaves
    // the sheet open.
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    EXPECT_EQ(added, c.enabled ? 1 : 0) << c.bundle << "/" << c.name;
    EXPECT_EQ(sheet.isVisible(), !c.enabled) << c.bundle << "/" << c.name;
  }
}

TEST_F(AddAppSheetsTest, ManualAddHandsOverTrimmedTextsOnceAndEscapeAddsNothing) {
  QStringList handed;
  {
    AddManualAppSheet sheet({}, [&](const QString& id, const QString& name) { handed << id << name; });
    sheet.show();
    QTest::keyClicks(sheet.bundleIdField(), " org.example.Tool  ");
    QTest::keyClicks(sheet.nameField(), "Tool ");
    sheet.addButton()->click();
    // The identifier comes first, then the name, both without outer blanks. Exactly two entries
    // also show that the callback ran once.
    EXPECT_EQ(handed, (QStringList{"org.example.Tool", "Tool"}));
    EXPECT_FALSE(sheet.isVisible());
  }
  {
    AddManualAppSheet sheet({}, [&](const QString& id, const QString& name) { handed << id << name; });
    sheet.show();
    QTest::keyClicks(sheet.bundleIdField(), "org.example.Other");
    QTest::keyClicks(sheet.nameField(), "Other");
    QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    // Still the two texts from the first block, although both fields were filled in here.
    EXPECT_EQ(handed.size(), 2);
  }
}

TEST_F(AddAppSheetsTest, ManualSheetAsksForTheApplicationId) {
  AddManualAppSheet sheet({}, [](const QString&, const QString&) {});
  QStringList texts{sheet.windowTitle()};
  // On a string list contains() needs a whole equal text, while filter() finds "Bundle" inside a
  // longer text and in any case, so the word may not appear in the title or in a themed label.
  for (const ThemedLabel* label : sheet.findChildren<ThemedLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("Add Application by ID")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.contains("Application ID")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.filter("Bundle", Qt::CaseInsensitive).isEmpty()) << texts.join(" | ").toStdString();
}

}  // namespace
}  // namespace corvane::test
