#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;

namespace corvane {

// One running Corvane per user: a later start hands its URLs and files to the running one over a
// local socket in the user's runtime folder, created with user-only access, and ends. Main
// thread only.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // Requests larger than this are dropped unread.
  static constexpr qint64 kMaxRequestBytes = 256 * 1024;

  explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
  ~SingleInstance() override;
  // "corvane.socket" in the user's runtime folder.
  static QString defaultSocketPath();

  // Hands the request to a running instance; true when one took it.
  bool handToRunningInstance(const QStringList& urls, int timeoutMs = 1000) const;
  // Starts answering later starts; replaces a socket file that nobody answers on.
  bool listen();
  QString socketPath() const { return path_; }

  // The request as it travels: a compact JSON array of strings. Anything else decodes to none.
  static QByteArray encode(const QStringList& urls);
  static std::optional<QStringList> decode(const QByteArray& bytes);

 signals:
  // A later start asked to open these (empty: it only asked to be shown).
  void requestReceived(const QStringList& urls);

 private:
  QString path_;
  QLocalServer* server_ = nullptr;
};

}  // namespace corvane
