#include "app/SingleInstance.h"
#include "launcher/HandOffClient.h"
#include "launcher/SingleInstanceClaim.h"
#include "launcher/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Outcome = HandOffClient::HandOff::Outcome;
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
  EXPECT_EQ(HandOffClient(path).handOver({"x"}, 200).outcome, Outcome::noInstance) << "nobody runs yet";
  ASSERT_TRUE(running.listen());
  // Only the user may connect.
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions())
      << std::hex << int(QFile::permissions(path));

  QList<QStringList> received;
  QObject::connect(&running, &SingleInstance::requestReceived,
                   [&](const QStringList& urls) { received << urls; });
  const HandOffClient later(path);
  ASSERT_EQ(later.handOver({"corvane://plugin?id=a", "file:///tmp/b.json"}, kInProcess).outcome,
            Outcome::delivered);
  ASSERT_EQ(later.handOver({}, kInProcess).outcome, Outcome::delivered);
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
  EXPECT_EQ(HandOffClient(path).handOver({}, 200).outcome, Outcome::noInstance);
  EXPECT_TRUE(instance.listen());
  EXPECT_EQ(HandOffClient(path).handOver({}, kInProcess).outcome, Outcome::delivered);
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
  const HandOffClient::HandOff local = HandOffClient(path).handOver(huge);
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
  EXPECT_EQ(HandOffClient(path).handOver({}, kInProcess).outcome, Outcome::delivered);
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
    // The server is closed by Qt when the accept fails, which cuts the waiting peer; it may
    // listen again at once, with the descriptor the closed one left.
    const bool closed = spinUntil(
        [&] { return !running.isListening() || peer.state() == QLocalSocket::UnconnectedState; });
    for (int fd : filler) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &original), 0);
    ASSERT_TRUE(closed) << "the accept did not fail";
  }
  ASSERT_TRUE(spinUntil([&] { return running.isListening(); }));
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(HandOffClient(path).handOver({}, kInProcess).outcome, Outcome::delivered);
}


TEST(SingleInstanceTest, ASocketFileRemovedUnderTheRunningOneIsMadeAgainAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath("corvane.socket");
  SingleInstance::Limits limits;
  limits.listenCheckMs = 60 * 60 * 1000;  // only the removal can bring it back in time
  SingleInstance running(path, limits);
  ASSERT_TRUE(running.listen());
  for (int round = 0; round < 2; ++round) {  // the file made again is followed as well
    SCOPED_TRACE(round);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(running.isListening());
    ASSERT_TRUE(spinUntil([&] { return running.isListening(); }));
    EXPECT_EQ(HandOffClient(path).handOver({}, kInProcess).outcome, Outcome::delivered);
  }
}

// A fake clock for the claim: each pause moves it on and may change the world at a given moment.
struct ClaimClock {
  qint64 now = 0;
  QList<qint64> pauses;
  std::function<void(qint64)> at;  // called after each pause with the new time
  SingleInstanceClaim::Clock clock() {
    return [this] { return now; };
  }
  SingleInstanceClaim::Wait wait() {
    return [this](int ms) {
      now += ms;
      pauses << now;
      if (at) at(now);
    };
  }
};

TEST(SingleInstanceClaimTest, TheLockIsHeldUntilTheProcessLetsGoAndIsPrivate) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sub/corvane.lock");
  using State = SingleInstanceLock::State;
  {
    SingleInstanceLock first(path);
    ASSERT_EQ(first.tryAcquire(), State::acquired) << first.errorString().toStdString();
    EXPECT_EQ(first.tryAcquire(), State::acquired);
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    SingleInstanceLock second(path);
    EXPECT_EQ(second.tryAcquire(), State::heldByAnother);
    EXPECT_FALSE(second.isHeld());
  }
  SingleInstanceLock later(path);
  EXPECT_EQ(later.tryAcquire(), State::acquired) << "released with its holder";
  // A folder that cannot be made: nothing can be told.
  QFile blocker(dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  SingleInstanceLock impossible(dir.filePath("file/corvane.lock"));
  EXPECT_EQ(impossible.tryAcquire(), State::unavailable);
  EXPECT_FALSE(impossible.errorString().isEmpty());
}

TEST(SingleInstanceClaimTest, NobodyRunningMeansStartingAtOnceWithTheLock) {
  QTemporaryDir dir;
  SingleInstanceLock lock(dir.filePath("corvane.lock"));
  ClaimClock time;
  const auto outcome = SingleInstanceClaim::settle(HandOffClient(dir.filePath("corvane.socket")), lock, {"x"}, {},
                                                   time.clock(), time.wait());
  EXPECT_EQ(outcome.kind, SingleInstanceClaim::Outcome::Kind::becomeInstance);
  EXPECT_TRUE(lock.isHeld());
  EXPECT_TRUE(time.pauses.isEmpty()) << "no waiting when the lock says nobody runs";
}

