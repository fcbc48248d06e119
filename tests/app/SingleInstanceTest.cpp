#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Runs the event loop until `done` or a generous deadline (real sockets deliver asynchronously).
template <typename Done>
bool spinUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(SingleInstanceTest, RequestEncodingIsAStrictListOfStrings) {
  const QStringList urls{"corvane://plugin?id=a", "file:///tmp/x.corvplugin"};
  EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(urls)), urls);
  EXPECT_EQ(SingleInstance::decode(SingleInstance::encode({})), QStringList());
  EXPECT_EQ(SingleInstance::decode("{\"a\":1}"), std::nullopt);
  EXPECT_EQ(SingleInstance::decode("[1,2]"), std::nullopt);
  EXPECT_EQ(SingleInstance::decode("[\"a\""), std::nullopt);
  EXPECT_EQ(SingleInstance::decode(""), std::nullopt);
  EXPECT_EQ(SingleInstance::decode("[\"" + QByteArray(SingleInstance::kMaxRequestBytes, 'a') + "\"]"),
            std::nullopt);
}

TEST(SingleInstanceTest, ALaterStartHandsItsRequestToTheRunningOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  SingleInstance running(path);
  EXPECT_FALSE(running.handToRunningInstance({"x"}, 200)) << "nobody runs yet";
  ASSERT_TRUE(running.listen());
  // Only the user may connect.
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions())
      << std::hex << int(QFile::permissions(path));

  QList<QStringList> received;
  QObject::connect(&running, &SingleInstance::requestReceived,
                   [&](const QStringList& urls) { received << urls; });
  SingleInstance later(path);
  ASSERT_TRUE(later.handToRunningInstance({"corvane://plugin?id=a", "file:///tmp/b.json"}));
  ASSERT_TRUE(later.handToRunningInstance({}));
  ASSERT_TRUE(spinUntil([&] { return received.size() == 2; }));
  EXPECT_EQ(received[0], (QStringList{"corvane://plugin?id=a", "file:///tmp/b.json"}));
  EXPECT_EQ(received[1], QStringList());

  // A peer that sends garbage is ignored.
  QLocalSocket garbage;
  garbage.connectToServer(path);
  ASSERT_TRUE(garbage.waitForConnected(1000));
  garbage.write("not json");
  garbage.waitForBytesWritten(1000);
  garbage.disconnectFromServer();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(received.size(), 2);
}

TEST(SingleInstanceTest, ASocketLeftByAnEndedProcessIsReplaced) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  {
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  SingleInstance instance(path);
  EXPECT_FALSE(instance.handToRunningInstance({}, 200));
  EXPECT_TRUE(instance.listen());
  EXPECT_TRUE(SingleInstance(path).handToRunningInstance({}));
}

}  // namespace
}  // namespace corvane
