/*
 * Feeds drag positions to the shake detector and summons the shelf once it reports a shake. The
 * summon is posted, so the input handler returns before any window work starts.
 */
#include "shelf/DropShelfManager.h"

#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "platform/MainScheduler.h"
#include "platform/Platform.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"

namespace corvane {

DropShelfManager::DropShelfManager(SettingsStore& settings, DropShelfStore& store, ShelfPanelService& panel,
                                   const Clock& clock, MainScheduler& scheduler, QObject* parent)
    : QObject(parent),
      settings_(settings),
      store_(store),
      panel_(panel),
      clock_(clock),
      scheduler_(scheduler) {}

DropShelfManager& DropShelfManager::shared() {
  // Allocated once and not deleted, so the references it holds are not torn down in static
  // destruction.
  static DropShelfManager* manager =
      new DropShelfManager(SettingsStore::shared(), DropShelfStore::shared(), DropShelfPanel::shared(),
                           Platform::current().clock(), Platform::current().mainScheduler());
  return *manager;
}

void DropShelfManager::registerSettingsHooks(SettingsStore& settings, DropShelfStore& store) {
  // The hook keeps a reference, so the store must outlive the settings' use of it.
  settings.hooks().hideDropShelf = [&store] { store.hideShelf(); };
}

void DropShelfManager::handleMouseDragged(const InputEvent& event) {
  if (!settings_.dropShelfEnabled() || !settings_.dropShelfShakeToSummon()) return;
  const QPointF location = event.location();
  if (!detector_.addSample(clock_.now(), location)) return;
  scheduler_.post([this, location] { summonShelf(location); }, this);
}

void DropShelfManager::summonShelf(std::optional<QPointF> at) {
  // Checked again because the setting may have changed between the post and this call.
  if (!settings_.dropShelfEnabled()) return;
  if (at && settings_.dropShelfPosition() == QLatin1String("followCursor")) {
    store_.showShelf(at);
    return;
  }
  // Calls the panel even if the store is already marked visible, which raises a shelf that is up.
  store_.setIsVisible(true);
  panel_.show(std::nullopt);
}

}  // namespace corvane
