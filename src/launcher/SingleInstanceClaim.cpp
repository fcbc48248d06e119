/*
 * Loops between two questions, whether a running Corvane takes the request and whether the lock is
 * free, until one of them settles the matter or the patience runs out. Each round tries the socket
 * first and the lock second. Time and pauses come in as functions, and the short overload supplies
 * the real ones.
 */
#include "launcher/SingleInstanceClaim.h"

#include "launcher/HandOffClient.h"
#include "launcher/SingleInstanceLock.h"

#include <QElapsedTimer>
#include <QThread>

namespace corvane::SingleInstanceClaim {

Outcome settle(const HandOffClient& socket, SingleInstanceLock& lock, const QStringList& request,
               const Timing& timing, const Clock& clock, const Wait& wait) {
  const qint64 deadline = clock() + timing.patienceMs;
  for (;;) {
    // Asked before the lock in each round, since a Corvane that was only starting up may listen by
    // now, and the request should reach it.
    const HandOffClient::HandOff handOff = socket.handOver(request, timing.answerMs);
    if (handOff.outcome == HandOffClient::HandOff::Outcome::delivered) return {Outcome::Kind::handedOver, {}};
    if (handOff.outcome == HandOffClient::HandOff::Outcome::refused)
      return {Outcome::Kind::refused, handOff.reason};
    switch (lock.tryAcquire()) {
      case SingleInstanceLock::State::acquired:
        return {Outcome::Kind::becomeInstance, {}};
      case SingleInstanceLock::State::unavailable:
        return {Outcome::Kind::lockUnavailable, lock.errorString()};
      case SingleInstanceLock::State::heldByAnother:
        break;
    }
    // Tested after an attempt, so even zero patience gives one full round. With the default
    // timing, a round ending at 4950 ms still waits 100 ms and tries once more before giving up.
    if (clock() >= deadline) return {Outcome::Kind::unreachable, {}};
    wait(timing.retryMs);
  }
}

// The clock refers to the local timer, which is fine because settle uses it only before returning.
Outcome settle(const HandOffClient& socket, SingleInstanceLock& lock, const QStringList& request) {
  QElapsedTimer timer;
  timer.start();
  return settle(
      socket, lock, request, Timing{}, [&timer] { return timer.elapsed(); },
      [](int ms) { QThread::msleep(ms); });
}

}  // namespace corvane::SingleInstanceClaim
