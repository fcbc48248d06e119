#pragma once

#include "model/Setting.h"
#include "ui/panes/exceptions/OverrideRowContext.h"

#include <QFont>
#include <QWidget>

#include <optional>

namespace corvane {

class ElasticToggle;
class OverrideResetButton;
class PlainSymbolButton;
class ThemedLabel;

// A Boolean override with a status line. While the field inherits, the status reads
// "Inheriting Global (<word for the global value>)" and an Override pill stores the opposite of
// the global value, so a new override differs from the global setting from the start; while it is
// set, the status reads the row's own text and a switch on the field with a Reset link follows.
class OverrideSwitchRow : public QWidget {
  Q_OBJECT
 public:
  struct Setup {
    QString title;
    qreal titleSize;
    QFont::Weight titleWeight;
    std::optional<bool> AppException::*field;
    BoolSetting SettingsStore::*global;
    QString globalOnWord, globalOffWord;  // inside "Inheriting Global (…)"
    QString customOn, customOff;          // the status of a per-app true or false
  };

  OverrideSwitchRow(const OverrideRowContext& context, Setup setup, QWidget* parent = nullptr);

  QString title() const;
  QString statusText() const;
  bool isOverridden() const;
  PlainSymbolButton* overrideButton() const { return override_; }
  ElasticToggle* toggle() const { return toggle_; }
  OverrideResetButton* resetButton() const { return reset_; }

 private:
  void refresh();
  void write(std::optional<bool> value);

  OverrideRowContext context_;
  Setup setup_;
  ThemedLabel* title_;
  ThemedLabel* status_;
  PlainSymbolButton* override_;
  ElasticToggle* toggle_;
  OverrideResetButton* reset_;
};

}  // namespace corvane
