#pragma once

#include "model/AppException.h"
#include "ui/panes/PaneBinding.h"

namespace corvane {

class SettingsStore;

// What every inherit/override row of the exception inspector works on: the global settings it
// shows while a field inherits (read only) and the two-way binding to the inspected exception,
// through which each change writes the whole exception back.
struct OverrideRowContext {
  SettingsStore& settings;
  PaneBinding<AppException> exception;
};

}  // namespace corvane
