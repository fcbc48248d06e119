/*
 * Declares a scroll area with one builder method for each of four sections, plus a refresh for the
 * tab and another for the substitutions. The widgets are kept as plain pointers in members, and
 * the public accessors hand out those same pointers without a check or a copy. The widgets of the
 * function keys sit in three parallel arrays of twelve, which callers address by key number rather
 * than by index.
 */
#pragma once

#include <QScrollArea>

#include <array>
#include <vector>

// Forward declarations are enough here because these types appear only as pointers and references;
// code that calls into one of them has to include its header.
class QAbstractButton;
class QLabel;
class QMenu;

namespace corvane {

class AppIconRow;
class FunctionKeyMappingRow;
class KeyCapView;
class KeySubstitutionRow;
class KeyboardPaneModel;
class MainScheduler;
class PaneProfileBanner;
class PaneWarningLine;
class PremiumSection;
class RunningAppsMonitor;
class SettingsStore;
class SettingsToggle;

// The Keyboard tab: the scope row, the selected application's profile banner, the function-key
// switch with its key row, the configured function-key mappings with presets, the note on the
// keyboard's own function-key mode, and the key substitutions. Everything is read from the store
// and the tab's model on each change; rows are updated in place.
class KeyboardSettingsView : public QScrollArea {
  Q_OBJECT
 public:
  KeyboardSettingsView(SettingsStore& settings, MainScheduler& scheduler, const RunningAppsMonitor* apps,
                       QWidget* parent = nullptr);

  KeyboardPaneModel& model() const { return *model_; }
  AppIconRow* scopeRow() const { return scope_; }
  PaneProfileBanner* profileBanner() const { return banner_; }
  PremiumSection* functionKeySection() const { return fkSection_; }
  SettingsToggle* functionKeysToggle() const { return fkToggle_; }
  QWidget* keyRowBlock() const { return keyRow_; }
  // Keys are numbered from 1, so key 1 reads slot 0 and key 12 reads slot 11. The key must lie
  // within 1 to 12: the array's operator does no range check, and key 0 would wrap to a huge
  // index. The same holds for the dot and the button below.
  KeyCapView* keyCap(int key) const { return caps_[size_t(key - 1)]; }
  QWidget* keyDot(int key) const { return dots_[size_t(key - 1)]; }
  QAbstractButton* keyButton(int key) const { return keyButtons_[size_t(key - 1)]; }
  QAbstractButton* filterChip() const { return filterChip_; }
  PremiumSection* mappingsSection() const { return mappings_; }
  QLabel* mappedCount() const { return count_; }
  QAbstractButton* presetsButton() const { return presets_; }
  QAbstractButton* addButton() const { return add_; }
  PaneWarningLine* warningLine() const { return warning_; }
  QWidget* inheritanceBanner() const { return inherit_; }
  QAbstractButton* customizeButton() const { return customize_; }
  // Hands out the view's own vector, not a copy, so an iterator a caller keeps is invalid once the
  // vector grows or shrinks.
  const std::vector<FunctionKeyMappingRow*>& rows() const { return rows_; }
  QWidget* emptyState() const { return empty_; }
  QLabel* emptyTitle() const { return emptyTitle_; }
  QAbstractButton* emptyButton() const { return emptyButton_; }
  QWidget* systemKeysCard() const { return systemKeys_; }
  QAbstractButton* substitutionsHeader() const { return subsHeader_; }
  QWidget* substitutionsBody() const { return subsBody_; }
  const std::vector<KeySubstitutionRow*>& substitutionRows() const { return subRows_; }
  QAbstractButton* addSubstitutionButton() const { return addSub_; }
  // The presets menu's items as it would show them now.
  QStringList presetMenuTitles() const;

 private:
  QWidget* makeFunctionKeySection(QWidget* parent);
  QWidget* makeMappingsSection(QWidget* parent);
  QWidget* makeSystemKeysCard(QWidget* parent);
  QWidget* makeSubstitutions(QWidget* parent);
  void fillPresetsMenu(QMenu& menu);
  void refresh();
  void refreshSubstitutions();

  // Held by reference, so the store has to outlive this view.
  SettingsStore& settings_;
  // This pointer, the scope row and the banner have no default value, unlike the members below, so
  // the constructor must set them before anything reads them.
  KeyboardPaneModel* model_;
  AppIconRow* scope_;
  PaneProfileBanner* banner_;
  PremiumSection* fkSection_ = nullptr;
  SettingsToggle* fkToggle_ = nullptr;
  QWidget* fkDivider_ = nullptr;
  QWidget* keyRow_ = nullptr;
  QLabel* keyHint_ = nullptr;
  QAbstractButton* filterChip_ = nullptr;
  // The braces start all twelve slots as null, so an accessor gives null, not a stray pointer, for
  // a key whose widget has not been made.
  std::array<KeyCapView*, 12> caps_{};
  std::array<QWidget*, 12> dots_{};
  std::array<QAbstractButton*, 12> keyButtons_{};
  PremiumSection* mappings_ = nullptr;
  QLabel* count_ = nullptr;
  QAbstractButton* presets_ = nullptr;
  QAbstractButton* add_ = nullptr;
  PaneWarningLine* warning_ = nullptr;
  QWidget* inherit_ = nullptr;
  QLabel* inheritText_ = nullptr;
  QAbstractButton* customize_ = nullptr;
  QWidget* rowsBox_ = nullptr;
  std::vector<FunctionKeyMappingRow*> rows_;
  QWidget* empty_ = nullptr;
  QLabel* emptyTitle_ = nullptr;
  QAbstractButton* emptyButton_ = nullptr;
  QWidget* systemKeys_ = nullptr;
  QAbstractButton* subsHeader_ = nullptr;
  QWidget* subsBody_ = nullptr;
  QWidget* subRowsBox_ = nullptr;
  std::vector<KeySubstitutionRow*> subRows_;
  QAbstractButton* addSub_ = nullptr;
};

}  // namespace corvane
