#include "launcher/HandOffClient.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane {
namespace {

constexpr char kRefusedPrefix[] = "refused: ";
constexpr qsizetype kMaxAnswerBytes = 1024;

// Closes the descriptor when the hand-over ends, however it ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Waits for `events` on `fd`: 1 when ready, 0 on timeout, -1 on error.
int waitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  int ready;
  do ready = ::poll(&entry, 1, timeoutMs);
  while (ready < 0 && errno == EINTR);
  return ready;
}

bool connectWithin(int fd, const QString& path, int timeoutMs) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (native.isEmpty() || native.size() >= qsizetype(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // A full backlog: the listener may still take the connection within the wait.
  if (errno != EINPROGRESS && errno != EAGAIN && errno != EINTR) return false;
  if (waitFor(fd, POLLOUT, timeoutMs) <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendAll(int fd, const QByteArray& bytes, int timeoutMs) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL: a listener that has gone must not end this process with SIGPIPE.
    const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, timeoutMs) > 0) continue;
    return false;
  }
  return true;
}

}  // namespace

QString HandOffClient::defaultSocketPath() {
  // Qt makes sure this folder exists, belongs to the user and is closed to others.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.local/share/Corvane");
  return folder + QStringLiteral("/corvane.socket");
}

HandOffClient::HandOff HandOffClient::handOver(const QStringList& urls, int timeoutMs) const {
  Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.fd < 0 || !connectWithin(socket.fd, path_, timeoutMs)) return {};
  const QByteArray request = HandOffRequest::encode(urls);
  if (request.size() > HandOffRequest::kMaxBytes)
    return {HandOff::Outcome::refused, QStringLiteral("the request is too large")};
  if (!sendAll(socket.fd, request, timeoutMs)) return {};
  // The running instance answers once it has the whole request. An instance that predates the
  // answer reads until the end instead: without an answer, ending the connection delivers it.
  // A connection cut without an answer was never served (a listener closed with the connection
  // still waiting in its queue, when it ran out of descriptors): nothing was delivered.
  QByteArray answer;
  bool cut = false;
  while (!answer.contains('\n') && answer.size() < kMaxAnswerBytes) {
    const int ready = waitFor(socket.fd, POLLIN, timeoutMs);
    if (ready == 0) break;
    char buffer[kMaxAnswerBytes];
    const ssize_t n = ready < 0 ? -1 : ::recv(socket.fd, buffer, size_t(kMaxAnswerBytes - answer.size()), 0);
    if (n > 0) {
      answer.append(buffer, n);
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    cut = true;
    break;
  }
  if (cut && !answer.contains('\n')) return {};
  const QByteArray line = answer.left(answer.indexOf('\n')).trimmed();
  if (line.startsWith(kRefusedPrefix))
    return {HandOff::Outcome::refused, QString::fromUtf8(line.mid(qsizetype(sizeof kRefusedPrefix) - 1))};
  return {HandOff::Outcome::delivered, {}};
}

}  // namespace corvane
