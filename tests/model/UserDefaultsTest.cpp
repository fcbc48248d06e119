/*
 * Exercises the settings store through its values in memory and its JSON file, often by writing
 * with one UserDefaults and reading the path back with a second. Given no scheduler, the store has
 * its file written by the time a setter returns. Given the simulated one, a save waits for the
 * test to advance the clock, and waitUntilWritten then lets the writer thread finish before the
 * file is examined. Flushing or destroying the store brings pending changes to disk without that.
 * Several tests delete the file themselves, so that its return shows that a save took place.
 */
#include "model/UserDefaults.h"

#include "model/DiagnosticLogger.h"
#include "platform/sim/SimPlatform.h"
#include "support/FullDiskFolder.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

using namespace corvane;

namespace {

// A file that is missing or cannot be opened also reads as empty bytes, so tests that keep a read
// for later comparison first assert that it is not empty.
QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Replaces the whole file; its folder must exist. A failed assertion returns only from this
// helper, so the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST(UserDefaultsTest, StringReadsTextAndNumbers) {
  UserDefaults defaults;
  defaults.setString("text", "hello");
  defaults.setDouble("double", 1.5);
  defaults.setInteger("integer", 3);
  defaults.setBool("bool", true);
  defaults.setData("data", QByteArray("x"));
  defaults.setStringList("list", {"a"});
  struct Case {
    const char* key;
    std::optional<QString> expected;
  };
  // Text and numbers convert to a string, and true becomes "1"; bytes, lists and absent keys give
  // nothing.
  for (const Case& c :
       {Case{"text", "hello"}, Case{"double", "1.5"}, Case{"integer", "3"}, Case{"bool", "1"},
        Case{"data", std::nullopt}, Case{"list", std::nullopt}, Case{"missing", std::nullopt}})
    EXPECT_EQ(defaults.string(c.key), c.expected) << c.key;
  EXPECT_EQ(defaults.data("data"), QByteArray("x"));
  EXPECT_FALSE(defaults.data("text").has_value());
}

TEST(UserDefaultsTest, AbsentDataRemovesTheKeyAndEveryWriteIsObserved) {
  UserDefaults defaults;
  QStringList writes;
  defaults.setWriteObserver([&](const QString& key) { writes << key; });
  defaults.setData("blob", QByteArray("[]"));
  EXPECT_TRUE(defaults.contains("blob"));
  defaults.setData("blob", std::nullopt);
  EXPECT_FALSE(defaults.contains("blob"));
  defaults.setBool("flag", false);
  // Removal through an absent value reports its key like any other write, which is why blob
  // appears twice.
  EXPECT_EQ(writes, QStringList({"blob", "blob", "flag"}));
}

TEST(UserDefaultsTest, FileKeepsEveryTypeExactly) {
  QTemporaryDir dir;
  // The config folder does not exist yet, so saving has to create it.
  const QString path = dir.filePath("config/defaults.json");
  const QDateTime date = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC);
  {
    UserDefaults defaults(path, nullptr);
    defaults.setBool("bool", false);
    defaults.setDouble("double", 0.1);
    defaults.setDouble("nan", std::nan(""));
    defaults.setDouble("inf", -INFINITY);
    defaults.setDouble("negativeZero", -0.0);
    defaults.setDouble("whole", 3.0);
    // This is 2^53 + 1, which a double cannot hold: passing through a JSON double would turn it
    // into 9007199254740992.
    defaults.setInteger("integer", 9007199254740993LL);
    defaults.setString("string", QString::fromUtf8("caf\u00e9"));
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    defaults.setData("data", QByteArray("\x00\xff", 2));
    defaults.setDate("date", date);
    defaults.setStringList("list", {"a", "b"});
  }
  UserDefaults loaded(path, nullptr);
  EXPECT_EQ(loaded.object("bool"), UserDefaults::Value(false));
  EXPECT_EQ(loaded.object("double"), UserDefaults::Value(0.1));
  // NaN is unequal to itself, so it needs isnan; likewise -0.0 equals 0.0, so the sign bit has to
  // tell them apart.
  EXPECT_TRUE(std::isnan(std::get<double>(*loaded.object("nan"))));
  EXPECT_EQ(loaded.object("inf"), UserDefaults::Value(-INFINITY));
  EXPECT_TRUE(std::signbit(std::get<double>(*loaded.object("negativeZero"))));
  // Value also compares the type it holds, so 3.0 must not come back as the integer 3.
  EXPECT_EQ(loaded.object("whole"), UserDefaults::Value(3.0));
  EXPECT_EQ(loaded.object("integer"), UserDefaults::Value(qint64(9007199254740993LL)));
  EXPECT_EQ(loaded.object("string"), UserDefaults::Value(QString::fromUtf8("caf\u00e9")));
  EXPECT_EQ(loaded.object("data"), UserDefaults::Value(QByteArray("\x00\xff", 2)));
  EXPECT_EQ(loaded.object("date"), UserDefaults::Value(date));
  EXPECT_EQ(loaded.object("list"), UserDefaults::Value(QStringList({"a", "b"})));
}

