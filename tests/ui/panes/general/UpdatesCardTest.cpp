/*
 * Checks how the state of the updater becomes what the update card shows. UpdateCardContent::of
 * turns a state into view, texts and button flags without any widget, and UpdatesCard displays the
 * same on screen, so several tests ask both. Tests drive the card by calling updates.set and judge
 * its buttons by the names the updater recorded in calls. Anything else the card should notice,
 * such as a refusal or a new version text, is written before that call.
 */
#include "ui/panes/general/UpdatesCard.h"

#include "ui/FakeUpdateStatus.h"
#include "ui/ScreenshotSupport.h"
#include "ui/SettingsFixture.h"
#include "ui/SettingsToggle.h"
#include "ui/panes/general/UpdateCardContent.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using Phase = UpdateStatus::Phase;
using View = UpdateCardContent::View;
using Release = UpdateStatus::Release;

// Title and version may be missing, which the fallback tests rely on; the tag is always there.
Release release(std::optional<QString> title, std::optional<QString> version, QString tag = QStringLiteral("v27.1"),
                QStringList highlights = {}, std::optional<QString> size = std::nullopt) {
  // The members are filled by position, and size comes before highlights here while the parameters
  // have them the other way round.
  return Release{std::move(title), std::move(version), std::move(tag), std::move(size), std::move(highlights)};
}

// Keeps one card per test, built at the first call of card(), so updater and store can be prepared
// before it exists.
class UpdatesCardTest : public test::SettingsFixture {
 protected:
  UpdatesCard& card() {
    if (!card_) {
      card_ = std::make_unique<UpdatesCard>(updates, store);
      card_->resize(640, 400);
      card_->show();
    }
    return *card_;
  }
  // Names the visible state view by its object name. A null pointer means that no state view is
  // shown, as when idle or checking, and becomes "none".
  QString shownView() {
    QWidget* view = card().shownStateView();
    return view ? view->objectName() : QStringLiteral("none");
  }
  std::unique_ptr<UpdatesCard> card_;
};

// A check may start in every phase but two: while one is running and while a download is. Only the
// running check spins.
TEST_F(UpdatesCardTest, EachStateShowsItsViewAndEnablesTheCheckWhereANewCheckMayStart) {
  struct Case {
    UpdateStatus::State state;
    View view;
    const char* widget;
    bool checkEnabled;
    bool spinning;
  };
  const Release offered = release(QStringLiteral("Spring"), QStringLiteral("27.1"));
  // The text in third place depends on the phase: for upToDate it is the version, for error the
  // message. The number after it is the download's progress.
  const Case cases[] = {
      {{Phase::idle}, View::none, "none", true, false},
      {{Phase::checking}, View::none, "none", false, true},
      {{Phase::upToDate, std::nullopt, QStringLiteral("v26.9.20 (01)")}, View::upToDate, "upToDateRow", true, false},
      {{Phase::updateAvailable, offered}, View::updateAvailable, "updateAvailableBox", true, false},
      {{Phase::downloading, std::nullopt, {}, 0.25}, View::downloading, "downloadBox", false, false},
      {{Phase::readyToInstall, offered}, View::readyToInstall, "installBox", true, false},
      {{Phase::error, std::nullopt, QStringLiteral("Unable to reach update server.")}, View::error, "updateErrorRow",
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state.phase));
    const UpdateCardContent content = UpdateCardContent::of(c.state, std::nullopt, std::nullopt);
    EXPECT_EQ(content.view, c.view);
    EXPECT_EQ(content.checkEnabled, c.checkEnabled);
    EXPECT_EQ(content.checkSpinning, c.spinning);

    // The same state now goes through the updater to the card, which must agree with the content
    // checked above.
    updates.set(c.state);
    EXPECT_EQ(shownView(), QString::fromLatin1(c.widget));
    EXPECT_EQ(card().checkButton()->isEnabled(), c.checkEnabled);
  }
  updates.set(UpdateStatus::State{Phase::error, std::nullopt, QStringLiteral("Update server returned status 503.")});
  // The last label found in the row is the one that holds the message.
  EXPECT_EQ(card().findChild<QWidget*>("updateErrorRow")->findChildren<QLabel*>().last()->text(),
            QStringLiteral("Update server returned status 503.")) << "the message is shown unchanged";
}

// 0.257 gives 25% where rounding would give 26%, and 0.999 stays at 99%, so 100% appears only for
// a full download. Not-a-number, infinity and negative values read 0%; the first two have to be
// caught before any conversion, since C++ leaves turning them into an integer undefined.
TEST_F(UpdatesCardTest, PercentageIsTruncatedTowardZero) {
  const struct {
    double progress;
    const char* text;
  } cases[] = {{0, "0%"},      {0.257, "25%"},     {0.5, "50%"},
               {0.999, "99%"}, {1.0, "100%"},       {std::numeric_limits<double>::quiet_NaN(), "0%"},
               {-0.2, "0%"},   {std::numeric_limits<double>::infinity(), "0%"}};
  for (const auto& c : cases) EXPECT_EQ(UpdateCardContent::percentageText(c.progress), c.text) << c.progress;
  updates.set(UpdateStatus::State{Phase::downloading, std::nullopt, {}, 0.257});
  EXPECT_EQ(card().findChild<QLabel*>("downloadPercentage")->text(), QStringLiteral("25%"));
}

