/*
 * Changes one application's function-key list inside the AppException it is given; nothing here
 * stores the result, so the caller has to. Edits by id share one lookup and return false when it
 * finds no mapping, leaving the exception as it was. An unset list counts as having no mappings,
 * and add() creates it on first use.
 */
#include "ui/panes/exceptions/FunctionKeyOverrideList.h"

#include <algorithm>
#include <bitset>

namespace corvane {
namespace {
// The pointer leads into the exception's own list, so use it before anything adds or removes
// mappings.
FunctionKeyMapping* findOverrideMapping(AppException& exception, const QUuid& id) {
  if (!exception.functionKeyMappings) return nullptr;
  auto& list = *exception.functionKeyMappings;
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const FunctionKeyMapping& m) { return m.id == id; });
  return it == list.end() ? nullptr : &*it;
}
}  // namespace

int FunctionKeyOverrideList::nextKey(const AppException& exception) {
  // Thirteen bits let the key number be the index, with bit 0 unused. The range check below
  // matters because set() throws for an index past the end. With F1, F2 and F4 taken, the result
  // is 3.
  std::bitset<13> used;
  if (exception.functionKeyMappings)
    for (const FunctionKeyMapping& m : *exception.functionKeyMappings)
      if (m.functionKey >= 1 && m.functionKey <= 12) used.set(size_t(m.functionKey));
  for (int key = 1; key <= 12; ++key)
    if (!used.test(size_t(key))) return key;
  return 1;
}

FunctionKeyMapping FunctionKeyOverrideList::newMapping(int functionKey) {
  FunctionKeyMapping mapping;
  mapping.id = QUuid::createUuid();
  mapping.functionKey = functionKey;
  mapping.action = ButtonAction::systemAction(SystemAction::missionControl);
  mapping.isEnabled = true;
  return mapping;
}

void FunctionKeyOverrideList::add(AppException& exception) {
  const int key = nextKey(exception);
  // Only an unset list is created here; emplacing over an existing one would drop its mappings.
  if (!exception.functionKeyMappings) exception.functionKeyMappings.emplace();
  exception.functionKeyMappings->push_back(newMapping(key));
}

bool FunctionKeyOverrideList::updateAction(AppException& exception, const QUuid& id,
                                           const ButtonAction& action) {
  FunctionKeyMapping* mapping = findOverrideMapping(exception, id);
  if (!mapping) return false;
  mapping->action = action;
  return true;
}

bool FunctionKeyOverrideList::toggleModifier(AppException& exception, const QUuid& id, EventModifiers bit) {
  FunctionKeyMapping* mapping = findOverrideMapping(exception, id);
  if (!mapping) return false;
  if (mapping->modifiers.contains(bit))
    mapping->modifiers.remove(bit);
  else
    mapping->modifiers.insert(bit);
  return true;
}

QString FunctionKeyOverrideList::switchStatus(const AppException& exception, bool globalEnabled) {
  // Unset is a third state beside on and off: the global value shows through, as in "Inheriting
  // Global (ON)".
  if (!exception.functionKeysEnabled)
    return QStringLiteral("Inheriting Global (") +
           (globalEnabled ? QStringLiteral("ON") : QStringLiteral("OFF")) + QStringLiteral(")");
  return (*exception.functionKeysEnabled ? QStringLiteral("Custom: Enabled in ")
                                         : QStringLiteral("Custom: Disabled in ")) +
         exception.appName;
}

}  // namespace corvane
