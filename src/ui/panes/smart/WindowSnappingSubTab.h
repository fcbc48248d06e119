#pragma once

#include <QWidget>

namespace corvane {

class SettingsStore;

// The Windows sub-tab: window snapping, its animation and gaps, the guide to opening the window
// dial with a mouse button, and the dial's look with a miniature of it. Everything below the
// master switch shows only while snapping is on.
class WindowSnappingSubTab : public QWidget {
  Q_OBJECT
 public:
  explicit WindowSnappingSubTab(SettingsStore& settings, QWidget* parent = nullptr);
};

}  // namespace corvane
