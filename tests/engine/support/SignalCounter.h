/*
 * Connects a lambda to a Qt signal on construction and disconnects it on destruction.
 */
#pragma once

#include <QObject>

namespace corvane::testing {

// Counts emissions of one signal.
class SignalCounter {
 public:
  template <typename Sender, typename Signal>
  SignalCounter(Sender* sender, Signal signal) {
    // With no context object, Qt would go on calling the lambda after the counter is gone, so the
    // destructor must disconnect.
    connection_ = QObject::connect(sender, signal, [this] { ++count_; });
  }
  ~SignalCounter() { QObject::disconnect(connection_); }
  SignalCounter(const SignalCounter&) = delete;
  SignalCounter& operator=(const SignalCounter&) = delete;
  int count() const { return count_; }

 private:
  QMetaObject::Connection connection_;
  int count_ = 0;
};

}  // namespace corvane::testing
