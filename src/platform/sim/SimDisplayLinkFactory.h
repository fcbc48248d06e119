#pragma once

#include "platform/DisplayLinkFactory.h"
#include "platform/sim/SimTimeline.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace corvane {

class SimDisplayLinkFactory;

// A display link whose frames the test fires by hand.
class SimDisplayLink : public DisplayLink {
 public:
  SimDisplayLink(SimDisplayLinkFactory& factory, std::function<void()> onFrame, uint32_t display);
  ~SimDisplayLink() override;

  void start() override;
  void stop() override;
  bool isRunning() const override { return running_.load(); }
  void shutdown() override;
  void setDisplay(uint32_t displayId) override;
  uint32_t display() const override { return display_.load(); }

  // Calls the frame function when running; returns whether it did.
  // Frames fire on the test's thread, so shutdown() never has one to wait for.
  bool fireFrame();
  int startCount() const { return starts_.load(); }
  int stopCount() const { return stops_.load(); }
  int displayChanges() const { return displayChanges_.load(); }

 private:
  SimDisplayLinkFactory& factory_;
  std::function<void()> onFrame_;
  std::atomic<bool> running_{false};
  std::atomic<bool> shutDown_{false};
  std::atomic<uint32_t> display_;
  std::atomic<int> starts_{0}, stops_{0}, displayChanges_{0};
};

// Makes simulated display links (or refuses to) and fires their frames.
class SimDisplayLinkFactory : public DisplayLinkFactory {
 public:
  explicit SimDisplayLinkFactory(SimTimeline& timeline) : timeline_(timeline) {}

  std::unique_ptr<DisplayLink> create(std::function<void()> onFrame) override;

  // Makes create() fail, as without any display.
  void setCreationFails(bool fails) { fails_.store(fails); }
  // The display new links follow (the primary's id).
  void setPrimaryDisplay(uint32_t id) { primary_.store(id); }
  int createCount() const { return creates_.load(); }

  // Live links, oldest first.
  std::vector<SimDisplayLink*> links() const;
  // One frame of every running link; returns how many fired.
  int fireFrame();
  // n times: move virtual time by `interval` (running what falls due), then fire a frame.
  int runFrames(int n, double interval = 1.0 / 60.0);

 private:
  friend class SimDisplayLink;
  void unregister(SimDisplayLink* link);

  SimTimeline& timeline_;
  std::atomic<bool> fails_{false};
  std::atomic<uint32_t> primary_{1};
  std::atomic<int> creates_{0};
  mutable std::mutex mutex_;
  std::vector<SimDisplayLink*> links_;
};

}  // namespace corvane
