#pragma once

#include "platform/InputEvent.h"
#include "shelf/ShakeDetector.h"

#include <QObject>
#include <QPointF>

#include <optional>

namespace corvane {

class Clock;
class DropShelfStore;
class MainScheduler;
class SettingsStore;
class ShelfPanelService;

// Watches the drags the engine hands over for a quick horizontal wiggle and then
// summons the shelf, under the pointer or at its usual place. Main thread only.
class DropShelfManager : public QObject {
  Q_OBJECT
 public:
  DropShelfManager(SettingsStore& settings, DropShelfStore& store, ShelfPanelService& panel,
                   const Clock& clock, MainScheduler& scheduler, QObject* parent = nullptr);
  static DropShelfManager& shared();
  // Lets turning the shelf off in the settings hide it and its window (the model
  // cannot call up here).
  static void registerSettingsHooks(SettingsStore& settings, DropShelfStore& store);

  // The shelf's model; the engine's shelf toggle reaches it through here.
  DropShelfStore& store() const { return store_; }
  SettingsStore& settings() const { return settings_; }

  // A left- or other-button drag event. Only read; the summon runs on a later turn
  // of the main loop. Allocates nothing unless a shake is found.
  void handleMouseDragged(const InputEvent& event);
  // Shows the shelf at the point (global coordinates) when the placement setting
  // follows the cursor, else at its remembered or default place.
  void summonShelf(std::optional<QPointF> at);

 private:
  SettingsStore& settings_;
  DropShelfStore& store_;
  ShelfPanelService& panel_;
  const Clock& clock_;
  MainScheduler& scheduler_;
  ShakeDetector detector_;
};

}  // namespace corvane
