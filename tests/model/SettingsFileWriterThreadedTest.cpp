#include "model/SettingsFileWriter.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <atomic>

using namespace corvane;

namespace {

QJsonObject readObject(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

// The main thread keeps handing changes over while the writer thread writes: every hand-off
// reaches the file, the last value of a key wins, and a removal removes.
TEST(SettingsFileWriterThreadedTest, EveryHandOffReachesTheFileInOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  SettingsFileWriter writer(path, QJsonObject{{"kept", QJsonObject{{"bool", true}}}}, {});
  // What the file must hold in the end: the last value handed off per key, or nothing.
  QMap<QString, std::optional<double>> expected;
  for (int i = 0; i < 2000; ++i) {
    SettingsFileWriter::Changes changes;
    const QString set = QStringLiteral("key%1").arg(i % 50);
    changes.insert(set, UserDefaults::Value(double(i)));
    expected[set] = i;
    if (i % 7 == 0) {
      const QString removed = QStringLiteral("key%1").arg((i + 25) % 50);
      changes.insert(removed, std::nullopt);
      expected[removed] = std::nullopt;
    }
    writer.handOff(std::move(changes));
    if (i % 500 == 499) {
      EXPECT_TRUE(writer.waitUntilWritten());
    }
  }
  EXPECT_TRUE(writer.waitUntilWritten());
  const QJsonObject saved = readObject(path);
  EXPECT_EQ(saved.value("kept"), QJsonValue(QJsonObject{{"bool", true}}));
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    if (it.value())
      EXPECT_EQ(saved.value(it.key()), QJsonValue(QJsonObject{{"double", *it.value()}})) << it.key().toStdString();
    else
      EXPECT_FALSE(saved.contains(it.key())) << it.key().toStdString();
  }
  EXPECT_GE(writer.writes(), 4);
  EXPECT_LE(writer.writes(), 2000) << "never more writes than hand-offs";
}

// A write that fails (a full disk) keeps everything and succeeds on a later try; the main thread
// is told whether the file holds it all.
TEST(SettingsFileWriterThreadedTest, AFailedWriteIsTriedAgainWithNothingLost) {
  QTemporaryDir dir;
  const QString path = dir.filePath("defaults.json");
  std::atomic<bool> diskFull{true};
  std::atomic<int> attempts{0};
  SettingsFileWriter writer(path, {}, {}, [&](const QString& to, const QByteArray& bytes) {
    ++attempts;
    if (diskFull) return QStringLiteral("No space left on device");
    return SettingsFileWriter::writeAtomically(to, bytes);
  });
  SettingsFileWriter::Changes first;
  first.insert(QStringLiteral("a"), UserDefaults::Value(1.0));
  writer.handOff(first);
  EXPECT_FALSE(writer.waitUntilWritten());
  EXPECT_FALSE(QFile::exists(path));
  SettingsFileWriter::Changes second;
  second.insert(QStringLiteral("b"), UserDefaults::Value(QStringLiteral("two")));
  writer.handOff(second);
  EXPECT_FALSE(writer.waitUntilWritten());
  const int failedAttempts = attempts;
  diskFull = false;
  EXPECT_TRUE(writer.waitUntilWritten());
  EXPECT_GT(attempts, failedAttempts);
  const QJsonObject saved = readObject(path);
  EXPECT_EQ(saved.value("a"), QJsonValue(QJsonObject{{"double", 1}}));
  EXPECT_EQ(saved.value("b"), QJsonValue(QJsonObject{{"string", "two"}}));
  // Written now: waiting again writes nothing.
  const int before = attempts;
  EXPECT_TRUE(writer.waitUntilWritten());
  EXPECT_EQ(attempts, before);
}
