#pragma once

namespace corvane {

// Connects the components that only know each other through narrow interfaces: the engine's
// services (snapping, overlays, shelf, settings window, diagnostics), the engine state the
// settings window and the tray show, and the updater the tray's menu and header use. Each call
// is made once, at start-up, on the main thread.
namespace ServiceWiring {

// Fills EngineServices::shared() with the real snapping, overlay, shelf, settings-window and
// diagnostics components, and registers the tap switch-off the crash handler uses.
void wireEngineServices();
// Makes the event-tap manager, the watchdog and the health check the engine the settings
// window and the tray show. The watchdog and the health check are attached when start-up has
// made them (attachSafety), so wiring does not change their order.
void wireEngineStatus();
void attachSafety();
// Makes the support report, the feedback report and telemetry read the live engine state, the
// device manager's devices and the plugin manager's counts.
void wireDiagnosticsSources();
// Makes the self-updater the one the tray shows.
void wireUpdater();

}  // namespace ServiceWiring

}  // namespace corvane
