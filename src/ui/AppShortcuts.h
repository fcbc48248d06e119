#pragma once

#include <QKeySequence>

#include <functional>

class QWidget;

namespace corvane {

// The application's own keys, as the tray window and the settings window list them: Ctrl+,
// opens the settings, Ctrl+Q quits. They act while `window` (or the window it sits in) is the
// active one. Main thread only.
class AppShortcuts {
 public:
  static QKeySequence settingsKey() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
  static QKeySequence quitKey() { return QKeySequence(Qt::CTRL | Qt::Key_Q); }

  // Binds both keys on `window`; an empty action leaves its key unbound.
  static void install(QWidget* window, std::function<void()> openSettings, std::function<void()> quit);
};

}  // namespace corvane
