/*
 * Checks the sheet that packages either the global profile or one application's overrides as a
 * .corvplugin document. Some tests drive the model alone: appear() or select() settles the scope
 * and the proposed title, summary() and nothingToExport() answer from the shared settings store,
 * and prepare() returns a document or refuses. The others work the real widgets, down to a file
 * that is decoded and installed again. Tests put settings into the fixture's store and defaults
 * first, then watch exportPath and proposedNames for what passes through the file chooser.
 */
#include "ui/panes/plugins/ExportPluginSheet.h"

#include "model/KeyShortcutParser.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/ExportPluginSheetModel.h"
#include "ui/panes/plugins/PluginHubTestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace corvane {
namespace {

using Tint = ExportPluginSheetModel::Tint;
using Item = ExportPluginSheetModel::SummaryItem;

// Adds helpers that put per-application exceptions into the fixture's store. Both deal in copies,
// so a test edits its own AppException and must pass it to change() before a model or sheet can
// see the edit.
class ExportPluginSheetTest : public test::PluginHubFixture {
 protected:
  // Copies the whole list, appends to it and sets it back, so the order of calls becomes the order
  // in the store. Tests depend on that order when they read index 1 or pick a row in the scope
  // picker. The returned copy carries the generated id, which is what points a model at this
  // exception.
  AppException addException(const QString& bundle, const QString& name) {
    AppException exception;
    exception.id = QUuid::createUuid();
    exception.bundleIdentifier = bundle;
    exception.appName = name;
    std::vector<AppException> list = store.exceptions();
    list.push_back(exception);
    store.exceptions.set(list);
    return exception;
  }
  void change(const AppException& exception) { store.updateException(exception); }
};

TEST_F(ExportPluginSheetTest, AppearanceChoosesTheFirstExceptionElseTheGlobalProfile) {
  // Built without a preselected id, the model has no scope until appear() runs. The checks on both
  // sides of that call tie the choice to appear() and not to the constructor.
  ExportPluginSheetModel none(store, std::nullopt);
  EXPECT_FALSE(none.isGlobalSelected());
  EXPECT_FALSE(none.canExport()) << "no scope yet";
  none.appear();
  EXPECT_TRUE(none.isGlobalSelected());
  EXPECT_EQ(none.form.pluginTitle, "Global Power Dial & Tuning");

  const AppException safari = addException("com.apple.Safari", "Safari");
  // Safari comes first and has no overrides, while GIMP has a scroll speed. Landing on Safari
  // therefore shows that list order decides, not which exception has something to export.
  AppException gimpWithSpeed = addException("org.gimp.GIMP", "GIMP");
  gimpWithSpeed.scrollSpeed = 2.0;
  change(gimpWithSpeed);
  ExportPluginSheetModel first(store, std::nullopt);
  first.appear();
  EXPECT_EQ(first.selectedExceptionId(), safari.id);
  EXPECT_EQ(first.form.pluginTitle, "Safari Shortcuts & Dial");

  // From the inspector: that exception, no name, nothing to export until a name is typed.
  const AppException gimp = store.exceptions()[1];
  ExportPluginSheetModel preselected(store, gimp.id);
  preselected.appear();
  EXPECT_EQ(preselected.selectedExceptionId(), gimp.id);
  EXPECT_EQ(preselected.form.pluginTitle, "");
  EXPECT_FALSE(preselected.canExport());
  // GIMP has a scroll speed to export, so the title is the one thing holding export back here.
  // U+2003 is an em space, so blank covers Unicode spaces as well as the ASCII space and tab.
  for (const QString& blank : {QString(" \t"), QStringLiteral("\u2003")}) {
    preselected.form.pluginTitle = blank;
    EXPECT_FALSE(preselected.canExport());
  }
  preselected.form.pluginTitle = "\n";
  EXPECT_TRUE(preselected.canExport()) << "a line break is not a blank";
}

TEST_F(ExportPluginSheetTest, ScopeChangesRenameAsTheScopeAsks) {
  const AppException safari = addException("com.apple.Safari", "Safari");
  const AppException gimp = addException("org.gimp.GIMP", "GIMP");
  ExportPluginSheetModel model(store, std::nullopt);
  model.appear();
  // appear() has chosen Safari and proposed "Safari Shortcuts & Dial". That title contains
  // "Shortcuts", so moving to the global profile may replace it; "Typed" below does not contain
  // the word and survives the same move.
  model.select(ExportPluginSheetModel::globalProfileId());
  EXPECT_EQ(model.form.pluginTitle, "Global Power Dial & Tuning") << "a generated app name gives way";
  model.form.pluginTitle = "My Own";
  model.select(gimp.id);
  EXPECT_EQ(model.form.pluginTitle, "GIMP Shortcuts & Dial") << "an application always renames";
  model.form.pluginTitle = "Typed";
  model.select(ExportPluginSheetModel::globalProfileId());
  EXPECT_EQ(model.form.pluginTitle, "Typed") << "a typed name without 'Shortcuts' stays";
  // A fresh random id matches no exception. The title is still "Typed", which is not blank, so the
  // refusal comes from the scope alone.
  model.select(QUuid::createUuid());
  EXPECT_EQ(model.form.pluginTitle, "Typed");
  EXPECT_FALSE(model.canExport()) << "an id no longer in the list";
  (void)safari;
}

TEST_F(ExportPluginSheetTest, SummaryCountsWhatWillBePackaged) {
  ExportPluginSheetModel global(store, ExportPluginSheetModel::globalProfileId());
  EXPECT_EQ(global.summary(), (std::vector<Item>{{"8 Radial Slices", "circle.grid.cross.fill", Tint::accent},
                                                 {"8 Button Actions", "button.programmable", Tint::cyan},
                                                 {"Global Scroll Physics", "scroll", Tint::green}}));
  // Disabled mappings are not exported, so they are not counted.
  std::vector<ButtonMapping> mappings = store.buttonMappings();
  // Eight mappings less the two switched off gives "6 Button Actions". The same model is asked
  // again after the store has changed, so summary() has to work from current settings and not from
  // counts taken at construction.
  mappings[0].isEnabled = false;
  mappings[5].isEnabled = false;
  store.buttonMappings.set(mappings);
  EXPECT_EQ(global.summary()[1].text, "6 Button Actions");

  AppException app = addException("org.gimp.GIMP", "GIMP");
  ExportPluginSheetModel one(store, app.id);
  EXPECT_TRUE(one.summary().empty());
  app.radialMenuItems = std::vector<RadialMenuItem>{};
  app.scrollDuration = 0.3;
  app.verticalInvert = true;
  change(app);
  EXPECT_TRUE(one.summary().empty()) << "an empty menu and scroll values other than speed or smoothing";
  app.radialMenuItems = std::vector<RadialMenuItem>(RadialMenuItem::defaults().begin(),
                                                    RadialMenuItem::defaults().begin() + 3);
  // One mapping gives the singular "1 Button Action", and it counts even though its action does
  // nothing. The speed of 2.0 is what adds the "Scroll Tuning" line, which duration and inversion
  // did not bring by themselves.
  app.buttonMappings = std::map<QString, ButtonAction>{{"4-click-0", ButtonAction::doNothing()}};
  app.scrollSpeed = 2.0;
  change(app);
  EXPECT_EQ(one.summary(), (std::vector<Item>{{"3 Radial Slices", "circle.grid.cross.fill", Tint::accent},
                                              {"1 Button Action", "button.programmable", Tint::cyan},
                                              {"Scroll Tuning", "scroll", Tint::green}}));
  // Deleted elsewhere while the sheet is open: an empty box and no export.
  store.exceptions.set({});
  EXPECT_TRUE(one.summary().empty());
  EXPECT_FALSE(one.canExport());
}

TEST_F(ExportPluginSheetTest, ARefusedDocumentIsNotWrittenAndSaysWhy) {
  ExportPluginSheetModel model(store, ExportPluginSheetModel::globalProfileId());
  model.form.pluginTitle = "Café Tools";  // a name outside ASCII makes an id an install accepts
  model.form.authorName = "  ";
  const std::optional<ExportPluginSheetModel::Prepared> prepared = model.prepare();
  ASSERT_TRUE(prepared.has_value()) << model.errorMessage.value_or("").toStdString();
  // The id drops the accent, lower-cases the title, turns the space into a hyphen and puts the
  // scope in front: "Café Tools" becomes "global-cafe-tools". The proposed file name keeps the é
  // and takes no scope prefix.
  EXPECT_EQ(prepared->plugin.id, "com.user.global-cafe-tools");
  EXPECT_EQ(prepared->proposedFileName, "café-tools.corvplugin");
  // The author is remembered, exactly as typed.
  EXPECT_EQ(defaults.string("plugin_author_name"), "  ");
  // prepare() stores the author fields itself, before a file is chosen, so a later cancel does not
  // lose them.
  EXPECT_EQ(defaults.string("plugin_author_url"), "");

  // A protected-button mapping, in the key form the exporter writes.
  std::vector<ButtonMapping> mappings = store.buttonMappings();
  // Button 1 with a hold trigger makes the document invalid. prepare() then returns no value and
  // leaves the reason in errorMessage, whereas having nothing to export returns no value and sets
  // no message.
  mappings.push_back(ButtonMapping{QUuid::createUuid(), ButtonEvent{1, ButtonTrigger::hold, EventModifiers()},
                                   ButtonAction::doNothing(), true, false});
  store.buttonMappings.set(mappings);
  model.form.pluginTitle = "Mine";
  EXPECT_FALSE(model.prepare().has_value());
  EXPECT_TRUE(model.errorMessage->contains("protected hardware buttons")) << model.errorMessage->toStdString();
}

// An application whose own settings are none a plugin carries: said before the press, not after.
TEST_F(ExportPluginSheetTest, NothingToExportIsSaidAndTheButtonIsOff) {
  const QString notice =
      "Nothing to export: GIMP has no radial slices, button actions or scroll settings of its own.";
  AppException gimp = addException("org.gimp.GIMP", "GIMP");
  ExportPluginSheet sheet(services(), gimp.id);
  sheet.show();
  sheet.nameField()->setText("GIMP");
  // A typed key makes QLineEdit emit textEdited as well as textChanged, while setText() emits only
  // textChanged. Using both covers a name that is set and one that is typed.
  QTest::keyClicks(sheet.nameField(), "!");
  // Looks the label up afresh on each call, since the notice comes and goes as the exception
  // changes and a kept pointer could dangle.
  auto noticeLabel = [&] { return sheet.summaryBox()->findChild<ThemedLabel*>("exportNothingNotice"); };

  // The steps build on each other because all of them edit the same exception. The cursor speed,
  // function keys and empty menu set in the second step are still there in the last one, so
  // clearing the duration must bring the notice back despite them.
  struct Step {
    const char* what;
    std::function<void(AppException&)> change;
    bool nothing;
  };
  const Step steps[] = {
      {"no overrides", [](AppException&) {}, true},
      {"only overrides a plugin does not carry",
       [](AppException& e) {
         e.cursorSpeed = 1.4;
         e.functionKeysEnabled = false;
         e.radialMenuItems = std::vector<RadialMenuItem>{};
       },
       true},
      {"a scroll duration", [](AppException& e) { e.scrollDuration = 20.0; }, false},
      {"back to nothing", [](AppException& e) { e.scrollDuration.reset(); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(gimp);
    change(gimp);
    // Widgets dropped with deleteLater() stay children until their deferred delete is handled, and
    // no event loop runs here. Without this line findChild() could still find the notice of an
    // earlier step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet.exportButton()->isEnabled(), !step.nothing);
    ASSERT_EQ(noticeLabel() != nullptr, step.nothing);
    if (step.nothing) {
      EXPECT_EQ(noticeLabel()->text(), notice);
    }
  }
  // Pressed anyway (a shortcut, a stale click): nothing is written and no failure is invented.
  ExportPluginSheetModel model(store, gimp.id);
  // With a title filled in, the lack of anything to package is the only reason left to refuse.
  model.form.pluginTitle = "GIMP";
  EXPECT_EQ(model.nothingToExport(), notice);
  EXPECT_FALSE(model.prepare().has_value());
  EXPECT_FALSE(model.errorMessage.has_value());
  EXPECT_TRUE(proposedNames.isEmpty());
  // The global profile always carries its scroll physics.
  model.select(ExportPluginSheetModel::globalProfileId());
  EXPECT_FALSE(model.nothingToExport().has_value());
  EXPECT_TRUE(model.canExport());
}

TEST_F(ExportPluginSheetTest, SheetExportsThroughTheChooserAndInstallsElsewhere) {
  // Set before present(), because the sheet takes its author text from the defaults when it opens.
  defaults.setString("plugin_author_name", "Ada");
  auto* sheet = ExportPluginSheet::present(nullptr, services());
  QSignalSpy closed(sheet, &QDialog::finished);
  EXPECT_EQ(sheet->authorField()->text(), "Ada");
  EXPECT_EQ(sheet->nameField()->text(), "Global Power Dial & Tuning");
  EXPECT_EQ(sheet->scopePicker()->currentText(), "Global Configuration (System-Wide)");
  // Qt reads a single & in a button text as a mnemonic marker, so the doubled one is what appears
  // as one ampersand.
  EXPECT_EQ(sheet->exportButton()->text(), "Save && Export .corvplugin");
  EXPECT_EQ(sheet->summaryBox()->findChildren<QWidget*>("summaryItem").size(), 3);

  // Cancelled: nothing written, the sheet stays, the author is saved.
  QTest::keyClicks(sheet->authorField(), "!");
  // exportPath is not set yet, so the chooser yields no path, though it was already offered a
  // name. In that name " & " collapses to one hyphen. The "!" typed above lands after "Ada", and
  // the press saves "Ada!" even without a file.
  sheet->exportButton()->click();
  EXPECT_EQ(proposedNames, QStringList{"global-power-dial-tuning.corvplugin"});
  EXPECT_EQ(defaults.string("plugin_author_name"), "Ada!");
  EXPECT_TRUE(sheet->isVisible());

  // Into a folder that does not exist: the reason shows and the sheet stays.
  exportPath = dir.filePath("missing/folder/x.corvplugin");
  sheet->exportButton()->click();
  EXPECT_TRUE(sheet->errorLabel()->isVisible());
  EXPECT_TRUE(sheet->errorLabel()->text().startsWith("Export failed: ")) << sheet->errorLabel()->text().toStdString();
  EXPECT_EQ(closed.count(), 0);

  exportPath = dir.filePath("mine.corvplugin");
  sheet->exportButton()->click();
  EXPECT_EQ(closed.count(), 1);
  QFile file(*exportPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto plugin = CorvPlugin::decode(file.readAll());
  ASSERT_TRUE(plugin.ok());
  EXPECT_EQ(plugin->author.name, "Ada!");
  // The first "global" is the scope prefix, the second the title's own first word.
  EXPECT_EQ(plugin->id, "com.user.global-global-power-dial-tuning");
  EXPECT_TRUE(std::holds_alternative<PluginValidationResult>(manager().install(*plugin)));
}

TEST_F(ExportPluginSheetTest, PickerOffersEveryExceptionAndNoKeysOfItsOwn) {
  const AppException safari = addException("com.apple.Safari", "Safari");
  AppException gimp = addException("org.gimp.GIMP", "GIMP & Co");
  gimp.scrollSpeed = 1.5;
  change(gimp);
  ExportPluginSheet sheet(services(), safari.id);
  sheet.show();
  QStringList labels;
  for (int i = 0; i < sheet.scopePicker()->count(); ++i) labels << sheet.scopePicker()->itemText(i);
  EXPECT_EQ(labels, (QStringList{"Global Configuration (System-Wide)", "Safari (com.apple.Safari)",
                                 "GIMP & Co (org.gimp.GIMP)"}));
  // Row 0 is the global configuration, so an exception sits one row below its place in the store:
  // Safari, at index 0, is row 1. Safari has no overrides, so export is off until GIMP, with its
  // scroll speed, is picked.
  EXPECT_EQ(sheet.scopePicker()->currentIndex(), 1);
  EXPECT_FALSE(sheet.exportButton()->isEnabled());
  sheet.scopePicker()->setCurrentIndex(2);
  EXPECT_EQ(sheet.nameField()->text(), "GIMP & Co Shortcuts & Dial");
  EXPECT_TRUE(sheet.exportButton()->isEnabled());
  QSignalSpy closed(&sheet, &QDialog::finished);
  // A plain QDialog closes on Escape and presses its default button on Return. The sheet must do
  // neither, so only the cancel button ends it here.
  QTest::keyClick(&sheet, Qt::Key_Escape);
  QTest::keyClick(&sheet, Qt::Key_Return);
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(proposedNames.isEmpty());
  sheet.cancelButton()->click();
  EXPECT_EQ(closed.count(), 1);
}

}  // namespace
}  // namespace corvane
