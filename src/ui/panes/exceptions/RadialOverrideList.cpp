/*
 * Edits the optional slice list held in one exception and reports whether it changed. Replacing
 * and clearing act on the optional itself, while adding, updating and removing hand the held list
 * to RadialSliceList.
 */
#include "ui/panes/exceptions/RadialOverrideList.h"

#include "ui/panes/smart/RadialSliceList.h"

namespace corvane {

bool RadialOverrideList::overrideWithGlobal(AppException& exception,
                                            const std::vector<RadialMenuItem>& global) {
  // An unset list never equals `global`, so even an empty global list sets it and returns true.
  if (exception.radialMenuItems == global) return false;
  exception.radialMenuItems = global;
  return true;
}

bool RadialOverrideList::loadPreset(AppException& exception, const RadialMenuPreset& preset) {
  return overrideWithGlobal(exception, preset.items);
}

bool RadialOverrideList::add(AppException& exception) {
  // The test must stay first: dereferencing an unset optional is undefined behaviour.
  return exception.radialMenuItems && RadialSliceList::add(*exception.radialMenuItems);
}

bool RadialOverrideList::update(AppException& exception, int index, const RadialMenuItem& slice) {
  return exception.radialMenuItems && RadialSliceList::update(*exception.radialMenuItems, index, slice);
}

bool RadialOverrideList::remove(AppException& exception, int index) {
  return exception.radialMenuItems && RadialSliceList::remove(*exception.radialMenuItems, index);
}

bool RadialOverrideList::reset(AppException& exception) {
  if (!exception.radialMenuItems) return false;
  exception.radialMenuItems.reset();
  return true;
}

}  // namespace corvane
