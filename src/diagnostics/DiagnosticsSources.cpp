/*
 * Holds the one process-wide set of hooks, created on first use.
 */
#include "diagnostics/DiagnosticsSources.h"

namespace corvane {

DiagnosticsSources& DiagnosticsSources::shared() {
  static DiagnosticsSources sources;
  return sources;
}

}  // namespace corvane
