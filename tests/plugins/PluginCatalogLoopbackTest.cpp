// The catalogue fetch through the real HTTP client against a server on loopback.

#include "PluginManagerTestSupport.h"
#include "diagnostics/QtHttpClient.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"

#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Answers each request by its path: "/api/plugins" and "/catalog.json".
class LoopbackServer : public QObject {
 public:
  struct Answer {
    int status;
    QByteArray body;
  };
  LoopbackServer() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
      }
    });
  }
  QUrl url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
  }
  std::map<QByteArray, Answer> answers;
  QList<QByteArray> paths;

 private:
  void serve(QTcpSocket* socket) {
    buffer_[socket] += socket->readAll();
    if (!buffer_[socket].contains("\r\n\r\n")) return;
    const QByteArray path = buffer_[socket].split(' ').value(1);
    buffer_.remove(socket);
    paths << path;
    const Answer answer = answers.count(path) ? answers[path] : Answer{404, "missing"};
    socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: " +
                  QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body);
    socket->disconnectFromHost();
  }
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffer_;
};

TEST(PluginCatalogLoopbackTest, FallsBackFrom503AndCachesTheServedBytes) {
  LoopbackServer server;
  const QByteArray body =
      R"({"version":"1","plugins":[{"id":"net.one","name":"One","author":{"name":"x"},"contents":{"scrollOverrides":{}}}]})";
  server.answers["/api/plugins"] = {503, "busy"};
  server.answers["/catalog.json"] = {200, body};

  QTemporaryDir dir;
  SimPlatform platform;
  UserDefaults defaults;
  testing::RecordingApplier applier;
  QtHttpClient http;
  PluginManager manager(
      {defaults, applier, http, platform.mainScheduler(), dir.filePath("Plugins"),
       dir.filePath("catalog_cache.json"), server.url("/api/plugins"), server.url("/catalog.json")},
      false);

  std::optional<std::vector<CorvPlugin>> result;
  QEventLoop loop;
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a guard, not a wait: the loop ends on the answer
  manager.fetchRemoteCatalog(true, [&](const std::vector<CorvPlugin>& plugins) {
    result = plugins;
    loop.quit();
  });
  loop.exec();

  ASSERT_TRUE(result);
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ((*result)[0].id, "net.one");
  EXPECT_EQ(server.paths, QList<QByteArray>({"/api/plugins", "/catalog.json"}));
  QFile cache(dir.filePath("catalog_cache.json"));
  ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
  EXPECT_EQ(cache.readAll(), body);
}

}  // namespace
}  // namespace corvane
