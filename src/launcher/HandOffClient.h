#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// A later start's end of the hand-over: it sends its request to the running Corvane's socket
// (HandOffSocket) and reports the answer ("ok" or "refused: <reason>").
class HandOffClient {
 public:
  struct HandOff {
    enum class Outcome { noInstance, delivered, refused };
    Outcome outcome = Outcome::noInstance;
    QString reason;  // for refused: the running instance's words
  };

  explicit HandOffClient(QString socketPath) : path_(std::move(socketPath)) {}
  // "corvane.socket" in the user's runtime folder.
  static QString defaultSocketPath();

  // Hands the request to a running instance; noInstance when nobody took it (no listener, or a
  // connection cut before the answer). Each wait (to connect, to send, for the answer) lasts at
  // most `timeoutMs`.
  HandOff handOver(const QStringList& urls, int timeoutMs = 1000) const;
  QString socketPath() const { return path_; }

 private:
  QString path_;
};

}  // namespace corvane
