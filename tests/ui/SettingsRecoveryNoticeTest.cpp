/*
 * Tests what the user is told when the settings file is broken or cannot be saved. The fixture
 * writes a cut-off JSON file; a test opens it through its own UserDefaults and SettingsStore, then
 * hands that store to a settings view or a tray icon. Both take their message from the path kept
 * in the defaults, so dismissing it in the window also silences the tray. The last test uses a
 * folder that can be filled up to make saving fail and then recover on the simulated clock.
 */
#include "ui/SettingsRecoveryNotice.h"

#include "ui/MenuBarExtra.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsSaveNotice.h"
#include "ui/SettingsView.h"
#include "support/FullDiskFolder.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace corvane {
namespace {

// A settings file that could not be read at start: the user is told once, in the settings window
// and beside the tray icon, where it was kept.
class SettingsRecoveryNoticeTest : public test::SettingsFixture {
 protected:
  // The JSON stops in the middle of a value, so parsing must fail. The QFile closes at the end of
  // the constructor, which puts the bytes on disk before a test opens the path.
  SettingsRecoveryNoticeTest() {
    QFile file(path());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"isEnabled\": {\"bool\": fal");
  }
  QString path() const { return dir.filePath("defaults.json"); }
  // The store is a parameter so that a view can run on the broken file while sharing the engine,
  // controller and routes of the fixture. The view keeps working with that store, so the store
  // must be declared first and outlive it.
  std::unique_ptr<SettingsView> makeView(SettingsStore& settings) {
    return std::make_unique<SettingsView>(
        SettingsView::Services{settings, engine, controller, notifications, platform.mainScheduler(), routes});
  }
  MenuBarExtra::Services trayServices(SettingsStore& settings) {
    return {settings, platform.mainScheduler(), [] { return true; },
            [](QWidget* parent) { return new QLabel(parent); }, {}, {}};
  }

  // Removed with its contents when the test ends. The fixture's own store does not read from here,
  // so the broken file reaches just the tests that open path().
  QTemporaryDir dir;
};

TEST_F(SettingsRecoveryNoticeTest, TheWindowSaysWhereTheUnreadableFileIsUntilDismissed) {
  UserDefaults broken(path(), nullptr);
  SettingsStore recovered(broken, platform.mainScheduler(), platform.clock());
  const QString kept = broken.recoveredFile();
  ASSERT_FALSE(kept.isEmpty());
  const QString message = SettingsRecoveryNotice::message(kept);
  EXPECT_TRUE(message.contains(kept));

  // In the settings window, until it is dismissed.
  engine.permission = true;
  // With the permission granted and the tutorial done, the view opens on its main layout, where
  // the notice lives, and no other screen gets in the way.
  recovered.hasCompletedQuickTutorial.set(true);
  auto view = makeView(recovered);
  view->show();
  ASSERT_NE(view->recoveryNotice(), nullptr);
  EXPECT_TRUE(view->recoveryNotice()->isVisibleTo(view.get()));
  EXPECT_EQ(view->recoveryNotice()->text(), message);

  view->recoveryNotice()->dismissButton()->click();
  EXPECT_FALSE(view->recoveryNotice()->isVisibleTo(view.get()));
  // Dismissing clears the path in the defaults themselves and not just in this view. That shared
  // state is what keeps the next window and the tray quiet.
  EXPECT_TRUE(broken.recoveredFile().isEmpty());
  // Neither the next window nor the tray says it again.
  auto next = makeView(recovered);
  next->show();
  EXPECT_FALSE(next->recoveryNotice()->isVisibleTo(next.get()));
  MenuBarExtra extra(trayServices(recovered));
  QStringList told;
  QObject::connect(&extra, &MenuBarExtra::trayMessageShown, [&](const QString& message) { told << message; });
  // Switching the icon off and on makes it appear anew, which is the moment the tray would speak;
  // the next test gets its message this way.
  recovered.showInMenuBar.set(false);
  recovered.showInMenuBar.set(true);
  EXPECT_EQ(told.size(), 0);
}

TEST_F(SettingsRecoveryNoticeTest, TheTraySaysItOnceWithThePath) {
  UserDefaults broken(path(), nullptr);
  SettingsStore recovered(broken, platform.mainScheduler(), platform.clock());
  // The icon is off before the tray object is built, so the message cannot go out before the
  // signal is connected.
  recovered.showInMenuBar.set(false);
  MenuBarExtra extra(trayServices(recovered));
  QStringList told;
  QObject::connect(&extra, &MenuBarExtra::trayMessageShown, [&](const QString& message) { told << message; });
  recovered.showInMenuBar.set(true);
  ASSERT_EQ(told.size(), 1);
  // The path is still there after the tray has spoken: the tray remembers by itself that it has
  // told the user, and the window can still show its notice.
  EXPECT_EQ(told[0], SettingsRecoveryNotice::message(broken.recoveredFile()));
  recovered.showInMenuBar.set(false);
  recovered.showInMenuBar.set(true);
  EXPECT_EQ(told.size(), 1);
}

TEST_F(SettingsRecoveryNoticeTest, AReadableFileSaysNothing) {
  auto view = makeView(store);
  view->show();
  EXPECT_FALSE(view->recoveryNotice()->isVisibleTo(view.get()));
  MenuBarExtra extra(trayServices(store));
  QStringList told;
  QObject::connect(&extra, &MenuBarExtra::trayMessageShown, [&](const QString& message) { told << message; });
  // No setting changes in this test, so the tray is asked directly to bring itself up to date.
  extra.sync();
  EXPECT_EQ(told.size(), 0);
}

TEST_F(SettingsRecoveryNoticeTest, TheWindowSaysWhileTheSettingsCannotBeWritten) {
  test::FullDiskFolder disk;
  UserDefaults defaults(disk.filePath("defaults.json"), &platform.mainScheduler(), 0.005);
  SettingsStore settings(defaults, platform.mainScheduler(), platform.clock());
  engine.permission = true;
  settings.hasCompletedQuickTutorial.set(true);
  // Saves wait 5 ms on the simulated clock. Advancing by that much lets the first one finish while
  // there is still room, so the test starts from a good save.
  platform.advance(0.005);
  auto view = makeView(settings);
  view->show();
  ASSERT_NE(view->saveNotice(), nullptr);
  EXPECT_FALSE(view->saveNotice()->isVisibleTo(view.get()));

  disk.fill();
  settings.scrollSpeed.set(2.5);
  platform.advance(0.005);
  EXPECT_TRUE(view->saveNotice()->isVisibleTo(view.get()));
  EXPECT_EQ(view->saveNotice()->text(), SettingsSaveNotice::message(defaults.saveFailure()));

  disk.empty();
  // No setting changes here. The retry alone has to write the pending value, and its success has
  // to hide the notice.
  platform.advance(UserDefaults::kRetrySeconds);
  EXPECT_FALSE(view->saveNotice()->isVisibleTo(view.get()));
  // A second UserDefaults reads the file afresh, which proves that 2.5 reached the disk and not
  // just the memory of the first one.
  EXPECT_EQ(UserDefaults(disk.filePath("defaults.json"), nullptr).object("scrollSpeed"), UserDefaults::Value(2.5));
}

}  // namespace
}  // namespace corvane
