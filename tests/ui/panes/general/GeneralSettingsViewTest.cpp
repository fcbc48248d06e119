/*
 * Checks the General settings pane through its sub-tabs: the login item, version and links,
 * profile export and import, reset, and layout. The pane works on the fixture's store and a
 * simulated platform, and lambdas answer in place of the file dialogs. A sub-tab's widgets are
 * reached through the content shown at the moment, so a test selects the sub-tab before it looks
 * for them. Results come back through the store, pane->alert() and the console list. Message boxes
 * do not block: the call returns with the box open, and the test then reads or clicks it.
 */
#include "ui/panes/general/GeneralSettingsView.h"

#include "model/SettingsProfile.h"
#include "platform/Platform.h"
#include "ui/ElasticToggle.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsToggle.h"
#include "ui/panes/general/AboutCard.h"
#include "ui/panes/general/GeneralSubTab.h"
#include "ui/panes/general/GeneralSubsectionBar.h"
#include "ui/panes/general/LaunchAtLogin.h"
#include "ui/panes/general/ProfileBackup.h"
#include "ui/panes/general/ProfileBackupCard.h"
#include "support/FullDiskFolder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

namespace corvane {
namespace {

class GeneralSettingsViewTest : public test::SettingsFixture {
 protected:
  // The two path lambdas read exportPath and importPath when they are called, so a test can set a
  // path after the pane exists. An unset path plays a cancelled dialog. The pane refers to members
  // of the fixture and has to go before them, so each test holds it in a local variable.
  std::unique_ptr<GeneralSettingsView> makePane() {
    auto pane = std::make_unique<GeneralSettingsView>(GeneralPaneServices{
        store, platform.simLoginItems(), QUrl(QStringLiteral("https://corvane.example")),
        [this](QWidget*, std::function<void(std::optional<QString>)> done) { done(exportPath); },
        [this](QWidget*, std::function<void(std::optional<QString>)> done) { done(importPath); },
        [this](const QString& line) { console << line; }, &updates, &engine, &platform.mainScheduler(),
        &notifications, &controller, supportTools()});
    pane->resize(720, 760);
    pane->show();
    return pane;
  }
  // Null unless the General sub-tab is the current content.
  GeneralSubTab* generalSubTab(GeneralSettingsView& pane) { return qobject_cast<GeneralSubTab*>(pane.content()); }
  // Each call uses a new number, so no case reads the bytes of an earlier one. The file is closed,
  // and its buffer written out, when it leaves scope on return.
  QString writeFile(const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("in-%1.json").arg(++files));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Gives an empty text when there is no alert, so a check for a prefix fails instead of following
  // a null pointer.
  QString alertText(GeneralSettingsView& pane) { return pane.alert() ? pane.alert()->text() : QString(); }

