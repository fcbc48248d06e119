#pragma once

#include "model/RadialMenuItem.h"

#include <vector>

namespace corvane {

// The edits a slice list takes from its rows, for the global radial menu and for an
// application's own. Rows address slices by position; a position the list no longer has (it
// changed after the rows were drawn) changes nothing. Each returns whether the list changed,
// so the host stores it only then.
class RadialSliceList {
 public:
  // A menu keeps between two and twelve slices.
  static constexpr int kMinSlices = 2;
  static constexpr int kMaxSlices = 12;

  static bool canAdd(size_t count) { return count < size_t(kMaxSlices); }
  static bool canRemove(size_t count) { return count > size_t(kMinSlices); }

  // A new slice: "Action", the star symbol, doing nothing, a fresh id, no colour.
  static RadialMenuItem newSlice();
  // Appends a new slice while fewer than twelve are held.
  static bool add(std::vector<RadialMenuItem>& slices);
  static bool update(std::vector<RadialMenuItem>& slices, int index, const RadialMenuItem& slice);
  // Removes the slice at index while more than two are held.
  static bool remove(std::vector<RadialMenuItem>& slices, int index);
};

}  // namespace corvane
