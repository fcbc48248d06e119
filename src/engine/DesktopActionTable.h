#pragma once

#include "model/SystemAction.h"

#include <QString>

#include <cstdint>

namespace corvane {

// The desktop families whose conventions differ; every other desktop takes the
// generic column.
enum class LinuxDesktop : uint8_t { gnome, kde, generic };

// Reads a colon-separated XDG_CURRENT_DESKTOP value ("ubuntu:GNOME", "KDE").
LinuxDesktop linuxDesktopFrom(const QString& xdgCurrentDesktop);
// The desktop this session runs, read once from the environment.
LinuxDesktop currentLinuxDesktop();
QString toString(LinuxDesktop desktop);

// What performs one built-in action on one desktop.
struct DesktopActionStep {
  enum class Kind : uint8_t {
    keyChord,       // post keyCode with the modifiers
    mouseButton,    // click the extra mouse button (3 back, 4 forward)
    mediaKey,       // press the virtual device's media key of that type
    shellShortcut,  // ask the shell's global-shortcuts service, else post the chord
    workspace,      // the chord, at most once per space-switch gap
    builtIn,        // clicks, scrolls and Corvane's own overlays and services
  };
  Kind kind = Kind::builtIn;
  uint16_t keyCode = 0;  // virtual key code
  uint64_t modifiers = 0;  // EventFlags; command is the Super key
  int button = 0;
  uint32_t mediaKeyType = 0;
  // The component and shortcut names of the desktop's global-shortcuts service
  // (KDE Plasma's kglobalaccel); empty where the desktop offers none.
  const char* shellComponent = nullptr;
  const char* shellShortcut = nullptr;
};

DesktopActionStep desktopActionStep(SystemAction action, LinuxDesktop desktop);

}  // namespace corvane
