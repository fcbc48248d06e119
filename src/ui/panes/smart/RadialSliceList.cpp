/*
 * Edits a caller's slice vector in place, checking the size limits and the index before touching
 * it.
 */
#include "ui/panes/smart/RadialSliceList.h"

namespace corvane {

RadialMenuItem RadialSliceList::newSlice() {
  RadialMenuItem slice;
  slice.id = QUuid::createUuid();
  slice.label = QStringLiteral("Action");
  slice.systemImage = QStringLiteral("star.fill");
  slice.action = ButtonAction::doNothing();
  return slice;
}

bool RadialSliceList::add(std::vector<RadialMenuItem>& slices) {
  if (!canAdd(slices.size())) return false;
  slices.push_back(newSlice());
  return true;
}

bool RadialSliceList::update(std::vector<RadialMenuItem>& slices, int index, const RadialMenuItem& slice) {
  if (index < 0 || size_t(index) >= slices.size()) return false;
  // An equal slice counts as no change, so the host has nothing to store.
  if (slices[size_t(index)] == slice) return false;
  slices[size_t(index)] = slice;
  return true;
}

bool RadialSliceList::remove(std::vector<RadialMenuItem>& slices, int index) {
  // With two slices left, even a valid index is refused.
  if (!canRemove(slices.size()) || index < 0 || size_t(index) >= slices.size()) return false;
  slices.erase(slices.begin() + index);
  return true;
}

}  // namespace corvane