TEST(UserDefaultsTest, UnreadableEntriesSurviveASave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  // Three kinds of entry: a known type, an object whose type is unknown, and a bare number that is
  // no typed object at all.
  writeFile(path, R"({"good": {"bool": true}, "future": {"color": "red"}, "broken": 5})");
  {
    UserDefaults defaults(path, nullptr);
    EXPECT_EQ(defaults.object("good"), UserDefaults::Value(true));
    // An unknown type has no value to offer, yet its key counts as present and its JSON must be
    // carried through the next save.
    EXPECT_FALSE(defaults.object("future").has_value());
    EXPECT_TRUE(defaults.contains("future"));
    defaults.setBool("good", false);
    defaults.setString("broken", "mended");
  }
  const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
  EXPECT_EQ(saved.value("future").toObject().value("color").toString(), "red");
  EXPECT_EQ(saved.value("broken").toObject().value("string").toString(), "mended");
  // The fallback of true makes a missing entry fail here too.
  EXPECT_EQ(saved.value("good").toObject().value("bool").toBool(true), false);
}

TEST(UserDefaultsTest, ScratchCopyReadsTheFileAndNeverWritesIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  const QByteArray text = R"({"isEnabled": {"bool": false}, "future": {"color": "red"}})";
  writeFile(path, text);
  {
    std::unique_ptr<UserDefaults> scratch = UserDefaults::scratchCopyOf(path);
    EXPECT_EQ(scratch->object("isEnabled"), UserDefaults::Value(false));
    // One changed value and one new key mean that any save, even one forced by flush, would alter
    // the file's bytes.
    scratch->setBool("isEnabled", true);
    scratch->setString("added", "x");
    scratch->flush();
  }
  EXPECT_EQ(readFile(path), text);
  // An unparsable file is neither moved aside nor replaced.
  writeFile(path, "{not json");
  EXPECT_TRUE(UserDefaults::scratchCopyOf(path)->keys().isEmpty());
  EXPECT_EQ(readFile(path), QByteArray("{not json"));
  EXPECT_FALSE(QFile::exists(path + ".unreadable"));
  EXPECT_TRUE(UserDefaults::scratchCopyOf(dir.filePath("missing.json"))->keys().isEmpty());
}

TEST(UserDefaultsTest, EachUnparsableFileIsKeptAsideUnderItsOwnDatedName) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  // Lists the folder anew on each call. The digits in the names have fixed widths, so sorting by
  // name puts the oldest copy first.
  const auto kept = [&] {
    return QDir(dir.path()).entryList({"defaults.json.unreadable-*"}, QDir::Files, QDir::Name);
  };
  writeFile(path, "{not json");
  UserDefaults defaults(path, nullptr);
  EXPECT_TRUE(defaults.keys().isEmpty());
  ASSERT_EQ(kept().size(), 1);
  EXPECT_TRUE(QRegularExpression("^defaults\\.json\\.unreadable-\\d{8}-\\d{6}-\\d{3}$").match(kept()[0]).hasMatch())
      << kept()[0].toStdString();
  EXPECT_EQ(defaults.recoveredFile(), dir.filePath(kept()[0]));
  EXPECT_EQ(readFile(defaults.recoveredFile()), QByteArray("{not json"));
  defaults.setBool("flag", true);
  EXPECT_EQ(readFile(dir.filePath(kept()[0])), QByteArray("{not json"));
  defaults.clearRecoveredFile();
  EXPECT_TRUE(defaults.recoveredFile().isEmpty());

  // A second broken file keeps the first copy; only the newest few stay.
  for (int i = 1; i <= UserDefaults::kMaxKeptUnreadable + 2; ++i) {
    // The number in the contents tells the copies apart. Loads follow each other quickly here, and
    // their names must still be distinct and in order.
    writeFile(path, "{broken " + QByteArray::number(i));
    UserDefaults again(path, nullptr);
    EXPECT_EQ(readFile(again.recoveredFile()), "{broken " + QByteArray::number(i));
  }
  const QStringList names = kept();
  ASSERT_EQ(names.size(), UserDefaults::kMaxKeptUnreadable);
  EXPECT_EQ(readFile(dir.filePath(names.last())),
            "{broken " + QByteArray::number(UserDefaults::kMaxKeptUnreadable + 2));
  // Copies 1 to limit + 2 were written after the first one, so keeping the newest leaves 3 as the
  // oldest: a limit of 5, say, would keep 3 to 7.
  EXPECT_EQ(readFile(dir.filePath(names.first())), QByteArray("{broken 3"));

  // A readable file is told about nothing.
  EXPECT_TRUE(UserDefaults(path, nullptr).recoveredFile().isEmpty());
}