// The header takes the title, then the version, then the tag. The ready text skips the title: with
// "Spring Release" and no version it still reads "Corvane v27.1", from the tag.
TEST_F(UpdatesCardTest, ReleaseTextsFallBackFromTitleToVersionToTag) {
  const struct {
    Release release;
    const char* header;
    const char* ready;
  } cases[] = {
      {release(QStringLiteral("Spring Release"), QStringLiteral("27.1")), "Update Available: Spring Release",
       "Corvane 27.1 has been downloaded and verified."},
      {release(std::nullopt, QStringLiteral("27.1")), "Update Available: Corvane 27.1",
       "Corvane 27.1 has been downloaded and verified."},
      {release(QStringLiteral("Spring Release"), std::nullopt), "Update Available: Spring Release",
       "Corvane v27.1 has been downloaded and verified."},
      {release(std::nullopt, std::nullopt), "Update Available: Corvane v27.1",
       "Corvane v27.1 has been downloaded and verified."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateCardContent::of({Phase::updateAvailable, c.release}, {}, {}).releaseHeader, c.header);
    EXPECT_EQ(UpdateCardContent::of({Phase::readyToInstall, c.release}, {}, {}).readyText, c.ready);
  }
}

// Six highlights go in and the first four come out, in order. An absent size or check time stays
// empty instead of turning into a placeholder.
TEST_F(UpdatesCardTest, HighlightsSizeAndLastCheckedAppearOnlyWhenThere) {
  const QStringList six{"One", "Two", "Three", "Four", "Five", "Six"};
  UpdateCardContent content =
      UpdateCardContent::of({Phase::updateAvailable, release(std::nullopt, "27.1", "v27.1", six, "14.2 MB")}, {}, {});
  EXPECT_EQ(content.highlights, (QStringList{"One", "Two", "Three", "Four"}));
  EXPECT_EQ(content.size, QStringLiteral("14.2 MB"));
  content = UpdateCardContent::of({Phase::updateAvailable, release(std::nullopt, "27.1")}, {}, {});
  EXPECT_TRUE(content.highlights.isEmpty());
  EXPECT_EQ(content.size, std::nullopt);

  updates.set(Phase::updateAvailable, release(std::nullopt, "27.1", "v27.1", six));
  QWidget* box = card().findChild<QWidget*>("updateAvailableBox");
  int shownNotes = 0;
  // Labels are matched by their text and counted only if visible, so other labels in the box and
  // hidden ones do not add to the four.
  for (QLabel* label : box->findChildren<QLabel*>())
    if (label->isVisibleTo(box) && six.contains(label->text())) ++shownNotes;
  EXPECT_EQ(shownNotes, 4);

  const QDateTime checked(QDate(2026, 3, 1), QTime(14, 5));
  // The C locale is passed in so that the time is written the same way on every machine.
  content = UpdateCardContent::of({Phase::upToDate, std::nullopt, "v26.9.20 (01)"}, checked, {}, QLocale::c());
  EXPECT_EQ(content.statusText, QStringLiteral("Corvane v26.9.20 (01) is up to date."));
  EXPECT_EQ(content.lastChecked, QStringLiteral("Last checked ") + QLocale::c().toString(QTime(14, 5), QLocale::ShortFormat));
  content = UpdateCardContent::of({Phase::upToDate, std::nullopt, "v26.9.20 (01)"}, std::nullopt, {});
  EXPECT_EQ(content.lastChecked, std::nullopt) << "no earlier check found releases";
}

// Walks one release through check, download, cancel and install. The updater's state moves with
// the clicks, so the card is checked after each of them.
TEST_F(UpdatesCardTest, DownloadCancelAndInstallGoThroughTheUpdater) {
  updates.set(Phase::updateAvailable, release(std::nullopt, QStringLiteral("27.1")));
  card().checkButton()->click();
  EXPECT_EQ(updates.calls, QStringList{"check"}) << "a manual check is never silent";
  updates.calls.clear();

  card().downloadButton()->click();
  // The release is named by its tag, v27.1, and not by its version, 27.1.
  EXPECT_EQ(updates.calls, QStringList{"startDownload(v27.1)"});
  EXPECT_EQ(shownView(), QStringLiteral("downloadBox"));
  EXPECT_FALSE(card().checkButton()->isEnabled());

  card().cancelButton()->click();
  // The list was not cleared after the download, so both calls are expected in order.
  EXPECT_EQ(updates.calls, (QStringList{"startDownload(v27.1)", "cancelDownload"}));
  EXPECT_EQ(shownView(), QStringLiteral("none")) << "a cancelled download leaves no state view";
  EXPECT_TRUE(card().checkButton()->isEnabled());

  updates.set(Phase::readyToInstall, release(std::nullopt, QStringLiteral("27.1")));
  card().installButton()->click();
  EXPECT_EQ(updates.calls.last(), QStringLiteral("applyUpdateAndRelaunch"));
}

