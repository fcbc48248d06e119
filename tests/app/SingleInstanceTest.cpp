#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Outcome = SingleInstance::HandOff::Outcome;
// Both ends share one thread here, so the running instance cannot answer while the later start
// waits: the later start delivers by ending the connection once this wait is over.
constexpr int kInProcess = 150;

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
  EXPECT_EQ(running.handToRunningInstance({"x"}, 200).outcome, Outcome::noInstance) << "nobody runs yet";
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
  ASSERT_EQ(later.handToRunningInstance({"corvane://plugin?id=a", "file:///tmp/b.json"}, kInProcess).outcome,
            Outcome::delivered);
  ASSERT_EQ(later.handToRunningInstance({}, kInProcess).outcome, Outcome::delivered);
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
  EXPECT_EQ(instance.handToRunningInstance({}, 200).outcome, Outcome::noInstance);
  EXPECT_TRUE(instance.listen());
  EXPECT_EQ(SingleInstance(path).handToRunningInstance({}, kInProcess).outcome, Outcome::delivered);
}

TEST(SingleInstanceTest, AnOlderStartThatEndsTheConnectionInsteadOfWaitingIsStillServed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  SingleInstance running(path);
  ASSERT_TRUE(running.listen());
  QList<QStringList> received;
  QObject::connect(&running, &SingleInstance::requestReceived,
                   [&](const QStringList& urls) { received << urls; });
  QLocalSocket old;
  old.connectToServer(path);
  ASSERT_TRUE(old.waitForConnected(1000));
  // Split so that the first part alone looks complete but is not valid.
  old.write("[\"a]");
  old.waitForBytesWritten(1000);
  old.write("\"]");
  old.waitForBytesWritten(1000);
  old.disconnectFromServer();
  ASSERT_TRUE(spinUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], QStringList{"a]"});
}

TEST(SingleInstanceTest, ARequestOverTheLimitIsRefusedAndTheLaterStartIsTold) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  SingleInstance running(path);
  ASSERT_TRUE(running.listen());
  int received = 0;
  QObject::connect(&running, &SingleInstance::requestReceived, [&] { ++received; });

  // The later start knows the limit and says so without sending.
  const QStringList huge(3000, QString(100, QLatin1Char('p')));
  const SingleInstance::HandOff local = SingleInstance(path).handToRunningInstance(huge);
  EXPECT_EQ(local.outcome, Outcome::refused);
  EXPECT_EQ(local.reason, "the request is too large");

  // A peer that sends more anyway is answered with the refusal and cut off.
  QLocalSocket flood;
  flood.connectToServer(path);
  ASSERT_TRUE(flood.waitForConnected(1000));
  flood.write("[\"" + QByteArray(SingleInstance::kMaxRequestBytes + 10, 'a') + "\"]");
  QByteArray answer;
  ASSERT_TRUE(spinUntil([&] {
    answer += flood.readAll();
    return answer.contains('\n');
  }));
  EXPECT_EQ(answer, "refused: too large\n");
  ASSERT_TRUE(spinUntil([&] { return running.connectionCount() == 0; }));
  EXPECT_EQ(received, 0);
}

TEST(SingleInstanceTest, IdlePeersAreDroppedAndConnectionsAreCapped) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  SingleInstance::Limits limits;
  limits.idleTimeoutMs = 300;
  limits.maxConnections = 2;
  SingleInstance running(path, limits);
  ASSERT_TRUE(running.listen());

  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < 2; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(path);
    ASSERT_TRUE(idle.back()->waitForConnected(1000));
    idle.back()->write("[\"half");
  }
  ASSERT_TRUE(spinUntil([&] { return running.connectionCount() == 2; }));

  // A third is told the instance is busy while both are held.
  QLocalSocket third;
  third.connectToServer(path);
  ASSERT_TRUE(third.waitForConnected(1000));
  QByteArray answer;
  ASSERT_TRUE(spinUntil([&] {
    answer += third.readAll();
    return answer.contains('\n');
  }));
  EXPECT_EQ(answer, "refused: busy\n");

  // The idle ones are dropped after the deadline, and the instance serves again.
  ASSERT_TRUE(spinUntil([&] { return running.connectionCount() == 0; }));
  for (const auto& socket : idle)
    EXPECT_TRUE(spinUntil([&] { return socket->state() == QLocalSocket::UnconnectedState; }));
  EXPECT_EQ(SingleInstance(path).handToRunningInstance({}, kInProcess).outcome, Outcome::delivered);
}

TEST(SingleInstanceTest, AFailedAcceptDoesNotEndListening) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  SingleInstance::Limits limits;
  limits.listenCheckMs = 50;
  SingleInstance running(path, limits);
  ASSERT_TRUE(running.listen());

  // A peer connects while the process has no descriptor left for the accept.
  QLocalSocket peer;
  peer.connectToServer(path);
  ASSERT_TRUE(peer.waitForConnected(1000));
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
  std::vector<int> filler;
  {
    rlimit tight = original;
    tight.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    // The server is closed by Qt when the accept fails.
    const bool closed = spinUntil([&] { return !running.isListening(); });
    for (int fd : filler) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_TRUE(closed) << "the accept did not fail";
  }
  ASSERT_TRUE(spinUntil([&] { return running.isListening(); }));
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(SingleInstance(path).handToRunningInstance({}, kInProcess).outcome, Outcome::delivered);
}

}  // namespace
}  // namespace corvane