TEST(UserDefaultsTest, DiskWritesAreCoalescedAndFlushed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  SimPlatform platform;
  UserDefaults defaults(path, &platform.mainScheduler(), 0.005);
  for (int i = 0; i < 50; ++i) defaults.setDouble("scrollSpeed", i);
  EXPECT_EQ(defaults.object("scrollSpeed"), UserDefaults::Value(49.0));  // memory is the truth at once
  EXPECT_FALSE(QFile::exists(path));
  // Fifty assignments share a single scheduled save, which takes the value current when it runs,
  // 49.
  EXPECT_EQ(platform.simMainScheduler().pendingTasks(), 1);
  platform.advance(0.005);
  defaults.waitUntilWritten();
  EXPECT_EQ(UserDefaults(path, nullptr).object("scrollSpeed"), UserDefaults::Value(49.0));

  defaults.setDouble("scrollSpeed", 2);
  defaults.flush();  // as at quit
  EXPECT_EQ(UserDefaults(path, nullptr).object("scrollSpeed"), UserDefaults::Value(2.0));
}

TEST(UserDefaultsTest, DestroyedDefaultsLeaveNoPendingWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  SimPlatform platform;
  {
    UserDefaults defaults(path, &platform.mainScheduler(), 0.005);
    defaults.setBool("flag", true);
  }
  // The clock has not moved since the change, so it was the destructor that wrote it.
  EXPECT_EQ(UserDefaults(path, nullptr).object("flag"), UserDefaults::Value(true));
  platform.advance(1);  // the cancelled save must not touch freed memory
}

TEST(UserDefaultsTest, AnAssignmentThatChangesNothingWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  UserDefaults defaults(path, nullptr);
  QStringList writes;
  defaults.setWriteObserver([&](const QString& key) { writes << key; });
  defaults.setBool("flag", true);
  defaults.setDouble("zero", 0.0);
  defaults.setDouble("nan", std::nan(""));
  // Succeeds only if the file is already there; from here on, its return means that a save took
  // place.
  ASSERT_TRUE(QFile::remove(path));

  defaults.setBool("flag", true);
  // Comparing with == would see a change here, since NaN never equals NaN.
  defaults.setDouble("nan", std::nan(""));
  defaults.remove("missing");
  EXPECT_FALSE(QFile::exists(path)) << "nothing changed, so nothing was saved";

  defaults.setDouble("zero", -0.0);  // a different value, bit for bit
  EXPECT_TRUE(QFile::exists(path));
  // The observer hears of assignments that change nothing, so flag and nan appear twice, but not
  // of removing an absent key.
  EXPECT_EQ(writes, QStringList({"flag", "zero", "nan", "flag", "nan", "zero"}));
}

TEST(UserDefaultsTest, AFullDiskKeepsTheFileSaysSoOnceAndRetries) {
  test::FullDiskFolder disk;
  const QString path = disk.filePath("defaults.json");
  SimPlatform platform;
  UserDefaults defaults(path, &platform.mainScheduler(), 0.005);
  defaults.setString("saved", "before");
  platform.advance(0.005);
  defaults.waitUntilWritten();
  const QByteArray saved = readFile(path);
  ASSERT_FALSE(saved.isEmpty());
  int told = 0;
  QObject context;
  defaults.addSaveFailureObserver(&context, [&] { ++told; });
  const auto warnings = [] {
    int count = 0;
    for (const DiagnosticLogEntry& entry : DiagnosticLogger::shared().entries())
      count += entry.message == QLatin1String("Could not write the settings file");
    return count;
  };
  // The logger is shared by the whole process, so only the difference from this count belongs to
  // the steps below.
  const int warningsBefore = warnings();

  disk.fill();
  for (int i = 0; i < 3; ++i) {
    defaults.setString("large", QString(12000, QLatin1Char('a' + i)));
    platform.advance(UserDefaults::kRetrySeconds);
    // The writer thread's answer, as the main loop would take it in.
    defaults.waitUntilWritten();
  }
  EXPECT_EQ(readFile(path), saved);
  EXPECT_FALSE(defaults.saveFailure().isEmpty());
  // Three failed rounds count as one failure: the observer and the log hear of it once, not at
  // each retry.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(warnings() - warningsBefore, 1);
  EXPECT_EQ(defaults.string("large"), QString(12000, QLatin1Char('c')));  // memory stays the truth

  // Once space is back, the retry writes the pending changes without another change.
  disk.empty();
  platform.advance(UserDefaults::kRetrySeconds);
  defaults.waitUntilWritten();
  EXPECT_TRUE(defaults.saveFailure().isEmpty());
  // The second call reports the recovery, so an observer has to read saveFailure to learn which
  // way things changed.
  EXPECT_EQ(told, 2);
  EXPECT_EQ(UserDefaults(path, nullptr).string("large"), QString(12000, QLatin1Char('c')));
}