// The refusal has to show while the release is merely on offer, not after a download that could
// not be used.
TEST_F(UpdatesCardTest, ABuildThatCannotInstallSaysSoBeforeAnythingIsDownloaded) {
  updates.refusal = QStringLiteral("This build has no update signing key, so updates cannot be verified.");
  updates.set(Phase::updateAvailable, release(std::nullopt, QStringLiteral("27.1")));
  QLabel* refusal = card().findChild<QLabel*>("updateRefusal");
  EXPECT_TRUE(refusal->isVisibleTo(&card()));
  EXPECT_EQ(refusal->text(), *updates.refusal);
  EXPECT_FALSE(card().downloadButton()->isEnabled());
  // Qt ignores click() on a disabled button, so nothing may reach the updater.
  card().downloadButton()->click();
  EXPECT_TRUE(updates.calls.isEmpty());
}

// Turning the switch off must leave the offered release on show and must not start or stop
// anything in the updater.
TEST_F(UpdatesCardTest, TheAutomaticCheckSwitchOnlyWritesTheSetting) {
  updates.set(Phase::updateAvailable, release(std::nullopt, QStringLiteral("27.1")));
  // The click only flips the setting, so the test needs it on to begin with.
  ASSERT_TRUE(store.automaticallyCheckForUpdates());
  card().automaticCheckToggle()->click();
  EXPECT_FALSE(store.automaticallyCheckForUpdates());
  EXPECT_EQ(shownView(), QStringLiteral("updateAvailableBox"));
  EXPECT_TRUE(updates.calls.isEmpty());
}

TEST_F(UpdatesCardTest, TheVersionLineNamesThisBuildsPlatform) {
  // Written before the phase is set, because the card picks the version up with that change.
  updates.displayVersion = QStringLiteral("v27.0 (04)");
  updates.set(Phase::idle);
  EXPECT_EQ(card().versionLabel()->text(), QStringLiteral("v27.0 (04)") + UpdatesCard::platformSuffix());
  EXPECT_TRUE(UpdatesCard::platformSuffix().startsWith(QStringLiteral(" • Linux ")));
  EXPECT_FALSE(card().versionLabel()->text().contains(QStringLiteral("Apple")));
}

// Draws six states in both themes. The offered release has five highlights; the last, "Not shown",
// lies past the limit of four.
TEST_F(UpdatesCardTest, EveryStateRendersWhole) {
  const Release offered = release(std::nullopt, QStringLiteral("27.1"), QStringLiteral("v27.1"),
                                  {"Smoother wheel acceleration on high-resolution mice", "Window snapping on KDE Plasma",
                                   "Faster start-up", "The tray menu follows the desktop's theme", "Not shown"},
                                  QStringLiteral("14.2 MB"));
  const struct {
    const char* name;
    UpdateStatus::State state;
    bool refused;
  } states[] = {
      {"uptodate", {Phase::upToDate, std::nullopt, QStringLiteral("v26.9.20 (01)")}, false},
      {"available", {Phase::updateAvailable, offered}, false},
      {"refused", {Phase::updateAvailable, offered}, true},
      {"downloading", {Phase::downloading, std::nullopt, {}, 0.42}, false},
      {"ready", {Phase::readyToInstall, offered}, false},
      {"error", {Phase::error, std::nullopt, QStringLiteral("Unable to reach update server. Please check your internet connection.")}, false},
  };
  updates.lastChecked = QDateTime(QDate(2026, 3, 1), QTime(14, 5));
  for (bool dark : {false, true}) {
    card();
    if (dark) card_->setPalette(test::darkPalette());
    for (const auto& s : states) {
      SCOPED_TRACE(s.name);
      // Assigned for every state, so the refusal of "refused" does not carry over into
      // "downloading". The type is spelled out because a QString and nullopt have no common type
      // of their own.
      updates.refusal = s.refused ? std::optional<QString>(QStringLiteral(
                                        "This build has no update signing key, so updates cannot be verified."))
                                  : std::nullopt;
      updates.set(s.state);
      card_->resize(640, 420);
      test::expectWholeAtWidth(card_.get(), 640, QStringLiteral("updates-card-%1-%2.png")
                                            .arg(QString::fromLatin1(s.name), dark ? QStringLiteral("dark")
                                                                                   : QStringLiteral("light")));
    }
    // The dark palette is set on the card itself, so each theme gets its own card.
    card_.reset();
  }
}

}  // namespace
}  // namespace corvane
