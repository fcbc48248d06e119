/*
 * Runs SafeFile against real folders: a test puts a known file in place, makes a write fail or
 * plants leftovers beside it, then reads back both the contents and the folder listing.
 * SafeFile::write answers std::nullopt on success and a message on failure, so the tests check the
 * answer as well as what is on disk. The fault hook is static state shared by the whole process,
 * so whoever sets it has to clear it again.
 */
#include "platform/SafeFile.h"

#include "support/FullDiskFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;
using corvane::test::FullDiskFolder;

namespace {

// A file that can't be opened reads as empty, so a lost file still fails a comparison with
// non-empty contents.
QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Writes without SafeFile, so the setup neither depends on the code under test nor triggers its
// fault hook.
void writePlain(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Hidden and system entries are listed too, so a leftover with a leading dot would show. Sorting
// by name lets the result be compared with a fixed list.
QStringList folderEntries(const QString& path) {
  return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Clears the hook in a destructor, so that it goes even when a test returns early.
struct FaultReset {
  ~FaultReset() { SafeFile::setFaultHookForTesting({}); }
};

}  // namespace

TEST(SafeFileTest, AFullDiskLeavesTheOldFileByteForByteAndNoTemporary) {
  // Held in the write buffer until the commit (where QSaveFile alone reports success after the
  // flush failed), and written straight through.
  for (const int size : {12000, 40000}) {
    SCOPED_TRACE(size);
    FullDiskFolder disk;
    const QString path = disk.filePath("defaults.json");
    const QByteArray old(3000, 'o');
    ASSERT_EQ(SafeFile::write(path, old), std::nullopt);
    disk.fill();

    const auto failure = SafeFile::write(path, QByteArray(size, 'n'));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_EQ(readFile(path), old);
    // With `.filler` taken out, a leftover temporary would appear here as a second entry.
    QStringList entries = folderEntries(disk.path());
    entries.removeAll(".filler");
    EXPECT_EQ(entries, QStringList{"defaults.json"});

    // With room again the same write succeeds, so the failed one left nothing that blocks the
    // next.
    disk.empty();
    EXPECT_EQ(SafeFile::write(path, QByteArray(size, 'n')), std::nullopt);
    EXPECT_EQ(readFile(path), QByteArray(size, 'n'));
  }
}

TEST(SafeFileTest, AFailureAtAnyStepKeepsTheOldFile) {
  FaultReset reset;
  QTemporaryDir dir;
  const QString path = dir.filePath("entry.desktop");
  for (SafeFile::Step failing :
       {SafeFile::Step::open, SafeFile::Step::write, SafeFile::Step::flush, SafeFile::Step::sync,
        SafeFile::Step::commit}) {
    writePlain(path, "old contents");
    // The hook still set from the previous round doesn't touch writePlain; this replaces it with
    // one that fails the next step.
    SafeFile::setFaultHookForTesting([failing](SafeFile::Step step, const QString&) { return step == failing; });
    EXPECT_TRUE(SafeFile::write(path, "new contents").has_value()) << int(failing);
    EXPECT_EQ(readFile(path), "old contents") << int(failing);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"entry.desktop"}) << int(failing);
  }
  SafeFile::setFaultHookForTesting({});
  EXPECT_EQ(SafeFile::write(path, "new contents"), std::nullopt);
  EXPECT_EQ(readFile(path), "new contents");
}

TEST(SafeFileTest, StaleTemporariesOfTheFileAreRemovedAndNothingElse) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  writePlain(path, "{}");
  const QStringList stale{"defaults.json.AbCdEf", "defaults.json.qWErty"};
  // The stale suffixes are six letters of mixed case. These differ in one respect or another: one
  // case throughout, a digit, a seventh letter, another file's name.
  const QStringList kept{"defaults.json.backup", "defaults.json.BACKUP", "defaults.json.Ab1dEf",
                         "defaults.json.AbCdEfG", "other.json.AbCdEf", "defaults.json.unreadable-20260101"};
  for (const QString& name : stale + kept) writePlain(dir.filePath(name), "x");
  // A link named like a temporary is not ours to remove, nor is what it points to.
  ASSERT_TRUE(QFile::link(dir.filePath("other.json.AbCdEf"), dir.filePath("defaults.json.LiNkEd")));

  EXPECT_EQ(SafeFile::removeStaleTemporaries(path), stale.size());

  QStringList expected = kept + QStringList{"defaults.json", "defaults.json.LiNkEd"};
  expected.sort();
  EXPECT_EQ(folderEntries(dir.path()), expected);
  EXPECT_EQ(SafeFile::removeStaleTemporaries(dir.filePath("missing/defaults.json")), 0);
}
