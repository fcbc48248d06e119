/*
 * Each factory call builds a new queue or timer source on the platform's one timeline_, so their
 * tasks share its order.
 */
#include "platform/sim/SimPlatform.h"

namespace corvane {

SimPlatform::SimPlatform() = default;
SimPlatform::~SimPlatform() = default;

std::unique_ptr<WorkQueue> SimPlatform::makeWorkQueue(const QString& label) {
  return std::make_unique<SimWorkQueue>(timeline_, label);
}

std::unique_ptr<TimerSource> SimPlatform::makeTimerSource(const QString& label) {
  return std::make_unique<SimTimerSource>(timeline_, label);
}

}  // namespace corvane
