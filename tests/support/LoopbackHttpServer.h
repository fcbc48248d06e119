/*
 * Serves canned HTTP or HTTPS answers on a loopback port that the system picks. The constructor
 * puts a plain or a TLS listener behind one QTcpServer pointer, and each accepted socket feeds
 * serve(), which gathers bytes until the request head is complete, notes the path, writes the
 * answer and closes. It all runs from signals, so the owning thread has to process events for an
 * answer to go out. Fill `answers` before the request arrives.
 */
#pragma once

#include "support/TestCertificate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <map>
#include <memory>

namespace corvane::test {

// An HTTP/1.1 server on loopback that answers each request by its path from `answers`
// (404 for the rest) and closes the connection. With Scheme::https it speaks TLS with a
// certificate made for the run, which the test program's clients are made to trust.
class LoopbackHttpServer : public QObject {
 public:
  enum class Scheme { http, https };
  struct Answer {
    int status;
    QByteArray body;
    QByteArray location = {};  // a redirect's target
  };
  explicit LoopbackHttpServer(Scheme scheme = Scheme::http) : scheme_(scheme) {
    if (scheme == Scheme::https) {
      const TestCertificate& pem = TestCertificate::loopback();
      const QSslCertificate certificate(pem.certificatePem);
      trust(certificate);
      auto tls = std::make_unique<QSslServer>();
      QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
      configuration.setLocalCertificate(certificate);
      configuration.setPrivateKey(QSslKey(pem.privateKeyPem, QSsl::Ec));
      tls->setSslConfiguration(configuration);
      server_ = std::move(tls);
    } else {
      server_ = std::make_unique<QTcpServer>();
    }
    // No port is given, so the system chooses a free one; url() reads it back from the server.
    server_->listen(QHostAddress::LocalHost);
    // Raised once a socket is in the pending queue, which for TLS is after the handshake, so the
    // loop finds it there.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        // Bytes that came before the connect above raise no new readyRead; without this call, a
        // request already here in full would get no answer.
        if (socket->bytesAvailable() > 0) serve(socket);
      }
    });
  }
  QUrl url(const QString& path) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(scheme_ == Scheme::https ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort())
                    .arg(path));
  }
  std::map<QByteArray, Answer> answers;
  // Request targets in order of arrival, with any query string, including those answered with 404.
  QList<QByteArray> paths;

 private:
  // Changes the default TLS configuration of the whole process, so clients that take the default
  // afterwards accept the certificate. The check keeps a second server from adding it again.
  static void trust(const QSslCertificate& certificate) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (configuration.caCertificates().contains(certificate)) return;
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
  }
  void serve(QTcpSocket* socket) {
    // A request head may arrive in pieces, so bytes are kept per socket until the blank line that
    // ends it.
    buffer_[socket] += socket->readAll();
    if (!buffer_[socket].contains("\r\n\r\n")) return;
    // "GET /a HTTP/1.1" split at spaces has "/a" at index 1.
    const QByteArray path = buffer_[socket].split(' ').value(1);
    buffer_.remove(socket);
    paths << path;
    // Counting first keeps operator[] from inserting an empty entry for an unknown path.
    const Answer answer = answers.count(path) ? answers[path] : Answer{404, "missing"};
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: " +
                      QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
    if (!answer.location.isEmpty()) head += "Location: " + answer.location + "\r\n";
    socket->write(head + "\r\n" + answer.body);
    // Closes only after the bytes still queued have been written.
    socket->disconnectFromHost();
  }
  Scheme scheme_;
  std::unique_ptr<QTcpServer> server_;
  QHash<QTcpSocket*, QByteArray> buffer_;
};

}  // namespace corvane::test