  QTemporaryDir dir;
  int files = 0;
  std::optional<QString> exportPath;
  std::optional<QString> importPath;
  QStringList console;
};

TEST_F(GeneralSettingsViewTest, PickerShowsFourSubTabsAndSwitchesTheContent) {
  auto pane = makePane();
  QStringList titles;
  for (QAbstractButton* b : pane->subsectionBar()->buttons()) titles << b->accessibleName();
  EXPECT_EQ(titles, (QStringList{"General", "Plugins", "Updates & Backup", "System & Support"}));
  EXPECT_EQ(pane->shownSubsection(), SettingsSubsection::general);
  ASSERT_NE(generalSubTab(*pane), nullptr);
  ASSERT_NE(pane->scrollArea(), nullptr);
  EXPECT_EQ(pane->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

  // Kept to compare the widget's identity: equal pointers after the click mean that the content
  // was not replaced.
  QWidget* general = pane->content();
  pane->subsectionBar()->button(SettingsSubsection::general)->click();
  EXPECT_EQ(pane->content(), general) << "clicking the selected sub-tab rebuilds nothing";

  pane->subsectionBar()->button(SettingsSubsection::updates)->click();
  EXPECT_EQ(store.selectedSettingsSubsection(), SettingsSubsection::updates);
  EXPECT_NE(pane->content()->findChild<ProfileBackupCard*>(), nullptr);
  EXPECT_NE(pane->scrollArea(), nullptr);

  // Another writer (the plugin install prompt) switches the pane the same way; the hub fills
  // the area with no scroller of the pane around it.
  store.selectedSettingsSubsection.set(SettingsSubsection::plugins);
  EXPECT_EQ(pane->shownSubsection(), SettingsSubsection::plugins);
  EXPECT_EQ(pane->scrollArea(), nullptr);
  EXPECT_TRUE(pane->subsectionBar()->isSelected(SettingsSubsection::plugins));
}

// When the desktop refuses, the stored setting goes back to off. That is itself a change of the
// setting and must not lead to a second request, so one click gives one request in both cases.
TEST_F(GeneralSettingsViewTest, LaunchAtLoginCallsTheDesktopOncePerChange) {
  struct Case {
    const char* name;
    std::optional<QString> failure;
    bool expectedStored;
    bool expectedReal;
  };
  const Case cases[] = {
      {"success", std::nullopt, true, true},
      {"failure", QStringLiteral("autostart folder is read-only"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimLoginItems& items = platform.simLoginItems();
    // Both cases share one simulated desktop, so it and the setting are put back to off first. The
    // failure is set only once the pane exists, so that it meets the click and not the
    // preparation.
    items.setFailure(std::nullopt);
    items.setEnabled(false);
    store.launchAtLogin.set(false);
    console.clear();
    auto pane = makePane();
    // The list of requests grows from case to case, so the click is counted as a difference.
    const size_t before = items.requests().size();
    items.setFailure(c.failure);
    SettingsToggle* toggle = generalSubTab(*pane)->launchAtLoginToggle();
    toggle->click();
    EXPECT_EQ(items.requests().size(), before + 1) << "a restore after a failure asks the desktop nothing";
    EXPECT_EQ(items.requests().back(), true);
    EXPECT_EQ(store.launchAtLogin(), c.expectedStored);
    EXPECT_EQ(toggle->isOn(), c.expectedStored);
    EXPECT_EQ(items.isEnabled(), c.expectedReal);
    if (c.failure) {
      ASSERT_EQ(console.size(), 1);
      EXPECT_EQ(console.first(), QString::fromLatin1(LaunchAtLogin::kFailurePrefix) + *c.failure);
    } else {
      EXPECT_TRUE(console.isEmpty());
    }
  }
}

// Building the pane corrects the stored setting from the desktop's state, not the other way round,
// so an entry removed elsewhere stays removed. The setting goes from true to false here, yet no
// request may follow.
TEST_F(GeneralSettingsViewTest, GeneralSubTabShowsTheRealLoginItem) {
  // Removed outside Corvane while the setting still says on.
  store.launchAtLogin.set(true);
  ASSERT_FALSE(platform.simLoginItems().isEnabled());
  auto pane = makePane();
  EXPECT_FALSE(store.launchAtLogin());
  EXPECT_FALSE(generalSubTab(*pane)->launchAtLoginToggle()->isOn());
  EXPECT_TRUE(platform.simLoginItems().requests().empty()) << "reading the state changes nothing";
}

TEST_F(GeneralSettingsViewTest, VersionTextAndLinks) {
  struct Case {
    const char* shortVersion;
    const char* build;
    const char* expected;
  };
  // The build number is left out when it is empty or only repeats the version, so "2.4" with build
  // "2.4" gives "Version 2.4".
  const Case cases[] = {{"2.4", "57", "Version 2.4 (57)"}, {"2.4", "", "Version 2.4"}, {"2.4", "2.4", "Version 2.4"}};
  for (const Case& c : cases) {
    EXPECT_EQ(AboutCard::versionText(QString::fromLatin1(c.shortVersion), QString::fromLatin1(c.build)),
              QString::fromLatin1(c.expected));
  }
  auto pane = makePane();
  AboutCard* about = generalSubTab(*pane)->aboutCard();
  EXPECT_EQ(about->versionLabel()->text(), AboutCard::versionText());
  const QList<QPair<QString, QUrl>> expected = {
      {"Website", QUrl("https://corvane.example")},
      {"User Guide & Docs", QUrl("https://corvane.example/docs")},
      {"Support", QUrl("https://corvane.example/support")},
      {"Privacy Policy", QUrl("https://corvane.example/privacy.html")}};
  EXPECT_EQ(about->links(), expected);
  // A base address that already ends in a slash must not lead to two slashes before the path.
  EXPECT_EQ(AboutCard::linkAddress(QUrl("https://corvane.example/"), "/docs"), QUrl("https://corvane.example/docs"));

  // A click opens the address; with no browser the user is told where it leads.
  Platform::setCurrent(&platform);
  auto* docs = about->findChild<QWidget*>(QStringLiteral("aboutLink-docs"));
  ASSERT_TRUE(docs);
  QTest::mouseClick(docs, Qt::LeftButton);
  ASSERT_FALSE(platform.simWorkspace().calls().empty());
  EXPECT_EQ(QUrl(platform.simWorkspace().calls().back().target), QUrl("https://corvane.example/docs"));
  platform.simWorkspace().setOpenSucceeds(false);
  QTest::mouseClick(docs, Qt::LeftButton);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Could not open a web browser. The address is: https://corvane.example/docs"));
  // The tooltip and the current platform are shared by the whole process, so both are put back for
  // the tests that follow.
  QToolTip::hideText();
  Platform::setCurrent(nullptr);
}

TEST_F(GeneralSettingsViewTest, ExportThenImportRestoresEverySetting) {
  store.scrollSpeed.set(2.5);
  store.verticalInvert.set(true);
  store.radialMenuRadius.set(140);
  exportPath = dir.filePath(QStringLiteral("Corvane-Profile.json"));
  {
    // An export that wrote over the start of this file without truncating it would leave a tail of
    // x behind, which the search for "xxx" would find.
    QFile old(*exportPath);  // an earlier backup is replaced whole
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
  }
  auto pane = makePane();
  // The backup card is part of the Updates sub-tab, so that has to be the content before the card
  // is looked up.
  store.selectedSettingsSubsection.set(SettingsSubsection::updates);
  auto* card = pane->content()->findChild<ProfileBackupCard*>();
  card->exportButton()->click();
  EXPECT_EQ(pane->alert(), nullptr) << "a successful export shows nothing";

  QFile written(*exportPath);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_FALSE(bytes.contains("xxx")) << "nothing of the old file is left";
  EXPECT_TRUE(bytes.startsWith("{\n    \"appName\": \"Corvane\",")) << "keys sorted, pretty-printed";
  const DecodeResult<SettingsProfile> decoded = SettingsProfile::fromFileBytes(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error().description.toStdString();

  store.resetToDefaults();
  // Shows that 2.5 is gone, so the value found after the import has to come from the file.
  ASSERT_EQ(store.scrollSpeed(), 1.0);
  importPath = exportPath;
  card->importButton()->click();
  EXPECT_EQ(alertText(*pane), QString::fromLatin1(ProfileBackup::kProfileRestored));
  EXPECT_EQ(store.scrollSpeed(), 2.5);
  EXPECT_TRUE(store.verticalInvert());
  EXPECT_EQ(store.radialMenuRadius(), 140);
}

// The folder is not created, so the target cannot be opened. The failure is reported twice, once
// to the user in the alert and once as a single console line.
TEST_F(GeneralSettingsViewTest, ExportFailureIsShownAndLogged) {
  exportPath = dir.filePath(QStringLiteral("missing-folder/Corvane-Profile.json"));
  auto pane = makePane();
  pane->exportSettings();
  ASSERT_NE(pane->alert(), nullptr);
  EXPECT_EQ(pane->alert()->windowTitle(), QStringLiteral("Profile Export"));
  EXPECT_TRUE(alertText(*pane).startsWith(QString::fromLatin1(ProfileBackup::kExportFailedPrefix)));
  ASSERT_EQ(console.size(), 1);
  EXPECT_TRUE(console.first().startsWith(QStringLiteral("[Corvane] Failed to export profile: ")));
  EXPECT_FALSE(QFile::exists(*exportPath));
}

// An export must not empty the target before the new bytes are stored, or a failed write would
// cost the user the earlier backup.
TEST_F(GeneralSettingsViewTest, AnExportOntoAFullDiskKeepsTheEarlierBackup) {
  test::FullDiskFolder disk;
  exportPath = disk.filePath(QStringLiteral("Corvane-Profile.json"));
  {
    // The inner block closes the file, so its bytes are written before fill() takes the remaining
    // space.
    QFile old(*exportPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier backup");
  }
  disk.fill();
  auto pane = makePane();
  pane->exportSettings();
  EXPECT_TRUE(alertText(*pane).startsWith(QString::fromLatin1(ProfileBackup::kExportFailedPrefix)));
  QFile old(*exportPath);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "an earlier backup");
}

// Neither path is set, so both dialogs answer with nullopt. Cancelling is no error: there is no
// alert and no file.
TEST_F(GeneralSettingsViewTest, CancelledDialogsChangeNothing) {
  auto pane = makePane();
  pane->exportSettings();
  pane->importSettings();
  EXPECT_EQ(pane->alert(), nullptr);
  EXPECT_TRUE(dir.isValid());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// JSON that is not a complete profile can still be restored as the older format with its eight
// settings. One usable value is enough for success, and the message counts those taken. With none,
// the import fails and the settings stay as they were.
TEST_F(GeneralSettingsViewTest, ImportOutcomes) {
  QJsonObject fullProfile = QJsonDocument::fromJson(*store.createProfile().toFileBytes()).object();
  // Differs from the default of 1.0, so a restored speed can be told from an untouched one.
  fullProfile.insert(QStringLiteral("scrollSpeed"), 3.0);
  QJsonObject missingOne = fullProfile;
  // One absent key is enough to stop the file from counting as a complete profile. All eight older
  // settings are still in it, hence "8 of 8".
  missingOne.remove(QStringLiteral("radialMenuRadius"));
  const QString failed = QString::fromLatin1(ProfileBackup::kImportFailedPrefix);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool applied;
    QString messageStart;
    double scrollSpeed, cursorSpeed, scrollDuration;
  };
  // In the second case the text "fast" is skipped, so scrollSpeed keeps 1.0 while cursorSpeed
  // becomes 2.0, which makes 1 of 8. A duration of 500 is stored as it stands and not cut to a
  // range.
  const Case cases[] = {
      {"profile missing one key: the eight older settings", QJsonDocument(missingOne).toJson(), true,
       "Successfully restored legacy settings file! 8 of 8 settings were restored.", 3.0, 1.0, 16.0},
      {"older file, a text where a number belongs", R"({"scrollSpeed":"fast","cursorSpeed":2})", true,
       "Successfully restored legacy settings file! 1 of 8 settings were restored.", 1.0, 2.0, 16.0},
      {"older file, no clamping", R"({"scrollDuration":500})", true,
       "Successfully restored legacy settings file! 1 of 8", 1.0, 1.0, 500.0},
      {"empty object", "{}", false, failed, 1.0, 1.0, 16.0},
      {"unrelated JSON", R"({"name":"package","version":"1.0"})", false, failed, 1.0, 1.0, 16.0},
      {"a list", R"([{"scrollSpeed":4}])", false, failed + "the file holds a list", 1.0, 1.0, 16.0},
      {"bare number", "42", false, failed, 1.0, 1.0, 16.0},
      {"not JSON", "scrollSpeed = 4", false, failed, 1.0, 1.0, 16.0},
  };
  auto pane = makePane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the defaults, so nothing restored by the one before can pass for its
    // result.
    store.resetToDefaults();
    importPath = writeFile(c.bytes);
    pane->importSettings();
    // Boxes from earlier cases are not closed by the loop, so alert() has to give the message of
    // the latest import.
    ASSERT_NE(pane->alert(), nullptr) << "every import says what happened";
    EXPECT_EQ(pane->alert()->windowTitle(), QStringLiteral("Profile Restore"));
    EXPECT_TRUE(alertText(*pane).startsWith(c.messageStart)) << alertText(*pane).toStdString();
    if (!c.applied) {
      EXPECT_GT(alertText(*pane).size(), failed.size()) << "a failure names its reason";
    }
    EXPECT_EQ(store.scrollSpeed(), c.scrollSpeed);
    EXPECT_EQ(store.cursorSpeed(), c.cursorSpeed);
    EXPECT_EQ(store.scrollDuration(), c.scrollDuration);
    EXPECT_EQ(store.radialMenuRadius(), 120.0);
  }
  // No file of this name was written, so this covers a path that cannot be read, as opposed to
  // content that cannot be used.
  importPath = dir.filePath(QStringLiteral("gone.json"));
  pane->importSettings();
  EXPECT_TRUE(alertText(*pane).startsWith(failed));
}

// The login item has to follow the setting when a reset or an import changes it, not only when the
// user clicks the toggle. The Updates sub-tab is the content by then, so this must work without
// the General sub-tab on show.
TEST_F(GeneralSettingsViewTest, RestoreAndResetBringTheLoginItemInLine) {
  store.launchAtLogin.set(true);
  exportPath = dir.filePath(QStringLiteral("on.json"));
  auto pane = makePane();  // reads the real state: off
  // The pane has just turned the setting off, so this is a real change and not a repeat of the
  // first line.
  store.launchAtLogin.set(true);  // the switch registers the item
  ASSERT_TRUE(platform.simLoginItems().isEnabled());
  pane->exportSettings();
  store.selectedSettingsSubsection.set(SettingsSubsection::updates);

  pane->confirmReset();
  QMessageBox* confirm = pane->alert();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Reset All Settings?"));
  for (QAbstractButton* b : confirm->buttons())
    if (b->text() == QStringLiteral("Cancel")) b->click();
  EXPECT_TRUE(store.launchAtLogin());
  EXPECT_TRUE(platform.simLoginItems().isEnabled());

  // Asks again after the cancelled round, which left both the setting and the login item on, so
  // the changes below come from the confirmed reset.
  pane->confirmReset();
  pane->alert()->findChild<QPushButton*>(QStringLiteral("resetToDefaultsButton"))->click();
  EXPECT_FALSE(store.launchAtLogin());
  EXPECT_FALSE(platform.simLoginItems().isEnabled()) << "the reset removed the autostart entry";

  importPath = exportPath;
  pane->importSettings();
  EXPECT_TRUE(store.launchAtLogin());
  EXPECT_TRUE(platform.simLoginItems().isEnabled()) << "the restored profile registered it again";
}

// Return presses the default button of a QMessageBox, so the button that resets must not be the
// default one.
TEST_F(GeneralSettingsViewTest, ReturnInTheResetConfirmationCancels) {
  auto pane = makePane();
  // Moved away from its default first, because a reset would otherwise change nothing that the
  // test could see.
  store.verticalInvert.set(!store.verticalInvert.defaultValue());
  pane->confirmReset();
  QMessageBox* confirm = pane->alert();
  ASSERT_NE(confirm, nullptr);
  ASSERT_NE(confirm->defaultButton(), nullptr);
  EXPECT_EQ(confirm->defaultButton()->text(), QStringLiteral("Cancel"));
  EXPECT_FALSE(confirm->findChild<QPushButton*>(QStringLiteral("resetToDefaultsButton"))->isDefault());
  QTest::keyClick(confirm, Qt::Key_Return);
  EXPECT_NE(store.verticalInvert(), store.verticalInvert.defaultValue()) << "Return left the settings alone";
  EXPECT_FALSE(confirm->isVisible());
}

// Each theme gets a new pane, and the dark palette is set after the pane is shown, so its widgets
// have to follow a palette change.
TEST_F(GeneralSettingsViewTest, SubTabsRenderWhole) {
  for (bool dark : {false, true}) {
    auto pane = makePane();
    if (dark) pane->setPalette(test::darkPalette());
    for (SettingsSubsection s : allCases<SettingsSubsection>()) {
      store.selectedSettingsSubsection.set(s);
      // Qt posts layout and paint work to the event loop, so it has to run before anything is
      // measured or captured.
      QCoreApplication::processEvents();
      test::expectNothingClipped(pane.get());
      // Null on the plugins sub-tab, which has no scroll area of the pane around it.
      if (pane->scrollArea()) {
        EXPECT_FALSE(pane->scrollArea()->verticalScrollBar()->isVisible()) << "the content fits: no scroll bar";
      }
      // The file name takes only the part before the first space, in lower case, so a name like
      // "Updates & Backup" would give "general-pane-updates-dark.png".
      test::saveScreenshot(pane.get(), QStringLiteral("general-pane-%1-%2.png")
                                           .arg(toString(s).section(QLatin1Char(' '), 0, 0).toLower(),
                                                dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
  }
}

}  // namespace
}  // namespace corvane
