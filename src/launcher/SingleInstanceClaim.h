#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

class HandOffClient;
class SingleInstanceLock;

// How a start settles who serves the user: it hands its request to the running Corvane, or it
// becomes the one. A running Corvane that cannot be reached (out of descriptors, or not listening
// yet) still holds the lock: the start then tries again for a while and never becomes a second
// instance while the lock is held.
namespace SingleInstanceClaim {

struct Timing {
  // How long to keep trying while the lock says a Corvane runs; it listens again within 2 s.
  int patienceMs = 5000;
  int retryMs = 100;
  // For each hand-off: to connect, and for the running one's answer.
  int answerMs = 1000;
};

struct Outcome {
  enum class Kind {
    handedOver,       // the running Corvane has the request: end with 0
    refused,          // the running Corvane refused it (`reason`): end with 1
    becomeInstance,   // nobody runs and the lock is ours: start
    unreachable,      // a Corvane runs but did not answer within the patience: end with 1
    lockUnavailable,  // nobody answers and the lock cannot be taken (`reason`): start, and say so
  };
  Kind kind;
  QString reason;
};

// Milliseconds from any fixed point, and a pause of the given length (injected by tests).
using Clock = std::function<qint64()>;
using Wait = std::function<void(int ms)>;

Outcome settle(const HandOffClient& socket, SingleInstanceLock& lock, const QStringList& request,
               const Timing& timing, const Clock& clock, const Wait& wait);
// On the real clock, pausing the calling thread between attempts.
Outcome settle(const HandOffClient& socket, SingleInstanceLock& lock, const QStringList& request);

}  // namespace SingleInstanceClaim

}  // namespace corvane