TEST(UserDefaultsTest, LoadingRemovesTemporariesAKilledSaveLeft) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  writeFile(path, R"({"flag": {"bool": true}})");
  // The settings file's name plus a six-letter suffix stands for the leftover. Loading alone has
  // to remove it, without any change or save, and must spare the settings file itself.
  writeFile(dir.filePath("defaults.json.KqZmWx"), "{");
  UserDefaults defaults(path, nullptr);
  EXPECT_FALSE(QFile::exists(dir.filePath("defaults.json.KqZmWx")));
  EXPECT_TRUE(QFile::exists(path));
}

TEST(UserDefaultsTest, ADraggedSliderIsWrittenAFewTimesASecondAndEndsOnItsLastValue) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  SimPlatform platform;
  UserDefaults defaults(path, &platform.mainScheduler(), 0.005);
  QDateTime lastModified;
  int writes = 0;
  // Two seconds of a drag at 60 steps a second; each write seen as a new file.
  for (int step = 0; step < 120; ++step) {
    defaults.setDouble("scrollSpeed", step);
    // A step lasts about 16.7 ms, longer than the 5 ms delay, so the delay alone would allow up to
    // 120 writes; kMinWriteInterval has to hold them back.
    platform.advance(1.0 / 60);
    defaults.waitUntilWritten();
    if (QFile::exists(path)) {
      QFile::remove(path);
      ++writes;
    }
  }
  // Saving must go on during the drag and not wait until the slider rests.
  EXPECT_GE(writes, 2);
  EXPECT_LE(writes, int(2 / UserDefaults::kMinWriteInterval) + 1);
  // The last values may still be waiting out the interval; one more second lets them be saved.
  platform.advance(1);
  defaults.waitUntilWritten();
  EXPECT_EQ(UserDefaults(path, nullptr).object("scrollSpeed"), UserDefaults::Value(119.0));
}

TEST(UserDefaultsTest, AChangeUndoneBeforeTheWriteWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  SimPlatform platform;
  UserDefaults defaults(path, &platform.mainScheduler(), 0.005);
  defaults.setBool("flag", true);
  defaults.setString("name", "a");
  defaults.flush();
  const QByteArray written = readFile(path);
  ASSERT_FALSE(written.isEmpty());
  ASSERT_TRUE(QFile::remove(path));
  platform.advance(1);
  defaults.setBool("flag", false);
  // Both keys change and then return to their old state, so what would be saved equals the bytes
  // last written.
  defaults.setBool("flag", true);
  defaults.remove("name");
  defaults.setString("name", "a");
  platform.advance(1);
  defaults.flush();
  EXPECT_FALSE(QFile::exists(path)) << "the same bytes are not written again";
  defaults.setString("name", "b");
  defaults.flush();
  EXPECT_EQ(UserDefaults(path, nullptr).object("name"), UserDefaults::Value(QString("b")));
}

TEST(UserDefaultsTest, AFileWrittenByAnEarlierFormatIsReadAndRewrittenOnlyOnAChange) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  const QByteArray earlier = QJsonDocument::fromJson(
                                 R"({"b": {"string": "caf\u00e9 \"q\""}, "a": {"bool": true}, "z": {"future": 1}})")
                                 .toJson(QJsonDocument::Indented);
  writeFile(path, earlier);
  {
    UserDefaults defaults(path, nullptr);
    // A flush with nothing changed must leave the earlier layout as it is, byte for byte.
    defaults.flush();
    EXPECT_EQ(readFile(path), earlier);
    // The first real change rewrites the file, which has to take along z even though its type is
    // unknown.
    defaults.setDouble("c", 0.5);
  }
  UserDefaults loaded(path, nullptr);
  EXPECT_EQ(loaded.object("a"), UserDefaults::Value(true));
  EXPECT_EQ(loaded.object("b"), UserDefaults::Value(QString::fromUtf8("caf\u00e9 \"q\"")));
  EXPECT_EQ(loaded.object("c"), UserDefaults::Value(0.5));
  EXPECT_TRUE(loaded.contains("z"));
  EXPECT_EQ(loaded.keys(), QStringList({"a", "b", "c", "z"}));
}
