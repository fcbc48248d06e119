#include "program/HandOffSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane::HandOffSocket {
namespace {

constexpr char kRefusedPrefix[] = "refused: ";
constexpr size_t kMaxAnswerBytes = 1024;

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

bool connectWithin(int fd, const std::string& path, int timeoutMs) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // A full backlog: the listener may still take the connection within the wait.
  if (errno != EINPROGRESS && errno != EAGAIN && errno != EINTR) return false;
  if (waitFor(fd, POLLOUT, timeoutMs) <= 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendAll(int fd, const std::string& bytes, int timeoutMs) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL: a listener that has gone must not end this process with SIGPIPE.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, timeoutMs) > 0) continue;
    return false;
  }
  return true;
}

std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

Answer send(const std::string& socketPath, const std::string& request, int timeoutMs, size_t maxBytes) {
  Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.fd < 0 || !connectWithin(socket.fd, socketPath, timeoutMs)) return {};
  if (request.size() > maxBytes) return {Answer::Outcome::refused, "the request is too large"};
  if (!sendAll(socket.fd, request, timeoutMs)) return {};
  // The running instance answers once it has the whole request. An instance that predates the
  // answer reads until the end instead: without an answer, ending the connection delivers it.
  // A connection cut without an answer was never served (a listener closed with the connection
  // still waiting in its queue, when it ran out of descriptors): nothing was delivered.
  std::string answer;
  bool cut = false;
  while (answer.find('\n') == std::string::npos && answer.size() < kMaxAnswerBytes) {
    const int ready = waitFor(socket.fd, POLLIN, timeoutMs);
    if (ready == 0) break;
    char buffer[kMaxAnswerBytes];
    const ssize_t n = ready < 0 ? -1 : ::recv(socket.fd, buffer, kMaxAnswerBytes - answer.size(), 0);
    if (n > 0) {
      answer.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    cut = true;
    break;
  }
  const size_t end = answer.find('\n');
  if (cut && end == std::string::npos) return {};
  const std::string line = trimmed(answer.substr(0, end));
  if (line.rfind(kRefusedPrefix, 0) == 0) return {Answer::Outcome::refused, line.substr(sizeof kRefusedPrefix - 1)};
  return {Answer::Outcome::delivered, {}};
}

}  // namespace corvane::HandOffSocket