// The running one holds the lock but cannot be reached: its listener is closed (an accept failed
// for want of descriptors) and not back yet. A stale socket file lies there too.
TEST(SingleInstanceClaimTest, AnUnreachableRunningOneIsWaitedForAndNeverReplaced) {
  QTemporaryDir dir;
  const QString socketPath = dir.filePath("corvane.socket");
  SingleInstanceLock running(dir.filePath("corvane.lock"));
  ASSERT_EQ(running.tryAcquire(), SingleInstanceLock::State::acquired);
  {
    QFile stale(socketPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  SingleInstanceLock later(dir.filePath("corvane.lock"));
  ClaimClock time;
  SingleInstanceClaim::Timing timing;
  timing.answerMs = 100;
  const auto outcome =
      SingleInstanceClaim::settle(HandOffClient(socketPath), later, {"x"}, timing, time.clock(), time.wait());
  EXPECT_EQ(outcome.kind, SingleInstanceClaim::Outcome::Kind::unreachable);
  EXPECT_FALSE(later.isHeld());
  EXPECT_GE(time.now, timing.patienceMs) << "gave up before the patience was over";
  EXPECT_GE(time.pauses.size(), timing.patienceMs / timing.retryMs);
}

TEST(SingleInstanceClaimTest, ARunningOneThatListensAgainGetsTheRequest) {
  QTemporaryDir dir;
  const QString socketPath = dir.filePath("corvane.socket");
  SingleInstanceLock runningLock(dir.filePath("corvane.lock"));
  ASSERT_EQ(runningLock.tryAcquire(), SingleInstanceLock::State::acquired);
  SingleInstance running(socketPath);
  QList<QStringList> received;
  QObject::connect(&running, &SingleInstance::requestReceived, [&](const QStringList& urls) { received << urls; });
  ClaimClock time;
  // Its listener returns 2 s in, as it does after a failed accept.
  time.at = [&](qint64 now) {
    if (now >= 2000 && !running.isListening()) {
      ASSERT_TRUE(running.listen());
    }
  };
  SingleInstanceClaim::Timing timing;
  timing.answerMs = kInProcess;
  SingleInstanceLock later(dir.filePath("corvane.lock"));
  const auto outcome =
      SingleInstanceClaim::settle(HandOffClient(socketPath), later, {"corvane://plugin?id=a"}, timing, time.clock(),
                                  time.wait());
  EXPECT_EQ(outcome.kind, SingleInstanceClaim::Outcome::Kind::handedOver);
  EXPECT_FALSE(later.isHeld());
  EXPECT_EQ(time.now, 2000);
  ASSERT_TRUE(spinUntil([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0], QStringList{"corvane://plugin?id=a"});
}

TEST(SingleInstanceClaimTest, ARunningOneThatEndsMeanwhileIsSucceeded) {
  QTemporaryDir dir;
  auto runningLock = std::make_unique<SingleInstanceLock>(dir.filePath("corvane.lock"));
  ASSERT_EQ(runningLock->tryAcquire(), SingleInstanceLock::State::acquired);
  ClaimClock time;
  time.at = [&](qint64 now) {
    if (now >= 500) runningLock.reset();
  };
  SingleInstanceLock later(dir.filePath("corvane.lock"));
  const auto outcome = SingleInstanceClaim::settle(HandOffClient(dir.filePath("corvane.socket")), later, {}, {},
                                                   time.clock(), time.wait());
  EXPECT_EQ(outcome.kind, SingleInstanceClaim::Outcome::Kind::becomeInstance);
  EXPECT_EQ(time.now, 500);
  EXPECT_TRUE(later.isHeld());
}

// A connection left in the queue of a listener that then closes (Qt closes it when an accept
// fails) is cut without an answer: that is not a delivery.
TEST(SingleInstanceTest, AConnectionCutWithoutAnAnswerIsNotADelivery) {
  QTemporaryDir dir;
  const QByteArray path = QFile::encodeName(dir.filePath("corvane.socket"));
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  // Takes the connection and drops it unanswered, on a thread of its own.
  std::thread cutter([listener] {
    const int peer = ::accept(listener, nullptr, nullptr);
    if (peer >= 0) ::close(peer);
  });
  const HandOffClient::HandOff handOff = HandOffClient(dir.filePath("corvane.socket")).handOver({"x"}, 5000);
  cutter.join();
  ::close(listener);
  EXPECT_EQ(handOff.outcome, Outcome::noInstance);
}

}  // namespace
}  // namespace corvane
