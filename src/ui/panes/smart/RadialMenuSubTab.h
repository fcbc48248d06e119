#pragma once

#include <QWidget>

namespace corvane {

class PlainSymbolButton;
class RadialMenuMiniPreview;
class RadialSliceRows;
class SettingsStore;
class ThemedLabel;

// The Radial Menu sub-tab: the menu's switch, look and radius, its slices (two to twelve, each
// edited in its own row) and a miniature of the menu. Every edit reads the stored list, changes a
// copy and stores it whole; the rows follow the store in place.
class RadialMenuSubTab : public QWidget {
  Q_OBJECT
 public:
  explicit RadialMenuSubTab(SettingsStore& settings, QWidget* parent = nullptr);

  ThemedLabel* sliceHeader() const { return header_; }
  PlainSymbolButton* addButton() const { return add_; }
  RadialSliceRows* rows() const { return rows_; }
  RadialMenuMiniPreview* preview() const { return preview_; }

 private:
  void refreshSlices();

  SettingsStore& settings_;
  ThemedLabel* header_;
  PlainSymbolButton* add_;
  RadialSliceRows* rows_;
  RadialMenuMiniPreview* preview_;
};

}  // namespace corvane
