/*
 * Hands out display links and calls their frame functions on the thread that asks for a frame. The
 * caller owns each link; the factory keeps a plain pointer that the link's destructor removes, so
 * the factory must outlive its links.
 */
#include "platform/sim/SimDisplayLinkFactory.h"

#include <algorithm>

namespace corvane {

SimDisplayLink::SimDisplayLink(SimDisplayLinkFactory& factory, std::function<void()> onFrame,
                               uint32_t display)
    : factory_(factory), onFrame_(std::move(onFrame)), display_(display) {}

SimDisplayLink::~SimDisplayLink() {
  factory_.unregister(this);
}

void SimDisplayLink::start() {
  if (shutDown_.load()) return;
  // Only a change of state counts: two starts in a row add one to the count.
  if (!running_.exchange(true)) starts_.fetch_add(1);
}

void SimDisplayLink::shutdown() {
  // Set before stopping, so that a start() coming after it is refused.
  shutDown_.store(true);
  stop();
}

void SimDisplayLink::stop() {
  if (running_.exchange(false)) stops_.fetch_add(1);
}

void SimDisplayLink::setDisplay(uint32_t displayId) {
  if (display_.exchange(displayId) != displayId) displayChanges_.fetch_add(1);
}

bool SimDisplayLink::fireFrame() {
  if (!running_.load()) return false;
  onFrame_();
  return true;
}

std::unique_ptr<DisplayLink> SimDisplayLinkFactory::create(std::function<void()> onFrame) {
  creates_.fetch_add(1);
  if (fails_.load()) return nullptr;
  auto link = std::make_unique<SimDisplayLink>(*this, std::move(onFrame), primary_.load());
  std::lock_guard lock(mutex_);
  links_.push_back(link.get());
  return link;
}

void SimDisplayLinkFactory::unregister(SimDisplayLink* link) {
  std::lock_guard lock(mutex_);
  std::erase(links_, link);
}

std::vector<SimDisplayLink*> SimDisplayLinkFactory::links() const {
  std::lock_guard lock(mutex_);
  return links_;
}

int SimDisplayLinkFactory::fireFrame() {
  int fired = 0;
  // Walks a copy, so the mutex is free while frame functions run and they may create links, which
  // fire from the next frame on. Links in the copy must stay alive until the loop ends.
  for (SimDisplayLink* link : links()) fired += link->fireFrame() ? 1 : 0;
  return fired;
}

int SimDisplayLinkFactory::runFrames(int n, double interval) {
  int fired = 0;
  for (int i = 0; i < n; ++i) {
    // Time moves first, so the frame function sees the new time. Three rounds with two running
    // links return 6.
    timeline_.advance(interval);
    fired += fireFrame();
  }
  return fired;
}

}  // namespace corvane
