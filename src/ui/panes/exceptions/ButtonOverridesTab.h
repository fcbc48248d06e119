#pragma once

#include "ui/panes/exceptions/ExceptionOverrideAccess.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace corvane {

class ButtonOverrideRow;
class OverrideEmptyState;
class PlainSymbolButton;
struct SettingsPaneServices;

// The exception inspector's Buttons tab: one application's own button mappings, each replacing
// the global mapping of the same event while the application is in front. Lists the readable
// entries, adds a click on a free button, changes an entry's action, deletes an entry and resets
// the whole field to inherit. Follows the stored exceptions in place.
class ButtonOverridesTab : public QWidget {
  Q_OBJECT
 public:
  ButtonOverridesTab(const SettingsPaneServices& services, const QString& bundleIdentifier,
                     QWidget* parent = nullptr);

  PlainSymbolButton* addButton() const { return add_; }
  PlainSymbolButton* resetButton() const { return reset_; }
  OverrideEmptyState* emptyState() const { return empty_; }
  int rowCount() const { return int(rows_.size()); }
  ButtonOverrideRow* row(int index) const { return rows_.at(size_t(index)); }

 private:
  void refresh();

  ExceptionOverrideAccess access_;
  PlainSymbolButton* add_;
  PlainSymbolButton* reset_;
  QWidget* list_;
  QVBoxLayout* listColumn_;
  std::vector<ButtonOverrideRow*> rows_;
  OverrideEmptyState* empty_;
};

}  // namespace corvane
