#pragma once

#include <QString>

namespace corvane {

// Whether a Corvane runs for this user, told by an advisory lock (flock) on a file beside the
// hand-off socket. The kernel drops the lock with the process however it ends, so unlike the
// socket it cannot go stale, and it stays held while the socket is briefly gone (an instance out
// of descriptors, or one that has not started listening yet).
class SingleInstanceLock {
 public:
  enum class State {
    acquired,       // held by this object from now on
    heldByAnother,  // another process (or another open of the file) holds it
    unavailable,    // the file could not be opened or locked: nothing can be told
  };

  explicit SingleInstanceLock(QString path);
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // "corvane.lock" beside the default socket.
  static QString defaultPath();

  // Takes the lock without waiting; once acquired, later calls return acquired at once.
  State tryAcquire();
  bool isHeld() const { return fd_ >= 0; }
  QString path() const { return path_; }
  // Why the last attempt found the lock unavailable.
  QString errorString() const { return error_; }

 private:
  QString path_;
  QString error_;
  int fd_ = -1;
};

}  // namespace corvane
