#pragma once

#include <QWidget>

namespace corvane {

class SettingsStore;

// The Scrubbing sub-tab: semantic scrubbing as a whole, each of its targets, the modifier key
// video scrubbing waits for and the least time between two steps.
class ScrubbingSubTab : public QWidget {
  Q_OBJECT
 public:
  explicit ScrubbingSubTab(SettingsStore& settings, QWidget* parent = nullptr);
};

}  // namespace corvane
