#pragma once

#include "model/AppException.h"
#include "model/RadialMenuPreset.h"

#include <vector>

namespace corvane {

// The edits the Radial Menu tab of the exception inspector makes to one application's slice
// list, with the global radial menu's limits (RadialSliceList). Each returns whether the
// exception changed, so the tab stores it only then.
class RadialOverrideList {
 public:
  // The list becomes a copy of the global one (same slices, same ids).
  static bool overrideWithGlobal(AppException& exception, const std::vector<RadialMenuItem>& global);
  // The list becomes the preset's slices, replacing what was there.
  static bool loadPreset(AppException& exception, const RadialMenuPreset& preset);
  // Appends a new slice while fewer than twelve are held; an unset list stays unset (the tab
  // offers adding only once the application has its own list).
  static bool add(AppException& exception);
  // Positions are those of the rows as last drawn; one the list no longer has changes nothing.
  static bool update(AppException& exception, int index, const RadialMenuItem& slice);
  // Removes the slice at `index` while more than two are held.
  static bool remove(AppException& exception, int index);
  static bool reset(AppException& exception);
};

}  // namespace corvane
