#pragma once

#include "launcher/HandOffRequest.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QFileSystemWatcher;
class QLocalServer;
class QTimer;

namespace corvane {

// One running Corvane per user: a later start hands its URLs and files to the running one over a
// local socket in the user's runtime folder, created with user-only access, and ends. This is the
// running one's end: it answers "ok" or "refused: <reason>" so that the later start
// (HandOffClient) can say what happened. Main thread only.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // Requests larger than this are refused unread.
  static constexpr qint64 kMaxRequestBytes = HandOffRequest::kMaxBytes;

  struct Limits {
    // A peer that has not completed its request by then is dropped.
    int idleTimeoutMs = 5000;
    // Connections served at once; later ones are refused.
    int maxConnections = 8;
    // While the server cannot listen again (no descriptor left), how often it tries.
    int listenCheckMs = 2000;
  };

  explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
  SingleInstance(QString socketPath, Limits limits, QObject* parent = nullptr);
  ~SingleInstance() override;
  // "corvane.socket" in the user's runtime folder, where later starts look (HandOffClient).
  static QString defaultSocketPath();

  // Starts answering later starts; replaces a socket file that nobody answers on. Once listening,
  // listens again whenever the server has been closed under it or its socket file removed.
  bool listen();
  bool isListening() const;
  QString socketPath() const { return path_; }
  int connectionCount() const { return connections_; }

  // The request as it travels (HandOffRequest).
  static QByteArray encode(const QStringList& urls) { return HandOffRequest::encode(urls); }
  static std::optional<QStringList> decode(const QByteArray& bytes) { return HandOffRequest::decode(bytes); }

 signals:
  // A later start asked to open these (empty: it only asked to be shown).
  void requestReceived(const QStringList& urls);

 private:
  bool openServer();
  void acceptPending();
  void ensureListening();
  // Follows the socket file: Qt removes it when it closes the server after a failed accept.
  void watchSocketFile();

  QString path_;
  Limits limits_;
  QLocalServer* server_ = nullptr;
  QFileSystemWatcher* socketWatch_ = nullptr;
  QTimer* listenCheck_ = nullptr;  // runs only while listening again fails
  int connections_ = 0;
};

}  // namespace corvane
