#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <map>

namespace corvane::test {

// A plain HTTP/1.1 server on loopback that answers each request by its path from `answers`
// (404 for the rest) and closes the connection.
class LoopbackHttpServer : public QObject {
 public:
  struct Answer {
    int status;
    QByteArray body;
  };
  LoopbackHttpServer() {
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

}  // namespace corvane::test
