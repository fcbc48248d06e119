/*
 * Encodes a list of URLs as one request, sends it to the socket at path_ and translates the
 * socket's answer into a HandOff, keeping the reason only for a refusal.
 */
#include "launcher/HandOffClient.h"

#include "launcher/HandOffRequest.h"
#include "program/HandOffSocket.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace corvane {

QString HandOffClient::defaultSocketPath() {
  // Qt makes sure this folder exists, belongs to the user and is closed to others.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Used when Qt can name no runtime folder, so that the path never shrinks to "/corvane.socket".
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.local/share/Corvane");
  return folder + QStringLiteral("/corvane.socket");
}

HandOffClient::HandOff HandOffClient::handOver(const QStringList& urls, int timeoutMs) const {
  const HandOffSocket::Answer answer =
      HandOffSocket::send(QFile::encodeName(path_).toStdString(), HandOffRequest::encode(urls).toStdString(),
                          timeoutMs, size_t(HandOffRequest::kMaxBytes));
  switch (answer.outcome) {
    case HandOffSocket::Answer::Outcome::noInstance:
      // A default HandOff means noInstance. The return after the switch gives the same for an
      // outcome outside the listed ones.
      return {};
    case HandOffSocket::Answer::Outcome::refused:
      return {HandOff::Outcome::refused, QString::fromStdString(answer.reason)};
    case HandOffSocket::Answer::Outcome::delivered:
      return {HandOff::Outcome::delivered, {}};
  }
  return {};
}

}  // namespace corvane
