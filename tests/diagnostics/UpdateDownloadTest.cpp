/*
 * Follows an update from download to relaunch: UpdateManager fetches an archive, then its
 * signature, verifies and stages the files, and finally starts a helper process and asks the
 * application to quit. The tests play the server through the fake HTTP client and advance
 * simulated time to let staging run. They check the state after each step and also what is left on
 * disk, since failed and cancelled downloads must clean up after themselves. Refusals are tested
 * both before the first request and just before installing.
 */
#include "UpdateManagerTest.h"
#include "platform/sim/SimSystemTools.h"

#include <QFile>
#include <QFileInfo>

using namespace corvane;

namespace {
// Adds the steps shared by these tests to the common fixture: answering the two requests of a
// download, staging a valid update and finding the processes that were started.
class UpdateDownloadTest : public UpdateManagerFixture {
 protected:
  // Answers the archive and then its signature, and lets the staging task run.
  void deliver(const QByteArray& archive, const QByteArray& signature) {
    // The signature is requested only after the archive has arrived, so the two answers have to
    // come in this order.
    ASSERT_TRUE(http_.respond(ok(archive)));
    // A null byte array stands for a server that has no signature file. It differs from an empty
    // but non-null one, which would be sent as a successful answer.
    ASSERT_TRUE(
        http_.respond(signature.isNull() ? HttpResponse::withStatus(404, "Not found") : ok(signature)));
    // Staging is a queued task, and the state remains at downloading until simulated time moves.
    platform_.advance(0.1);
  }
  QByteArray goodArchive() { return update_test::writeArchive(update_test::installFolderEntries("new")); }
  // Brings the manager to readyToInstall, the state that applying an update needs. The archive is
  // kept in a variable so that the signature covers exactly the bytes that are delivered. A failed
  // assertion ends just this helper and not the calling test.
  void downloadAndStage() {
    manager().startDownload(release());
    const QByteArray archive = goodArchive();
    deliver(archive, key_.sign(archive));
    ASSERT_EQ(manager().state().kind(), UpdateState::Kind::readyToInstall)
        << manager().state().describe().toStdString();
  }
  // Picks out the detached starts, so other tool calls the manager may make do not disturb the
  // counts.
  std::vector<SystemToolCall> detachedStarts() {
    std::vector<SystemToolCall> starts;
    for (const auto& call : platform_.simSystemTools().calls()) {
      if (call.kind == SystemToolCall::Kind::startDetached) starts.push_back(call);
    }
    return starts;
  }
};
}  // namespace

// None of these refusals may cost a request, which the check near the end confirms for all of them
// at once.
TEST_F(UpdateDownloadTest, RefusalsBeforeAnyRequest) {
  make();
  // A null file name and, further down, an empty one must lead to the same message.
  manager().startDownload(release("v26.9.21.01", QString()));
  EXPECT_EQ(manager().state(), UpdateState::error("Release asset filename is missing."));
  manager().startDownload(release("v26.9.21.01", ""));
  EXPECT_EQ(manager().state(), UpdateState::error("Release asset filename is missing."));

  defaults_.setString(UpdateManager::kDownloadBaseURLKey, "http://mirror.example.test/files/");
  manager().startDownload(release());
  EXPECT_EQ(manager().state(),
            UpdateState::error("Update download refused: the download address does not use HTTPS."));
  defaults_.remove(UpdateManager::kDownloadBaseURLKey);

  // The fixture treats folders in this list as not writable. An install folder that the user
  // cannot write to is taken as a sign that the system's package manager owns it, and the message
  // points there.
  readOnly_ << installFolder_;
  manager().startDownload(release());
  EXPECT_EQ(manager().state().kind(), UpdateState::Kind::error);
  EXPECT_TRUE(
      manager().state().message().startsWith("Corvane was installed by the system's package manager"));
  EXPECT_TRUE(manager().state().message().contains("Update it with the package manager instead."));
  EXPECT_TRUE(http_.requests().empty());
  EXPECT_EQ(manager().activeDownloadItem(), std::nullopt);
}

