/*
 * Shows and edits one application's override of the function-key switch and its own key mappings.
 * User actions go through access_.write(), which hands the stored exception to a small edit.
 * Changes to the followed settings then call refresh(), which reads the exception again and sets
 * every control from it. The widgets therefore hold no state of their own that matters: the stored
 * exception decides what is visible, enabled and listed.
 */
#include "ui/panes/exceptions/FunctionKeyOverridesTab.h"

#include "model/SettingsStore.h"
#include "ui/ElasticToggle.h"
#include "ui/SettingBinding.h"
#include "ui/panes/SettingsPanes.h"
#include "ui/panes/exceptions/FunctionKeyOverrideList.h"
#include "ui/panes/exceptions/FunctionKeyOverrideRow.h"
#include "ui/panes/exceptions/OverrideEmptyState.h"
#include "ui/panes/exceptions/OverrideTabParts.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RowReconciler.h"
#include "ui/panes/smart/SmartControls.h"

#include <QBoxLayout>

namespace corvane {
namespace {
QString functionKeyOverridesEmptyDetail(const QString& appName) {
  return QStringLiteral("F1–F12 keys will use your global function key shortcuts when ") + appName +
         QStringLiteral(" is in the foreground.");
}
}  // namespace

// Builds the controls once and connects them; texts, visibility and rows that depend on the stored
// exception are left to refresh(). The tab keeps the bundle identifier through access_, not a copy
// of the exception, so each read and write works on the current one.
FunctionKeyOverridesTab::FunctionKeyOverridesTab(const SettingsPaneServices& services,
                                                 const QString& bundleIdentifier, QWidget* parent)
    : QWidget(parent), access_(services.settings, bundleIdentifier) {
  setObjectName(QStringLiteral("functionKeyOverridesTab"));
  SettingsStore& settings = services.settings;
  QBoxLayout* column = OverrideTabParts::column(this, 12);

  // The interception switch row.
  auto* switchRow = new QHBoxLayout;
  switchRow->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(OverrideTabParts::title(QStringLiteral("Function Key Interception"), this));
  status_ = OverrideTabParts::text(QString(), 10, QFont::Normal, ThemedLabel::Style::secondary, this);
  status_->setObjectName(QStringLiteral("switchStatus"));
  texts->addWidget(status_);
  switchRow->addLayout(texts);
  switchRow->addStretch(1);
  override_ = OverrideTabParts::overridePill(this);
  connect(override_, &QAbstractButton::clicked, this, [this] {
    // The global switch is read at the click, so the stored value is the opposite of what applies
    // now: with global on, the override starts as off.
    const bool global = access_.settings().functionKeysEnabled();
    access_.write([&](AppException& e) { FunctionKeyOverrideList::overrideSwitch(e, global); });
  });
  switchRow->addWidget(override_);
  toggle_ = new ElasticToggle(QString(), false, QString(), this);
  toggle_->setObjectName(QStringLiteral("functionKeysEnabled"));
  toggle_->setAccessibleName(QStringLiteral("Function Key Interception"));
  connect(toggle_, &ElasticToggle::changedByUser, this, [this](bool on) {
    access_.write([&](AppException& e) { e.functionKeysEnabled = on; });
    refresh();  // a dropped write puts the switch back
  });
  switchRow->addWidget(toggle_);
  switchReset_ = OverrideTabParts::resetButton(this);
  // Clearing the value is different from storing false: the application follows the global switch
  // again, and refresh() swaps the toggle for the override pill.
  connect(switchReset_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { e.functionKeysEnabled.reset(); }); });
  switchRow->addWidget(switchReset_);
  column->addLayout(switchRow);

  column->addWidget(SmartControls::divider(this));

  const OverrideTabParts::MappingList parts =
      OverrideTabParts::mappingList(column, QStringLiteral("Custom Function Keys (F1–F12)"), this);
  add_ = parts.add;
  reset_ = parts.reset;
  list_ = parts.list;
  listColumn_ = parts.rows;
  connect(add_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { FunctionKeyOverrideList::add(e); }); });
  connect(reset_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { FunctionKeyOverrideList::resetList(e); }); });
  // The detail is built with an empty name for now; refresh() fills in the application.
  empty_ = new OverrideEmptyState(
      QStringLiteral("keyboard"), QStringLiteral("No function key overrides configured"),
      functionKeyOverridesEmptyDetail(QString()), QStringLiteral("Copy Global Mappings"), this);
  connect(empty_->button(), &QAbstractButton::clicked, this, [this] {
    // The copy is a snapshot: later changes to the global list do not reach this application.
    const std::vector<FunctionKeyMapping> global = access_.settings().functionKeyMappings();
    access_.write([&](AppException& e) { FunctionKeyOverrideList::copyGlobal(e, global); });
  });
  column->addWidget(empty_);
  // Spare height stays below the content: rows keep their own height.
  column->addStretch(1);

  // Both settings are needed: the first carries this application's own values, the second appears
  // in the status line while the switch is inherited. The global mappings are not followed, as
  // they are read only when copied.
  followSetting(settings, SettingKey::exceptionsData, this, [this] { refresh(); });
  followSetting(settings, SettingKey::functionKeysEnabled, this, [this] { refresh(); });
}

