#pragma once
// A gesture manager on the simulated desktop with recording services, its recognizer following
// the recorded gestures as the application wires it.

#include "engine/ActionExecutor.h"
#include "engine/GestureManager.h"
#include "engine/GestureRecognizer.h"
#include "model/CustomGesture.h"
#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "platform/sim/SimPlatform.h"
#include "support/RecordingEngineServices.h"

#include <vector>

namespace corvane::testing {

struct GestureManagerRig {
  GestureManagerRig() {
    settings.registerCustomTemplates(
        [this](const std::vector<CustomGesture>& gestures) { recognizer.updateCustomTemplates(gestures); });
  }

  SimPlatform platform;
  RecordingEngineServices fakes;
  UserDefaults defaults;
  SettingsStore settings{defaults, platform.mainScheduler(), platform.clock()};
  GestureRecognizer recognizer;
  ActionExecutor executor{platform, EngineServices::shared()};
  GestureManager manager{settings, recognizer, executor, platform, EngineServices::shared()};
};

}  // namespace corvane::testing