TEST_F(UpdateDownloadTest, NothingIsDownloadedThatCouldNeverBeInstalled) {
  struct Case {
    const char* name;
    QString key;
    QString tag;
    QString message;
  };
  const QString goodKey = key_.publicKeyBase64();
  const Case cases[] = {
      {"no key", "", "v26.9.21.01", "This build has no update signing key, so updates cannot be verified."},
      {"blank key", "  ", "v26.9.21.01", "This build has no update signing key, so updates cannot be verified."},
      {"bad key", "c2hvcnQ=", "v26.9.21.01",
       "The update signing key of this build is not a valid Ed25519 public key."},
      {"same version", goodKey, "v26.9.20.01",
       "Update refused: v26.9.20.01 is not newer than the running version v26.9.20.01."},
      {"older version", goodKey, "v26.9.19.05",
       "Update refused: v26.9.19.05 is not newer than the running version v26.9.20.01."},
  };
  for (const Case& c : cases) {
    // The key has to be in the build settings before make() creates the manager for this row.
    build_.updatePublicKey = c.key;
    make();
    manager().startDownload(release(c.tag));
    EXPECT_EQ(manager().state(), UpdateState::error(c.message)) << c.name;
    EXPECT_TRUE(http_.requests().empty()) << c.name;
    EXPECT_EQ(manager().activeDownloadItem(), std::nullopt) << c.name;
  }
  // Checked once after the loop: a refused download must not even leave an empty file or folder
  // behind.
  EXPECT_TRUE(QDir(stagingRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(UpdateDownloadTest, TheArchiveIsStreamedIntoAPrivateFileThatIsRemovedAfterStaging) {
  make();
  manager().startDownload(release());
  ASSERT_EQ(http_.pendingCount(), 1);
  // A copy, because the pending request is gone once deliver() has answered it.
  const HttpRequest request = http_.pendingRequest();
  // The limit travels with the request, so an oversized answer can be stopped while it is still
  // arriving.
  EXPECT_EQ(request.maxResponseBytes, UpdateManager::kMaxArchiveBytes);
  // The body must go to a file as it arrives. The cast gives a null pointer for any other kind of
  // device, such as a memory buffer.
  auto* file = qobject_cast<QFile*>(request.bodySink.get());
  ASSERT_NE(file, nullptr) << "the archive must not be held in memory";
  const QString path = file->fileName();
  EXPECT_TRUE(path.startsWith(stagingRoot() + "/CorvaneUpdate-"));
  // Masks out the bits of the owner and expects none of the rest: neither the group nor other
  // users may read or change the archive before it is verified.
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());

  const QByteArray archive = goodArchive();
  deliver(archive, key_.sign(archive));
  ASSERT_EQ(manager().state().kind(), UpdateState::Kind::readyToInstall)
      << manager().state().describe().toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));

  // A cancelled download leaves no file behind either.
  manager().startDownload(release());
  const QString second = qobject_cast<QFile*>(http_.pendingRequest().bodySink.get())->fileName();
  EXPECT_TRUE(QFileInfo::exists(second));
  manager().cancelDownload();
  EXPECT_FALSE(QFileInfo::exists(second));
}