// Brings every control in line with the store. The exception can be absent, and then the tab shows
// the inherited state with its editing buttons disabled.
void FunctionKeyOverridesTab::refresh() {
  const std::optional<AppException> exception = access_.read();
  const bool global = access_.settings().functionKeysEnabled();
  const bool present = exception.has_value();
  // True when the application has its own value, whether on or off. Exactly one side of the row
  // shows: the pill while inheriting, or the toggle with its reset button. With global on and
  // nothing stored, the status reads "Inheriting Global (ON)"; after the pill stores false, it
  // starts with "Custom: Disabled in" and the toggle is off.
  const bool switchSet = present && exception->functionKeysEnabled.has_value();
  status_->setText(present ? FunctionKeyOverrideList::switchStatus(*exception, global)
                           : FunctionKeyOverrideList::switchStatus(AppException{}, global));
  override_->setVisible(!switchSet);
  override_->setEnabled(present);
  toggle_->setVisible(switchSet);
  switchReset_->setVisible(switchSet);
  // An unset value must not be dereferenced, and the toggle is hidden then anyway.
  if (switchSet) toggle_->setOn(*exception->functionKeysEnabled);

  // An absent exception and an unset list both become an empty vector, so the code below has one
  // case to handle.
  const std::vector<FunctionKeyMapping> mappings = present && exception->functionKeyMappings
                                                       ? *exception->functionKeyMappings
                                                       : std::vector<FunctionKeyMapping>{};
  // The first function builds a row and makes its connections; the second gives a kept row its new
  // mapping without connecting again, which would make each click act twice.
  reconcileRows(
      rows_, listColumn_, 0, mappings,
      [this](const FunctionKeyMapping& mapping, int) {
        auto* row = new FunctionKeyOverrideRow(mapping, list_);
        // The row's mapping at the moment of the click: rows are refreshed in place.
        connect(row, &FunctionKeyOverrideRow::actionChosen, this, [this, row](const ButtonAction& action) {
          // The id is copied before the write, because the write can lead to refresh(), which may
          // give this row another mapping.
          const QUuid id = row->mapping().id;
          access_.write([&](AppException& e) { FunctionKeyOverrideList::updateAction(e, id, action); });
        });
        connect(row, &FunctionKeyOverrideRow::modifierToggled, this, [this, row](EventModifiers bit) {
          const QUuid id = row->mapping().id;
          access_.write([&](AppException& e) { FunctionKeyOverrideList::toggleModifier(e, id, bit); });
        });
        connect(row, &FunctionKeyOverrideRow::deleteRequested, this, [this, row] {
          const QUuid id = row->mapping().id;
          access_.write([&](AppException& e) { FunctionKeyOverrideList::remove(e, id); });
        });
        return row;
      },
      [](FunctionKeyOverrideRow* row, const FunctionKeyMapping& mapping, int) { row->setMapping(mapping); });

  // The list and the empty state take turns: exactly one of them is shown.
  list_->setVisible(!mappings.empty());
  empty_->setVisible(mappings.empty());
  // Without an exception there is no application name, so the bundle identifier stands in.
  empty_->setDetail(
      functionKeyOverridesEmptyDetail(present ? exception->appName : access_.bundleIdentifier()));
  empty_->button()->setEnabled(present);
  // This tests whether a list is stored, not whether it has rows. Copying an empty global list
  // stores an empty one, so the empty state and the reset button then show together.
  reset_->setVisible(present && exception->functionKeyMappings.has_value());
  add_->setEnabled(present);
}

}  // namespace corvane
