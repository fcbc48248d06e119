#pragma once

#include "ui/panes/exceptions/ExceptionOverrideAccess.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace corvane {

class ElasticToggle;
class FunctionKeyOverrideRow;
class OverrideEmptyState;
class PlainSymbolButton;
class ThemedLabel;
struct SettingsPaneServices;

// The exception inspector's Keyboard tab: whether one application has function keys handled
// (inheriting the global switch until overridden) and its own function-key mappings, tried
// before the global ones while it is in front. Follows the stored exceptions and the global
// switch in place.
class FunctionKeyOverridesTab : public QWidget {
  Q_OBJECT
 public:
  FunctionKeyOverridesTab(const SettingsPaneServices& services, const QString& bundleIdentifier,
                          QWidget* parent = nullptr);

  ThemedLabel* switchStatus() const { return status_; }
  PlainSymbolButton* overrideButton() const { return override_; }
  ElasticToggle* switchToggle() const { return toggle_; }
  PlainSymbolButton* switchResetButton() const { return switchReset_; }
  PlainSymbolButton* addButton() const { return add_; }
  PlainSymbolButton* resetButton() const { return reset_; }
  OverrideEmptyState* emptyState() const { return empty_; }
  int rowCount() const { return int(rows_.size()); }
  FunctionKeyOverrideRow* row(int index) const { return rows_.at(size_t(index)); }

 private:
  void refresh();

  ExceptionOverrideAccess access_;
  ThemedLabel* status_;
  PlainSymbolButton* override_;
  ElasticToggle* toggle_;
  PlainSymbolButton* switchReset_;
  PlainSymbolButton* add_;
  PlainSymbolButton* reset_;
  QWidget* list_;
  QVBoxLayout* listColumn_;
  std::vector<FunctionKeyOverrideRow*> rows_;
  OverrideEmptyState* empty_;
};

}  // namespace corvane
