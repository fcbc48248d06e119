#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace corvane {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
  // Qt makes sure this folder exists, belongs to the user and is closed to others.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.local/share/Corvane");
  return folder + QStringLiteral("/corvane.socket");
}

QByteArray SingleInstance::encode(const QStringList& urls) {
  return QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> SingleInstance::decode(const QByteArray& bytes) {
  if (bytes.size() > kMaxRequestBytes) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  QStringList urls;
  for (const QJsonValue& value : document.array()) {
    if (!value.isString()) return std::nullopt;
    urls << value.toString();
  }
  return urls;
}

bool SingleInstance::handToRunningInstance(const QStringList& urls, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(path_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(encode(urls));
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
  return true;
}

bool SingleInstance::listen() {
  if (server_) return server_->isListening();
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path_)) {
    // Left by a process that ended without closing it: nobody answered on it above.
    if (server_->serverError() != QAbstractSocket::AddressInUseError || !QFileInfo(path_).exists())
      return false;
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      auto take = [this, peer, buffer] {
        buffer->append(peer->readAll());
        if (buffer->size() > kMaxRequestBytes) {
          buffer->clear();
          peer->abort();
        }
      };
      connect(peer, &QLocalSocket::readyRead, this, take);
      connect(peer, &QLocalSocket::disconnected, this, [this, peer, buffer, take] {
        take();
        if (std::optional<QStringList> urls = decode(*buffer)) emit requestReceived(*urls);
        peer->deleteLater();
      });
      // Data may already have arrived before the connections above.
      if (peer->bytesAvailable() > 0) take();
    }
  });
  return true;
}

}  // namespace corvane
