#include "app/SingleInstance.h"

#include "launcher/HandOffClient.h"
#include "launcher/HandOffRequest.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace corvane {

namespace {

constexpr char kAccepted[] = "ok\n";
constexpr char kRefusedPrefix[] = "refused: ";

// The last byte that is not white space closes a JSON array: only then is decoding worth a try.
bool mayBeComplete(const QByteArray& bytes) {
  for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
    const char c = bytes.at(i);
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    return c == ']';
  }
  return false;
}

void refuse(QLocalSocket* peer, const char* reason) {
  peer->write(QByteArray(kRefusedPrefix) + reason + '\n');
  peer->disconnectFromServer();
}

// Someone answers on the path: a running instance owns it.
bool answers(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  const bool connected = probe.waitForConnected(200);
  probe.abort();
  return connected;
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : SingleInstance(std::move(socketPath), Limits{}, parent) {}

SingleInstance::SingleInstance(QString socketPath, Limits limits, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), limits_(limits) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
  return HandOffClient::defaultSocketPath();
}

bool SingleInstance::isListening() const {
  // After a failed accept Qt still calls the server listening, but its descriptor and its socket
  // file are gone; a file removed by someone else loses later starts just the same.
  return server_ && server_->isListening() && server_->socketDescriptor() >= 0 && QFileInfo::exists(path_);
}

bool SingleInstance::openServer() {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (server_->listen(path_)) return true;
  // Left by a process that ended without closing it, as long as nobody answers on it.
  if (server_->serverError() != QAbstractSocket::AddressInUseError || !QFileInfo(path_).exists() ||
      answers(path_))
    return false;
  QLocalServer::removeServer(path_);
  return server_->listen(path_);
}

bool SingleInstance::listen() {
  if (server_) return server_->isListening();
  server_ = new QLocalServer(this);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
  if (!openServer()) return false;
  // When an accept fails (out of descriptors, for example) Qt closes the server and removes the
  // socket file without telling anyone; a later start would then become a second instance. The
  // file's removal is what tells: nothing needs to wake while it stays.
  listenCheck_ = new QTimer(this);
  listenCheck_->setSingleShot(true);
  connect(listenCheck_, &QTimer::timeout, this, &SingleInstance::ensureListening);
  socketWatch_ = new QFileSystemWatcher(this);
  connect(socketWatch_, &QFileSystemWatcher::fileChanged, this, &SingleInstance::ensureListening);
  watchSocketFile();
  return true;
}

void SingleInstance::watchSocketFile() {
  // A file that was replaced is a new one to watch; a removed one has dropped out of the watch.
  if (!socketWatch_->files().isEmpty()) socketWatch_->removePaths(socketWatch_->files());
  if (!socketWatch_->addPath(path_)) listenCheck_->start(limits_.listenCheckMs);
}

void SingleInstance::ensureListening() {
  if (!server_) return;
  if (!isListening()) {
    server_->close();
    if (!openServer()) {
      // Out of descriptors, most likely: tried again until it works.
      listenCheck_->start(limits_.listenCheckMs);
      return;
    }
  }
  watchSocketFile();
}

void SingleInstance::acceptPending() {
  while (QLocalSocket* peer = server_->nextPendingConnection()) {
    if (connections_ >= limits_.maxConnections) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      refuse(peer, "busy");
      continue;
    }
    ++connections_;
    struct Request {
      QByteArray bytes;
      bool done = false;
    };
    auto request = std::make_shared<Request>();
    auto* deadline = new QTimer(peer);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, peer, [peer, request] {
      request->done = true;
      peer->abort();
    });
    deadline->start(limits_.idleTimeoutMs);

    auto take = [this, peer, request] {
      if (request->done) {
        if (peer->isOpen()) peer->readAll();
        return;
      }
      // Never more than one byte past the limit, however much the peer sends.
      request->bytes += peer->read(kMaxRequestBytes + 1 - request->bytes.size());
      if (request->bytes.size() > kMaxRequestBytes) {
        request->done = true;
        request->bytes.clear();
        refuse(peer, "too large");
        return;
      }
      if (!mayBeComplete(request->bytes)) return;
      if (std::optional<QStringList> urls = HandOffRequest::decode(request->bytes)) {
        request->done = true;
        request->bytes.clear();
        peer->write(kAccepted);
        peer->disconnectFromServer();
        emit requestReceived(*urls);
      }
    };
    connect(peer, &QLocalSocket::readyRead, this, take);
    connect(peer, &QLocalSocket::disconnected, this, [this, peer, request, take] {
      take();
      // A peer that ends the connection instead of waiting for the answer.
      if (!request->done) {
        request->done = true;
        if (std::optional<QStringList> urls = HandOffRequest::decode(request->bytes)) emit requestReceived(*urls);
      }
      --connections_;
      peer->deleteLater();
    });
    // Data may already have arrived before the connections above.
    if (peer->bytesAvailable() > 0) take();
  }
}

}  // namespace corvane
