#include "engine/EngineStrand.h"

#include <QCoreApplication>
#include <QThread>

namespace corvane {

EngineStrand::Mutex& EngineStrand::mutex() {
  static Mutex mutex;
  return mutex;
}

bool EngineStrand::onMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

}  // namespace corvane
