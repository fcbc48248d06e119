/*
 * Copies settings between the store and a portable profile, and puts them back to their defaults.
 * The three methods expand the same CORVANE_SETTINGS table with a different macro, so a row marked
 * InProfile is exported, applied and reset without code of its own here. Values travel through the
 * store's accessors and set().
 */
#include "model/ListTraits.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"

namespace corvane {

SettingsProfile SettingsStore::createProfile() const {
  SettingsProfile profile;
  // Only the date is filled in by hand; version and appName keep what SettingsProfile gives them
  // on construction.
  profile.exportedAt = clock_.currentDate();
#define CORVANE_CREATE(kind, name, type, def, inProfile) CORVANE_PROFILE_##inProfile(profile.name = name();)
  CORVANE_SETTINGS(CORVANE_CREATE)
#undef CORVANE_CREATE
  return profile;
}

void SettingsStore::applyProfile(const SettingsProfile& profile) {
  // version, appName and exportedAt are not looked at.
#define CORVANE_APPLY(kind, name, type, def, inProfile) CORVANE_PROFILE_##inProfile(name.set(profile.name);)
  CORVANE_SETTINGS(CORVANE_APPLY)
#undef CORVANE_APPLY
}

// Rows marked NotInProfile, such as ffmpegPath and hasCompletedQuickTutorial, keep their values
// through a reset; enableAnalytics is the exception, set by hand at the end.
void SettingsStore::resetToDefaults() {
#define CORVANE_RESET_Bool(name, type) name.set(name.defaultValue());
#define CORVANE_RESET_Double(name, type) name.set(name.defaultValue());
#define CORVANE_RESET_Text(name, type) name.set(name.defaultValue());
#define CORVANE_RESET_Enum(name, type) name.set(name.defaultValue());
// Navigation state has no reset step, so the tab the user is looking at does not jump.
#define CORVANE_RESET_Nav(name, type)
// The defaults of a list come from its record type's traits, not from the default column of the
// table.
#define CORVANE_RESET_List(name, type) name.set(ListTraits<type>::defaults());
#define CORVANE_RESET_Map(name, type) name.set({});
// The kind column picks one of the macros above by token pasting, so a new kind needs its own
// CORVANE_RESET_ macro before this compiles.
#define CORVANE_RESET(kind, name, type, def, inProfile) \
  CORVANE_PROFILE_##inProfile(CORVANE_RESET_##kind(name, type))
  CORVANE_SETTINGS(CORVANE_RESET)
#undef CORVANE_RESET
  // Its handler starts analytics even when it was already on.
  enableAnalytics.set(true);
}

}  // namespace corvane
