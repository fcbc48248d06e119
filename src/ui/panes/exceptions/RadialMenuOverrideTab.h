#pragma once

#include "ui/panes/exceptions/ExceptionOverrideAccess.h"

#include <QWidget>

namespace corvane {

class OverrideEmptyState;
class PlainSymbolButton;
class PopupMenuButton;
class RadialSliceRows;
struct SettingsPaneServices;

// The exception inspector's Radial Menu tab: one application's own radial menu, shown instead of
// the global one while it is in front. Unset, it offers to start from a copy of the global
// slices; set, it loads a preset, adds slices (up to twelve) and edits or deletes them (down to
// two) with the global menu's slice rows, or goes back to the global menu. Follows the stored
// exceptions in place.
class RadialMenuOverrideTab : public QWidget {
  Q_OBJECT
 public:
  RadialMenuOverrideTab(const SettingsPaneServices& services, const QString& bundleIdentifier,
                        QWidget* parent = nullptr);

  // The preset menu's entry at `index` (RadialMenuPreset::presets()).
  void loadPreset(int index);

  PlainSymbolButton* overrideButton() const { return override_; }
  PlainSymbolButton* resetButton() const { return reset_; }
  QWidget* toolbar() const { return toolbar_; }
  PopupMenuButton* presetMenu() const { return presets_; }
  PlainSymbolButton* addSliceButton() const { return add_; }
  RadialSliceRows* rows() const { return rows_; }
  OverrideEmptyState* emptyState() const { return empty_; }

 private:
  void refresh();

  ExceptionOverrideAccess access_;
  PlainSymbolButton* override_;
  PlainSymbolButton* reset_;
  QWidget* toolbar_;
  PopupMenuButton* presets_;
  PlainSymbolButton* add_;
  RadialSliceRows* rows_;
  OverrideEmptyState* empty_;
};

}  // namespace corvane
