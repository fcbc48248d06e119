#pragma once

#include <cstddef>
#include <string>

namespace corvane {

// The wire of the hand-over from a later start to the running Corvane, in plain C++ so that the
// program can use it before it loads anything: connect to the running one's socket, send the
// request, read its answer line ("ok" or "refused: <reason>").
namespace HandOffSocket {

struct Answer {
  enum class Outcome { noInstance, delivered, refused };
  Outcome outcome = Outcome::noInstance;
  std::string reason;  // for refused: the running instance's words, as sent
};

// Each wait (to connect, to send, for the answer) lasts at most `timeoutMs`. noInstance when
// nobody took the request (no listener, or a connection cut before the answer). A request longer
// than `maxBytes` is refused unsent ("the request is too large") once a listener is there.
Answer send(const std::string& socketPath, const std::string& request, int timeoutMs, size_t maxBytes);

}  // namespace HandOffSocket
}  // namespace corvane
