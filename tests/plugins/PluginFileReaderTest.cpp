#include "plugins/PluginFileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace corvane {
namespace {

// A valid plugin document padded with trailing white space to exactly `size` bytes.
QByteArray pluginBytes(qint64 size) {
  CorvPlugin plugin;
  plugin.id = QStringLiteral("com.example.sample");
  plugin.name = QStringLiteral("Sample");
  plugin.author.name = QStringLiteral("Me");
  plugin.contents.scrollOverrides = PluginScrollOverrides{1.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  QByteArray bytes = plugin.encoded();
  bytes.append(QByteArray(size - bytes.size(), ' '));
  return bytes;
}

class PluginFileReaderTest : public ::testing::Test {
 protected:
  QUrl file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return QUrl::fromLocalFile(path);
  }
  QTemporaryDir dir;
};

TEST_F(PluginFileReaderTest, RefusesWhatIsNotARegularFileAndNeverReadsPastTheLimit) {
  // A directory named like a plugin.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.corvplugin"));
  auto folder = PluginFileReader::read(dir.filePath("folder.corvplugin"));
  ASSERT_TRUE(std::holds_alternative<PluginError>(folder));
  EXPECT_TRUE(std::get<PluginError>(folder).description.contains("not a regular file"));
  // A named pipe nobody writes to: refused at once instead of blocking.
  const QByteArray fifo = QFile::encodeName(dir.filePath("pipe.json"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  auto pipe = PluginFileReader::read(dir.filePath("pipe.json"));
  ASSERT_TRUE(std::holds_alternative<PluginError>(pipe));
  // A device far larger than the limit is never read whole.
  auto device = PluginFileReader::read(QStringLiteral("/dev/zero"));
  ASSERT_TRUE(std::holds_alternative<PluginError>(device));
  // A small limit: the size is checked before reading.
  file("small.json", pluginBytes(600));
  auto small = PluginFileReader::read(dir.filePath("small.json"), 599);
  ASSERT_TRUE(std::holds_alternative<PluginError>(small));
  EXPECT_EQ(std::get<PluginError>(small).code, 413);
  EXPECT_EQ(std::get<PluginError>(small).domain, QStringLiteral("Corvane.Plugin"));
  auto missing = PluginFileReader::read(dir.filePath("missing.json"));
  EXPECT_TRUE(std::holds_alternative<PluginError>(missing));
}

}  // namespace
}  // namespace corvane
