#pragma once

namespace corvane {

// Where events are tapped or posted in the input stream. Events posted at the
// HID location pass every event tap, this program's own included.
enum class EventTapLocation { hid = 0, session = 1, annotatedSession = 2 };

}  // namespace corvane