// Walks through a successful download one answer at a time, which deliver() would hide, to see the
// state in between.
TEST_F(UpdateDownloadTest, ProgressThenVerifiedStaging) {
  make();
  // Has no slash at the end on purpose. The file name must still be added as a further path part,
  // giving files/Corvane.zip, and must not replace "files".
  defaults_.setString(UpdateManager::kDownloadBaseURLKey, "https://mirror.example.test/files");
  manager().startDownload(release());
  EXPECT_EQ(manager().state(), UpdateState::downloading(0));
  EXPECT_EQ(manager().activeDownloadItem(), release());
  ASSERT_EQ(http_.pendingCount(), 1);
  EXPECT_EQ(http_.pendingRequest().url, QUrl("https://mirror.example.test/files/Corvane.zip"));
  EXPECT_EQ(console_.last(),
            "[Corvane] Downloading update from https://mirror.example.test/files/Corvane.zip...");

  // A total of -1 means that the size is unknown. The progress stays at 0 then, since 10 / -1
  // would make it negative; with a known total, 25 of 100 gives 0.25.
  http_.reportProgress(10, -1);
  EXPECT_EQ(manager().downloadProgress(), 0.0);
  http_.reportProgress(25, 100);
  EXPECT_EQ(manager().state(), UpdateState::downloading(0.25));
  EXPECT_EQ(manager().downloadProgress(), 0.25);

  const QByteArray archive = goodArchive();
  ASSERT_TRUE(http_.respond(ok(archive)));
  ASSERT_EQ(http_.pendingCount(), 1);
  // The signature is expected next to the archive, under the same name with ".sig" added.
  EXPECT_EQ(http_.pendingRequest().url, QUrl("https://mirror.example.test/files/Corvane.zip.sig"));
  ASSERT_TRUE(http_.respond(ok(key_.sign(archive))));
  // Staging runs on its queue; the state stays at downloading until it reports.
  EXPECT_EQ(manager().state().kind(), UpdateState::Kind::downloading);
  platform_.advance(0.1);
  ASSERT_EQ(manager().state().kind(), UpdateState::Kind::readyToInstall)
      << manager().state().describe().toStdString();
  const QString staged = manager().state().stagedAppPath();
  EXPECT_EQ(manager().state().item(), release());
  EXPECT_EQ(update_test::readFile(staged + "/corvane"), update_test::markerProgram("new"));
  EXPECT_TRUE(QFileInfo(staged).absolutePath().startsWith(stagingRoot() + "/CorvaneUpdate-"));
  EXPECT_EQ(console_.last(), "[Corvane] Update staged successfully at " + staged);

  // The next download replaces the staged copy.
  manager().startDownload(release());
  const QByteArray again = goodArchive();
  deliver(again, key_.sign(again));
  EXPECT_FALSE(QFileInfo::exists(staged));
  // One folder means that the copy staged first was removed and not merely left unused.
  EXPECT_EQ(QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(UpdateDownloadTest, FailuresEndInTheirMessages) {
  const QByteArray archive = update_test::writeArchive(update_test::installFolderEntries());
  // The entry name tries to climb out of the staging folder. Its signature is valid, so this row
  // shows that entry names are checked even in a correctly signed archive.
  const QByteArray unsafe =
      update_test::writeArchive({{"../evil", update_test::Entry::Type::file, "x", 0644, {}}});
  struct Case {
    const char* name;
    HttpResponse archiveResponse;
    // Left empty when the archive itself fails. No request for a signature may follow then, which
    // the check for zero pending requests in the loop confirms.
    std::optional<HttpResponse> signatureResponse;
    QString message;
  };
  const Case cases[] = {
      {"offline", HttpResponse::notHttp(HttpResponse::Failure::transport, "Connection refused"), std::nullopt,
       "Download failed: Connection refused"},
      {"404 page", HttpResponse::withStatus(404, "<html>Not found</html>"), std::nullopt,
       "Download failed: the server answered with status 404."},
      {"no signature", ok(archive), HttpResponse::withStatus(404, "Not found"),
       "Update archive signature is missing."},
      {"signature unreachable", ok(archive),
       HttpResponse::notHttp(HttpResponse::Failure::timedOut, "timed out"), "Download failed: timed out"},
      {"bad signature", ok(archive), ok(update_test::KeyPair::generate().sign(archive)),
       "Update archive signature is invalid."},
      {"unsafe entry", ok(unsafe), ok(key_.sign(unsafe)),
       "Update archive contains an unsafe entry (../evil)."},
  };
  // The row "bad signature" signs the right bytes with a newly generated key, so the signature is
  // well formed but does not belong to the key of this build.
  for (const Case& c : cases) {
    make();
    manager().startDownload(release());
    ASSERT_TRUE(http_.respond(c.archiveResponse)) << c.name;
    if (c.signatureResponse) {
      ASSERT_TRUE(http_.respond(*c.signatureResponse)) << c.name;
    }
    EXPECT_EQ(http_.pendingCount(), 0) << c.name;
    platform_.advance(0.1);
    EXPECT_EQ(manager().state(), UpdateState::error(c.message)) << c.name;
    // The item is kept after a failure, unlike after a cancel or an early refusal, so it is still
    // known which release failed.
    EXPECT_EQ(manager().activeDownloadItem(), release()) << c.name;
  }
  EXPECT_TRUE(QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  // Looks at the exact place where the unsafe entry would have landed, outside the staging folder.
  EXPECT_FALSE(QFileInfo::exists(QDir(stagingRoot()).filePath("../evil")));
}

// Cancelling takes effect at once, and what the server still sends must change nothing.
TEST_F(UpdateDownloadTest, CancelIgnoresEverythingThatStillArrives) {
  make();
  manager().startDownload(release());
  http_.reportProgress(50, 100);
  manager().cancelDownload();
  EXPECT_EQ(manager().state(), UpdateState::idle());
  EXPECT_EQ(manager().downloadProgress(), 0.0);
  EXPECT_EQ(manager().activeDownloadItem(), std::nullopt);

  // Late progress and a late archive. Neither may move the progress away from 0, trigger the
  // signature request or start staging, even after another second has passed.
  http_.reportProgress(90, 100);
  const QByteArray archive = goodArchive();
  http_.respond(ok(archive));
  EXPECT_EQ(http_.pendingCount(), 0);
  platform_.advance(1);
  EXPECT_EQ(manager().state(), UpdateState::idle());
  EXPECT_EQ(manager().downloadProgress(), 0.0);
  EXPECT_TRUE(QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(UpdateDownloadTest, ApplyStartsTheHelperWithAnArgumentVectorAndQuits) {
  make();
  // Nothing is staged yet, so the call must neither start a helper nor ask the application to
  // quit.
  manager().applyUpdateAndRelaunch();
  EXPECT_TRUE(detachedStarts().empty());
  EXPECT_EQ(quitRequests_, 0);

  downloadAndStage();
  const QString staged = manager().state().stagedAppPath();
  manager().applyUpdateAndRelaunch();
  const auto starts = detachedStarts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, installFolder_ + "/corvane");
  // The helper gets the process id, the staged copy, the resolved install folder and the program
  // to start, in that order. They are separate arguments and not one command line, so spaces in a
  // path need no quoting.
  EXPECT_EQ(
      starts[0].arguments,
      QStringList({"--install-update", QString::number(platform_.workspace().currentProcessId()), staged,
                   QFileInfo(installFolder_).canonicalFilePath(), installFolder_ + "/corvane"}));
  EXPECT_EQ(console_.last(), "[Corvane] Relaunch helper started. Terminating current instance...");
  // The request to quit comes once, and only after the helper has started; the next test shows
  // that it is left out when the start fails.
  EXPECT_EQ(quitRequests_, 1);
}

// If the helper cannot be started or the folder cannot be replaced, the application must keep
// running, because nothing would bring it back.
TEST_F(UpdateDownloadTest, ApplyRefusalsKeepTheApplicationRunning) {
  make();
  downloadAndStage();
  platform_.simSystemTools().setSucceeds(false);
  manager().applyUpdateAndRelaunch();
  EXPECT_EQ(manager().state(),
            UpdateState::error("Failed to launch update helper: the helper process could not be started."));
  EXPECT_EQ(quitRequests_, 0);

  platform_.simSystemTools().setSucceeds(true);
  // The failed start has left the manager in an error state, so the update must be staged again
  // before the second refusal can be reached.
  downloadAndStage();
  // The folder becomes read-only after staging, so the check at the start of the download has
  // already passed. Applying has to check again, and it does so on the resolved path.
  readOnly_ << QFileInfo(installFolder_).canonicalFilePath();
  manager().applyUpdateAndRelaunch();
  EXPECT_TRUE(
      manager().state().message().startsWith("Corvane was installed by the system's package manager"));
  EXPECT_EQ(quitRequests_, 0);
}

TEST_F(UpdateDownloadTest, ABuildTreeInstallsIntoTheUserFolder) {
  // Has to be set before make(), so that the manager sees this folder as the one it runs from. The
  // update then goes to the default folder of the user and leaves the build folder alone.
  installFolder_ = QDir(temp_.path()).filePath("build");
  QDir().mkpath(installFolder_);
  make();
  EXPECT_EQ(manager().installDestination(), QDir(temp_.path()).filePath("default/Corvane"));
}
