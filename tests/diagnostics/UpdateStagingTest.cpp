/*
 * Builds archives in memory, passes them to staging and compares the exact error text or inspects
 * the unpacked folder. The stage() helper signs whatever it is given with the fixture's key, so a
 * refusal there comes from the content; the signature test supplies its own signatures and keys
 * instead. Tests of refused archives also require that no staging folder is left under the shared
 * root. The last two tests ask UpdateArchive directly about links, once with real links on disk
 * and once with nothing but their text.
 */
#include "QtPrinters.h"
#include "UpdateTestSupport.h"
#include "diagnostics/UpdateArchive.h"
#include "diagnostics/UpdateSignature.h"
#include "diagnostics/UpdateStaging.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvane;
using update_test::Entry;
using Type = update_test::Entry::Type;

namespace {
// The install folder with `extra` entries added.
std::vector<Entry> with(std::vector<Entry> extra) {
  // The extra entries go after the regular ones and keep their order. Cases that write through a
  // link rely on this, since the link has to be unpacked before the entry that uses it.
  auto entries = update_test::installFolderEntries();
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

class UpdateStagingTest : public ::testing::Test {
 protected:
  UpdateStaging::Outcome stage(const QByteArray& archive) {
    return UpdateStaging::stage(archive, key_.sign(archive), key_.publicKeyBase64(), root_.path());
  }
  // Looks for the name prefix that staging gives its folders. An empty list after a refusal means
  // that the attempt either made no folder or removed it again.
  QStringList stagingFolders() const {
    return QDir(root_.path()).entryList({QStringLiteral("CorvaneUpdate-*")}, QDir::Dirs | QDir::Hidden);
  }

  update_test::KeyPair key_ = update_test::KeyPair::generate();
  QTemporaryDir root_;
};
}  // namespace

TEST_F(UpdateStagingTest, SignedArchiveIsUnpackedIntoAPrivateFolder) {
  for (auto format : {update_test::Format::zip, update_test::Format::tar}) {
    const QByteArray archive = update_test::writeArchive(update_test::installFolderEntries(), format);
    const UpdateStaging::Outcome outcome = stage(archive);
    ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
    EXPECT_EQ(QFileInfo(outcome.stagedAppPath).fileName(), "Corvane");
    EXPECT_EQ(QFileInfo(outcome.stagedAppPath).absolutePath(), outcome.stagingFolder);
    EXPECT_TRUE(QFileInfo(outcome.stagingFolder).fileName().startsWith("CorvaneUpdate-"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(outcome.stagingFolder).constData(), &st), 0);
    // The mask 07777 also covers the setuid, setgid and sticky bits, so the comparison demands
    // exactly rwx for the owner and nothing else.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(QFileInfo(outcome.stagedAppPath + "/corvane").isExecutable());
    ASSERT_EQ(::stat(QFile::encodeName(outcome.stagedAppPath + "/lib").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "folders keep at most rwxr-xr-x and stay writable";
    // Qt returns the target of a relative link as an absolute path. The expected value therefore
    // places the versioned library in the same staged lib folder.
    EXPECT_EQ(QFileInfo(outcome.stagedAppPath + "/lib/libcorvane.so").symLinkTarget(),
              outcome.stagedAppPath + "/lib/libcorvane.so.1");
    // A successful staging leaves its folder in place, so the loop removes it before the next
    // format is tried.
    QDir(outcome.stagingFolder).removeRecursively();
  }
  // Each staging gets a folder of its own.
  const QByteArray archive = update_test::writeArchive(update_test::installFolderEntries());
  // If both attempts failed, their two empty paths would be equal, so this check also fails when
  // staging itself breaks.
  EXPECT_NE(stage(archive).stagingFolder, stage(archive).stagingFolder);
}

TEST_F(UpdateStagingTest, SignatureIsCheckedBeforeAnythingIsUnpacked) {
  const QByteArray archive = update_test::writeArchive(update_test::installFolderEntries());
  const QString key = key_.publicKeyBase64();
  const QByteArray signature = key_.sign(archive);
  QByteArray tampered = archive;
  // Flips the lowest bit of the middle byte. The length stays the same, and a single changed bit
  // must be enough to make the signature invalid.
  tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
  const auto other = update_test::KeyPair::generate();
  struct Case {
    QByteArray archive, signature;
    QString key;
    QString message;
  };
  // A signature of nothing but whitespace counts as missing, not as invalid. An Ed25519 signature
  // has 64 bytes, so left(63) is exactly one byte short. Problems with the build's own key have
  // messages of their own, which keeps them apart from a bad download.
  const Case cases[] = {
      {archive, {}, key, "Update archive signature is missing."},
      {archive, "   \n", key, "Update archive signature is missing."},
      {archive, other.sign(archive), key, "Update archive signature is invalid."},
      {tampered, signature, key, "Update archive signature is invalid."},
      {archive, signature.left(63), key, "Update archive signature is invalid."},
      {archive, "not base64 at all!", key, "Update archive signature is invalid."},
      {archive, signature, other.publicKeyBase64(), "Update archive signature is invalid."},
      {archive, signature, "", "This build has no update signing key, so updates cannot be verified."},
      {archive, signature,
       "c2hvcnQ=", "The update signing key of this build is not a valid Ed25519 public key."},
  };
  for (const Case& c : cases) {
    const auto outcome = UpdateStaging::stage(c.archive, c.signature, c.key, root_.path());
    EXPECT_EQ(outcome.error, c.message);
  }
  // All cases share one root, so a single look at the end covers every refusal above.
  EXPECT_TRUE(stagingFolders().isEmpty());
  // The base64 form of a good signature is accepted too.
  const auto outcome = UpdateStaging::stage(archive, signature.toBase64() + "\n", key, root_.path());
  EXPECT_TRUE(outcome.ok()) << outcome.error.toStdString();
}

TEST_F(UpdateStagingTest, UnsafeOrMisshapenArchivesAreRefusedAndLeaveNothing) {
  // This is where an escaping entry would land. From the staging folder, Corvane/../../escaped
  // goes into Corvane, back to the staging folder and up to the root, which gives root/escaped.
  // The entry ../escaped ends at the same place.
  const QString outside = QDir(root_.path()).filePath("escaped");
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    update_test::Format format;
    QString message;
  };
  // The expected messages also fix the order of the checks: program, then manifest, then
  // application library. The manifest cases contain no library, yet they must report the manifest.
  // In "through a link" the link to lib is acceptable by itself, and the error names the entry
  // written through it. The hard link is refused although its target lies inside the folder. A
  // program without the execute bit is reported just like an absent one, and the identifier is
  // compared with case.
  const Case cases[] = {
      {"climbs out", with({{"Corvane/../../escaped", Type::file, "x", 0644, {}}}), update_test::Format::zip,
       "Update archive contains an unsafe entry (Corvane/../../escaped)."},
      {"climbs out (tar)", with({{"../escaped", Type::file, "x", 0644, {}}}), update_test::Format::tar,
       "Update archive contains an unsafe entry (../escaped)."},
      {"absolute", with({{outside, Type::file, "x", 0644, {}}}), update_test::Format::tar,
       QString("Update archive contains an unsafe entry (%1).").arg(outside)},
      {"link out", with({{"Corvane/out", Type::symlink, {}, 0777, "../../escaped"}}),
       update_test::Format::zip, "Update archive contains an unsafe entry (Corvane/out)."},
      {"absolute link", with({{"Corvane/out", Type::symlink, {}, 0777, outside}}), update_test::Format::tar,
       "Update archive contains an unsafe entry (Corvane/out)."},
      {"through a link",
       with({{"Corvane/up", Type::symlink, {}, 0777, "lib"}, {"Corvane/up/x", Type::file, "x", 0644, {}}}),
       update_test::Format::tar, "Update archive contains an unsafe entry (Corvane/up/x)."},
      {"hard link", with({{"Corvane/hard", Type::hardlink, {}, 0644, "Corvane/manifest.json"}}),
       update_test::Format::tar, "Update archive contains an unsafe entry (Corvane/hard)."},
      {"nested folder",
       {{"release/Corvane/corvane", Type::file, "x", 0755, {}},
        {"release/Corvane/manifest.json", Type::file, update_test::manifest(), 0644, {}}},
       update_test::Format::zip,
       "Extracted update archive does not contain the Corvane folder."},
      {"no program",
       {{"Corvane/manifest.json", Type::file, update_test::manifest(), 0644, {}}},
       update_test::Format::zip,
       "Update bundle executable is missing."},
      {"program not executable",
       {{"Corvane/corvane", Type::file, "x", 0644, {}},
        {"Corvane/manifest.json", Type::file, update_test::manifest(), 0644, {}}},
       update_test::Format::zip,
       "Update bundle executable is missing."},
      {"no manifest",
       {{"Corvane/corvane", Type::file, "x", 0755, {}}},
       update_test::Format::zip,
       "Update bundle identifier mismatch (missing)."},
      {"identifier in other case",
       {{"Corvane/corvane", Type::file, "x", 0755, {}},
        {"Corvane/manifest.json", Type::file, update_test::manifest("com.corvane.corvane"), 0644, {}}},
       update_test::Format::zip,
       "Update bundle identifier mismatch (com.corvane.corvane)."},
      {"no application library",
       {{"Corvane/corvane", Type::file, "x", 0755, {}},
        {"Corvane/manifest.json", Type::file, update_test::manifest(), 0644, {}}},
       update_test::Format::zip,
       "Update bundle application library is missing."},
      {"application library a link",
       {{"Corvane/corvane", Type::file, "x", 0755, {}},
        {"Corvane/manifest.json", Type::file, update_test::manifest(), 0644, {}},
        {"Corvane/corvane-application.so", Type::symlink, {}, 0777, "manifest.json"}},
       update_test::Format::tar,
       "Update bundle application library is missing."},
      {"identifier not text",
       {{"Corvane/corvane", Type::file, "x", 0755, {}},
        {"Corvane/manifest.json", Type::file, "{\"identifier\": 7}", 0644, {}}},
       update_test::Format::zip,
       "Update bundle identifier mismatch (missing)."},
  };
  for (const Case& c : cases) {
    const auto outcome = stage(update_test::writeArchive(c.entries, c.format));
    EXPECT_EQ(outcome.error, c.message) << c.name;
    EXPECT_FALSE(QFileInfo::exists(outside)) << c.name;
    // Looks one level higher as well, where ../escaped would land if it were resolved from the
    // root instead of from the staging folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(root_.path()).filePath("../escaped"))) << c.name;
  }
  // A signed body that is no archive at all (an error page).
  EXPECT_EQ(stage("<html>Not found</html>").error, "Failed to extract update package.");
  EXPECT_TRUE(stagingFolders().isEmpty());
}

TEST_F(UpdateStagingTest, BombsLinkChainsLinkedManifestsAndOlderReleasesAreRefused) {
  const QString outside = QDir(root_.path()).filePath("outside.json");
  {
    // A complete manifest is placed beside the staging folders, so a link that reached it would
    // find an acceptable identifier. The block closes the file, which puts its content on disk
    // before any archive is staged.
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(update_test::manifest());
  }
  // Small limits let ordinary little archives cross them: the regular install folder has more than
  // 3 entries, and a file of 5000 bytes is over 4096.
  UpdateStaging::Options fewEntries;
  fewEntries.limits.maxEntries = 3;
  UpdateStaging::Options fewBytes;
  fewBytes.limits.maxUnpackedBytes = 4096;
  UpdateStaging::Options newerRunning;
  newerRunning.runningVersion = "26.9.22";
  const QString tooLarge = "Update archive unpacks to more than an update can hold.";
  struct Case {
    const char* name;
    std::vector<Entry> entries;
    UpdateStaging::Options options;
    QString message;
  };
  // In the link chain, up points to "..", which is the staging folder. Read as text, "up/.."
  // returns to Corvane, but on disk it leads from the staging folder to the root outside it. The
  // chained manifest would reach outside.json in the same way. A manifest that links to a proper
  // file inside the folder is still refused, with the same message as a missing one.
  const Case cases[] = {
      {"too many entries", update_test::installFolderEntries(), fewEntries, tooLarge},
      {"too many bytes", with({{"Corvane/big", Type::file, QByteArray(5000, 'b'), 0644, {}}}), fewBytes,
       tooLarge},
      // Each link's text stays inside, but the second one climbs out through the first.
      {"link through a link",
       with({{"Corvane/up", Type::symlink, {}, 0777, ".."}, {"Corvane/x", Type::symlink, {}, 0777, "up/.."}}),
       {}, "Update archive contains an unsafe entry (Corvane/x)."},
      {"manifest through a link chain",
       {{"Corvane/corvane", Type::file, "x", 0755, {}},
        {"Corvane/up", Type::symlink, {}, 0777, ".."},
        {"Corvane/manifest.json", Type::symlink, {}, 0777, "up/../outside.json"}},
       {}, "Update archive contains an unsafe entry (Corvane/manifest.json)."},
      {"manifest is a link inside",
       {{"Corvane/corvane", Type::file, "x", 0755, {}},
        {"Corvane/real.json", Type::file, update_test::manifest(), 0644, {}},
        {"Corvane/manifest.json", Type::symlink, {}, 0777, "real.json"}},
       {}, "Update bundle identifier mismatch (missing)."},
      {"older than the running version", update_test::installFolderEntries(), newerRunning,
       "Update bundle version 26.9.21 is older than the running version 26.9.22."},
  };
  for (const Case& c : cases) {
    // Tar is used for all of these cases, and each archive is signed, so the signature check
    // passes and the listed limit, link or version decides.
    const QByteArray archive = update_test::writeArchive(c.entries, update_test::Format::tar);
    const auto outcome = UpdateStaging::stage(archive, key_.sign(archive), key_.publicKeyBase64(), root_.path(),
                                              c.options);
    EXPECT_EQ(outcome.error, c.message) << c.name;
  }
  EXPECT_TRUE(stagingFolders().isEmpty());

  // The same release as the running one, or a newer one, is accepted.
  for (const char* running : {"26.9.21", "26.9.20"}) {
    UpdateStaging::Options options;
    options.runningVersion = running;
    const QByteArray archive = update_test::writeArchive(update_test::installFolderEntries());
    const auto outcome =
        UpdateStaging::stage(archive, key_.sign(archive), key_.publicKeyBase64(), root_.path(), options);
    EXPECT_TRUE(outcome.ok()) << running << ": " << outcome.error.toStdString();
  }
}

TEST_F(UpdateStagingTest, ArchivesLargerThanAReleaseSparseFilesAndUnversionedBundlesAreRefused) {
  const QString tooLarge = "Update archive unpacks to more than an update can hold.";
  // Replaces only the data of the manifest entry. Everything else stays a complete install, so the
  // version is the one thing left to object to.
  const auto installWithManifest = [](const QByteArray& manifest) {
    auto entries = update_test::installFolderEntries();
    for (Entry& e : entries)
      if (e.path == "Corvane/manifest.json") e.data = manifest;
    return entries;
  };
  struct Case {
    const char* name;
    QByteArray archive;
    QString message;
  };
  // The first size is 2^31 - 1, or 2,147,483,647 bytes, announced by a header alone. The sparse
  // file of 1 MiB is within the size limit and still refused, so being sparse is the reason; at 8
  // GiB the message is the same, not the one about size. Repeating one folder entry adds no file
  // data, so only the number of entries can exceed its limit. A version must be JSON text with
  // numbers in it: the number 27 and the word "next" are treated like no version at all.
  const Case cases[] = {
      // A few hundred bytes announcing just under 2 GiB: refused before anything is written.
      {"a bomb just under 2 GiB", update_test::tarHeaderOnly("Corvane/corvane", (qint64(2) << 30) - 1), tooLarge},
      {"a sparse file within the cap",
       update_test::writeArchive(with({{"Corvane/holes", Type::file, "end", 0644, {}, 1 << 20}}),
                                 update_test::Format::tar),
       "Update archive contains an unsafe entry (Corvane/holes)."},
      {"a sparse file of 8 GiB",
       update_test::writeArchive(with({{"Corvane/holes", Type::file, "end", 0644, {}, qint64(8) << 30}}),
                                 update_test::Format::tar),
       "Update archive contains an unsafe entry (Corvane/holes)."},
      {"more entries than a release holds",
       update_test::writeArchive(with(std::vector<Entry>(UpdateArchive::Limits::kDefaultMaxEntries,
                                                         Entry{"Corvane/lib/", Type::folder, {}, 0755, {}})),
                                 update_test::Format::tar),
       tooLarge},
      {"no version", update_test::writeArchive(installWithManifest(R"({"identifier": "com.corvane.Corvane"})")),
       "Update bundle does not state its version."},
      {"a numeric version",
       update_test::writeArchive(installWithManifest(R"({"identifier": "com.corvane.Corvane", "version": 27})")),
       "Update bundle does not state its version."},
      {"a version without numbers",
       update_test::writeArchive(installWithManifest(R"({"identifier": "com.corvane.Corvane", "version": "next"})")),
       "Update bundle does not state its version."},
  };
  for (const Case& c : cases) {
    const auto outcome = stage(c.archive);
    EXPECT_EQ(outcome.error, c.message) << c.name;
  }
  EXPECT_TRUE(stagingFolders().isEmpty());

  // Exactly at a limit is accepted, one byte more is not.
  const auto stageWithin = [&](qint64 cap, int fileBytes) {
    UpdateStaging::Options options;
    options.limits.maxUnpackedBytes = cap;
    update_test::Entry data;
    data.path = "Corvane/data";
    data.data = QByteArray(fileBytes, 'd');
    const QByteArray archive = update_test::writeArchive(with({data}));
    return UpdateStaging::stage(archive, key_.sign(archive), key_.publicKeyBase64(), root_.path(), options);
  };
  // Sums the file data of the regular install. With 1000 bytes added, the total is exactly the cap
  // of rest + 1000 and passes; with 1001 it is one byte over. Only entry data counts, not the
  // archive's own headers.
  qint64 rest = 0;
  for (const Entry& e : update_test::installFolderEntries()) rest += e.data.size();
  const auto at = stageWithin(rest + 1000, 1000);
  EXPECT_TRUE(at.ok()) << at.error.toStdString();
  EXPECT_EQ(stageWithin(rest + 1000, 1001).error, tooLarge);
}

TEST(UpdateArchiveTest, LinksAreFollowedOnDiskAsTheSystemWould) {
  QTemporaryDir dir;
  // The canonical path removes links in the temporary path itself, which would otherwise make
  // resolved targets look as if they were outside. The extra stage level gives the links a parent
  // folder to escape into.
  const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/stage";
  QDir().mkpath(root + "/Corvane/lib");
  // An ASSERT inside a lambda leaves only the lambda, so after a failed link the test goes on and
  // the table below reports further mismatches.
  const auto link = [&](const QString& at, const QString& target) {
    ASSERT_TRUE(QFile::link(target, root + "/" + at)) << at.toStdString();
  };
  link("Corvane/up", "..");
  link("Corvane/out", "up/..");
  link("Corvane/lib/a.so", "a.so.1");
  link("Corvane/dangling", "up/../nowhere");
  link("Corvane/self", "self");
  link("Corvane/abs", root + "/Corvane/lib");
  struct Case {
    const char* link;
    bool inside;
  };
  // Here up resolves to stage itself, and the root counts as inside. Next, out resolves to up/..,
  // the parent of stage, and is outside. A dangling link is judged by where it would lead, which
  // is also outside. A link to itself never resolves and is refused. An absolute target is
  // accepted here when it ends inside, unlike in the text check of the next test.
  const Case cases[] = {{"Corvane/up", true},        {"Corvane/out", false}, {"Corvane/lib/a.so", true},
                        {"Corvane/dangling", false}, {"Corvane/self", false}, {"Corvane/abs", true}};
  for (const Case& c : cases)
    EXPECT_EQ(UpdateArchive::linkStaysInside(root + "/" + c.link, root), c.inside) << c.link;
}

// Works on the link's text alone, with nothing created on disk. It therefore cannot notice a path
// that passes through another link, which is what the check on disk covers.
TEST(UpdateArchiveTest, LinksMustStayInsideTheFolder) {
  struct Case {
    const char* entry;
    const char* target;
    bool contained;
  };
  // Targets are followed from the folder that holds the entry. For Corvane/a, "./b/../../c" goes
  // into b, back to Corvane, up to the top and down to c, so it stays inside. "../../c" climbs one
  // level above the top. From Corvane/lib, two steps up reach the top and are allowed, while the
  // third leaves it. The entry "a" already lies at the top, so a single ".." is too much. Absolute
  // and empty targets are refused outright.
  const Case cases[] = {
      {"Corvane/lib/a.so", "a.so.1", true},
      {"Corvane/lib/a.so", "../corvane", true},
      {"Corvane/lib/a.so", "../../Corvane", true},
      {"Corvane/lib/a.so", "../../..", false},
      {"Corvane/a", "./b/../../c", true},
      {"Corvane/a", "../../c", false},
      {"Corvane/a", "/usr/lib/x", false},
      {"Corvane/a", "", false},
      {"a", "..", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateArchive::isContainedLink(c.entry, c.target), c.contained)
        << c.entry << " -> " << c.target;
  }
}
