// The update check through the real HTTP client against servers on loopback.

#include "UpdateManagerTest.h"
#include "diagnostics/QtHttpClient.h"
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

using namespace corvane;
using corvane::test::LoopbackHttpServer;

namespace {

class UpdateFeedLoopbackTest : public UpdateManagerFixture {
 protected:
  UpdateFeedLoopbackTest() {
    client_ = &client;
    client.setLoopbackOnly(true);
  }
  // Runs one check to its end; the deadline is a guard, the loop ends with the answer.
  void check() {
    manager().checkForUpdates(false);
    const QDeadlineTimer guard(10000);
    while (manager().state() == UpdateState::checking() && !guard.hasExpired())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  QtHttpClient client;
};

TEST_F(UpdateFeedLoopbackTest, AFeedRedirectFromHttpsToHttpIsRefused) {
  const QByteArray newer = R"([{"gitTag": "v26.9.21.01", "isLatest": true}])";
  LoopbackHttpServer plain;
  plain.answers["/releases.json"] = {200, newer};
  LoopbackHttpServer secure(LoopbackHttpServer::Scheme::https);
  secure.answers["/feed.json"] = {302, {}, plain.url("/releases.json").toEncoded()};
  secure.answers["/moved.json"] = {301, {}, "/releases.json"};
  secure.answers["/releases.json"] = {200, newer};
  make();

  // A hop that stays on HTTPS is followed.
  defaults_.setString(UpdateManager::kUpdateFeedURLKey, secure.url("/moved.json").toString());
  check();
  EXPECT_TRUE(manager().state().is(UpdateState::Kind::updateAvailable)) << manager().state().describe().toStdString();
  EXPECT_TRUE(secure.paths.contains("/releases.json"));

  defaults_.setString(UpdateManager::kUpdateFeedURLKey, secure.url("/feed.json").toString());
  check();
  EXPECT_TRUE(plain.paths.isEmpty()) << "nothing was asked over plain HTTP";
  EXPECT_EQ(manager().state(),
            UpdateState::error("Unable to reach update server. Please check your internet connection."));
  ASSERT_FALSE(console_.isEmpty());
  EXPECT_TRUE(console_.last().contains("refused a redirect to a less safe address"));
}

}  // namespace
