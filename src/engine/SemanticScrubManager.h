#pragma once

#include "engine/SemanticRegionDetector.h"

#include <QObject>

#include <atomic>

#include <cstdint>
#include <functional>

namespace corvane {

class ButtonAction;
class Clock;
class EventPoster;
class InputEvent;
class MainScheduler;
class Platform;
class SettingsStore;

// Gives the wheel a meaning that depends on what lies under the pointer: the
// volume (or brightness) over the menu bar, the application's windows over the
// dock, tabs over a tab strip, the timeline over a video. Main thread only.
class SemanticScrubManager {
 public:
  using ActionRunner = std::function<void(const ButtonAction&)>;

  static constexpr double kTabInterval = 0.16;
  static constexpr double kMinimumVideoInterval = 0.08;
  static constexpr double kMenuBarInterval = 0.05;
  static constexpr double kDockInterval = 0.15;
  static constexpr double kKeyUpDelay = 0.015;

  // `runAction` performs menu-bar and dock actions (the action executor in the application).
  SemanticScrubManager(Platform& platform, SettingsStore& settings, ActionRunner runAction);
  ~SemanticScrubManager();
  SemanticScrubManager(const SemanticScrubManager&) = delete;
  SemanticScrubManager& operator=(const SemanticScrubManager&) = delete;

  static SemanticScrubManager& shared();

  // True when the wheel event was used (swallow it), false to go on with it. Called by the thread
  // that decides events, under the engine's strand.
  bool handleScrollEvent(const InputEvent& event);

  SemanticRegionDetector& detector() { return detector_; }
  double tabAccumulator() const { return tabAccumulator_; }
  double videoAccumulator() const { return videoAccumulator_; }

 private:
  // Required modifier flag for video scrubbing; 0 for none. Main thread (kept in videoModifier_).
  uint64_t videoModifierFlag() const;
  // A tagged key press now and its release shortly after, to the process when pid > 0.
  void postKeystroke(uint16_t keyCode, uint64_t flags, int32_t pid);

  SemanticRegionDetector detector_;
  SettingsStore& settings_;
  ActionRunner runAction_;
  EventPoster& poster_;
  MainScheduler& main_;
  const Clock& clock_;
  QObject context_;  // key-ups never run after the manager is gone
  std::atomic<uint64_t> videoModifier_{0};

  double tabAccumulator_ = 0;
  double lastTabSwitchTime_ = 0;
  double videoAccumulator_ = 0;
  double lastVideoScrubTime_ = 0;
  double lastMenuBarScrubTime_ = 0;
  double lastDockScrubTime_ = 0;
};

}  // namespace corvane
