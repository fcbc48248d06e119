#pragma once

namespace corvane {

// How to give the user's input back when the process is going down. The input engine registers
// its tap switch-off and its native-input restore here; crash capture, which sits above the
// engine, calls them from its signal and exception paths. Lock-free: the calls are
// async-signal-safe as long as the registered functions are.
namespace InputSafetyHooks {

using Callback = void (*)(void* context);

// nullptr clears. Any thread.
void setTapDisabler(Callback disabler, void* context);
void setNativeInputRestorer(Callback restorer, void* context);

// Call what is registered, if anything.
void disableTap();
void restoreNativeInput();

}  // namespace InputSafetyHooks
}  // namespace corvane
