#pragma once

#include "model/AppException.h"

#include <QString>
#include <QUuid>

#include <vector>

namespace corvane {

// The edits the Keyboard tab of the exception inspector makes to one application's function-key
// switch and list. Rows stand for mappings by id; an id no longer in the list changes nothing.
class FunctionKeyOverrideList {
 public:
  // The first of F1…F12 that no mapping uses (any modifiers); F1 again when all twelve are.
  static int nextKey(const AppException& exception);
  // A new mapping: a fresh id, that key, no modifiers, the first system action, enabled.
  static FunctionKeyMapping newMapping(int functionKey);

  // Appends newMapping(nextKey()) (setting the list when unset).
  static void add(AppException& exception);
  static bool updateAction(AppException& exception, const QUuid& id, const ButtonAction& action);
  // Removes `bit` from the first mapping with this id when it holds all of it, else adds it.
  static bool toggleModifier(AppException& exception, const QUuid& id, EventModifiers bit);
  static void remove(AppException& exception, const QUuid& id) { exception.removeFunctionKeyMapping(id); }
  // The whole global list (same ids, keys, modifiers, actions and enabled flags, same order).
  static void copyGlobal(AppException& exception, const std::vector<FunctionKeyMapping>& global) {
    exception.functionKeyMappings = global;
  }
  static void resetList(AppException& exception) { exception.functionKeyMappings.reset(); }

  // The switch row: "Override" stores the opposite of the global switch.
  static void overrideSwitch(AppException& exception, bool globalEnabled) {
    exception.functionKeysEnabled = !globalEnabled;
  }
  // The switch row's status line.
  static QString switchStatus(const AppException& exception, bool globalEnabled);
};

}  // namespace corvane
