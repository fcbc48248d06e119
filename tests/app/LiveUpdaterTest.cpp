/*
 * Drives the updater through checking, downloading and installing, and compares the state it shows
 * after each step. The fixture's fake network holds a request until the test answers it, so states
 * in between, such as checking, can be seen. Most cases call makeLive() and then offerUpdate(),
 * which leaves a release on offer; the download and install steps start from there. Build details
 * and read-only folders are fixture fields that the refusal case changes while the updater exists.
 */
#include "app/LiveUpdater.h"

#include "diagnostics/UpdateManagerTest.h"

#include <QSignalSpy>

using namespace corvane;

namespace {

// The updater as the views see it, over a real update manager on a fake network.
class LiveUpdaterTest : public UpdateManagerFixture {
 protected:
  // make() has to come first, because the updater is built on the manager it sets up.
  void makeLive() {
    make();
    live_ = std::make_unique<LiveUpdater>(manager());
  }
  // A feed with one newer release that has notes, a size and an archive.
  QByteArray feed() const {
    return R"([{"gitTag":"v26.9.21.01","version":"26.9.21","title":"Autumn","zipFile":"Corvane.zip",
               "zipSize":"14.2 MB","isLatest":true,
               "highlights":[{"category":"new","text":"Faster"},"Smoother"]}])";
  }
  void offerUpdate() {
    live_->checkForUpdates(false);
    ASSERT_TRUE(http_.respond(ok(feed())));
    ASSERT_EQ(live_->state().phase, UpdateStatus::Phase::updateAvailable);
  }
  // As a member of the derived class it is destroyed before the base fixture that supplies its
  // manager.
  std::unique_ptr<LiveUpdater> live_;
};

TEST_F(LiveUpdaterTest, StatesCarryTheirPayloads) {
  makeLive();
  // The spy is attached before the first check so that it counts every change.
  QSignalSpy changed(live_.get(), &UpdateStatus::changed);
  EXPECT_EQ(live_->currentDisplayVersion(), QStringLiteral("v26.9.20 (01)"));
  EXPECT_EQ(live_->lastCheckedDate(), std::nullopt);

  live_->checkForUpdates(false);
  EXPECT_EQ(live_->state().phase, UpdateStatus::Phase::checking);
  ASSERT_TRUE(http_.respond(ok("[]")));
  EXPECT_EQ(live_->state().phase, UpdateStatus::Phase::upToDate);
  EXPECT_EQ(live_->state().text, QStringLiteral("v26.9.20 (01)"));
  EXPECT_EQ(live_->lastCheckedDate(), std::nullopt) << "an empty feed sets no date";

  // A failed check must replace the earlier "up to date" state with a message for the user.
  live_->checkForUpdates(false);
  ASSERT_TRUE(http_.respond(HttpResponse::withStatus(503, "")));
  EXPECT_EQ(live_->state().phase, UpdateStatus::Phase::error);
  EXPECT_EQ(live_->state().text, QStringLiteral("Update server returned status 503. Please check again later."));

  offerUpdate();
  const UpdateStatus::Release release = *live_->state().release;
  EXPECT_EQ(release.title, QStringLiteral("Autumn"));
  EXPECT_EQ(release.version, QStringLiteral("26.9.21"));
  EXPECT_EQ(release.gitTag, QStringLiteral("v26.9.21.01"));
  EXPECT_EQ(release.zipSize, QStringLiteral("14.2 MB"));
  EXPECT_EQ(release.highlights, (QStringList{"Faster", "Smoother"}));
  EXPECT_EQ(live_->lastCheckedDate(), platform_.clock().currentDate());
  // Three checks ran, each with a change to checking and one to its result, which makes at least
  // 6. Further signals are allowed.
  EXPECT_GE(changed.count(), 6);
}

TEST_F(LiveUpdaterTest, DownloadsTheOfferedRecordShowsProgressAndCancels) {
  makeLive();
  EXPECT_EQ(live_->installRefusal(), std::nullopt);
  offerUpdate();
  live_->startDownload(*live_->state().release);
  ASSERT_EQ(live_->state().phase, UpdateStatus::Phase::downloading);
  EXPECT_EQ(http_.pendingRequest().url, QUrl("https://api.example.test/assets/downloads/Corvane.zip"))
      << "the feed's archive name, which the views never hold";
  // 40 of 160 bytes is 0.25, which a double holds exactly, so a plain comparison works.
  http_.reportProgress(40, 160);
  EXPECT_EQ(live_->state().progress, 0.25);

  live_->cancelDownload();
  EXPECT_EQ(live_->state().phase, UpdateStatus::Phase::idle);
  EXPECT_EQ(manager().activeDownloadItem(), std::nullopt);

  // A release that is no longer on offer is not fetched.
  const size_t requests = http_.requests().size();
  // This release was not in the feed. The unchanged request count shows that nothing was sent for
  // it.
  live_->startDownload(UpdateStatus::Release{std::nullopt, QStringLiteral("27"), QStringLiteral("v27.0.01")});
  EXPECT_EQ(http_.requests().size(), requests);
  EXPECT_EQ(live_->state().phase, UpdateStatus::Phase::idle);
}

TEST_F(LiveUpdaterTest, DownloadThenInstallStartsTheHelper) {
  makeLive();
  offerUpdate();
  live_->startDownload(*live_->state().release);
  const QByteArray archive = update_test::writeArchive(update_test::installFolderEntries("new"));
  // The answers must come in this order: first the archive, then the signature over those same
  // bytes.
  ASSERT_TRUE(http_.respond(ok(archive)));
  ASSERT_TRUE(http_.respond(ok(key_.sign(archive))));
  platform_.advance(0.1);
  ASSERT_EQ(live_->state().phase, UpdateStatus::Phase::readyToInstall);
  EXPECT_EQ(live_->state().release->displayVersion(), QStringLiteral("26.9.21"));
  live_->applyUpdateAndRelaunch();
  EXPECT_EQ(quitRequests_, 1);
}

TEST_F(LiveUpdaterTest, ABuildWithoutASigningKeySaysSoBeforeDownloading) {
  build_.updatePublicKey.clear();
  makeLive();
  EXPECT_EQ(live_->installRefusal(),
            QStringLiteral("This build has no update signing key, so updates cannot be verified."));
  // The updater already exists when the key changes, so the refusal has to be worked out at each
  // call and not kept from construction.
  build_.updatePublicKey = QStringLiteral("bm90IGEga2V5");
  EXPECT_EQ(live_->installRefusal(),
            QStringLiteral("The update signing key of this build is not a valid Ed25519 public key."));
  // With a valid key back in place, the next refusal can come only from the read-only install
  // folder.
  build_.updatePublicKey = key_.publicKeyBase64();
  readOnly_ << installFolder_;
  ASSERT_TRUE(live_->installRefusal().has_value()) << "a package-managed install cannot replace itself";
  EXPECT_TRUE(live_->installRefusal()->startsWith("Corvane was installed by the system's package manager"));
}

}  // namespace
