/*
 * Shows and edits the button overrides of one application, found by its bundle identifier. Edits
 * go one way round: a button or row handler calls access_.write() with a ButtonOverrideList
 * operation, and the change of the stored exceptions brings refresh() to update the rows. Handlers
 * therefore do not touch the widgets themselves. The tab holds no copy of the mappings beyond the
 * entries its rows show.
 */
#include "ui/panes/exceptions/ButtonOverridesTab.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/panes/SettingsPanes.h"
#include "ui/panes/exceptions/ButtonOverrideList.h"
#include "ui/panes/exceptions/ButtonOverrideRow.h"
#include "ui/panes/exceptions/OverrideEmptyState.h"
#include "ui/panes/exceptions/OverrideTabParts.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RowReconciler.h"

#include <QBoxLayout>

namespace corvane {
namespace {
QString buttonOverridesEmptyDetail(const QString& appName) {
  return QStringLiteral("All mouse buttons will use your global button mappings when ") + appName +
         QStringLiteral(" is in the foreground.");
}
}  // namespace

ButtonOverridesTab::ButtonOverridesTab(const SettingsPaneServices& services, const QString& bundleIdentifier,
                                       QWidget* parent)
    : QWidget(parent), access_(services.settings, bundleIdentifier) {
  setObjectName(QStringLiteral("buttonOverridesTab"));
  QBoxLayout* column = OverrideTabParts::column(this, 10);

  const OverrideTabParts::MappingList parts =
      OverrideTabParts::mappingList(column, QStringLiteral("Custom Button Mappings"), this);
  add_ = parts.add;
  reset_ = parts.reset;
  list_ = parts.list;
  listColumn_ = parts.rows;
  connect(add_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { ButtonOverrideList::add(e); }); });
  connect(reset_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { ButtonOverrideList::reset(e); }); });
  // Created with an empty name; refresh() puts in the sentence with the real one.
  empty_ = new OverrideEmptyState(QStringLiteral("button.programmable"),
                                  QStringLiteral("No button overrides configured"),
                                  buttonOverridesEmptyDetail(QString()), QString(), this);
  column->addWidget(empty_);
  // Spare height stays below the content: rows keep their own height.
  column->addStretch(1);

  // Set up last, since refresh() uses the list, the buttons and the empty notice created above.
  followSetting(services.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
}

// An exception that is not found gives an empty list, which shows the empty notice and disables
// adding.
void ButtonOverridesTab::refresh() {
  const std::optional<AppException> exception = access_.read();
  const std::vector<AppException::ParsedMapping> entries =
      exception ? exception->parsedButtonMappings() : std::vector<AppException::ParsedMapping>{};
  // Rows are reused where possible: the first callback builds and wires a new one, the second
  // gives an existing one its new entry. The connections are made only on creation, so a reused
  // row does not report twice.
  reconcileRows(
      rows_, listColumn_, 0, entries,
      [this](const AppException::ParsedMapping& entry, int) {
        auto* row = new ButtonOverrideRow(entry, list_);
        // The row's entry at the moment of the click: rows are refreshed in place.
        connect(row, &ButtonOverrideRow::actionChosen, this, [this, row](const ButtonAction& action) {
          // A copy, because the write can lead back to refresh(), which replaces the row's own
          // entry.
          const AppException::ParsedMapping entry = row->entry();
          access_.write(
              [&](AppException& e) { ButtonOverrideList::update(e, entry.storedKey, entry.event, action); });
        });
        connect(row, &ButtonOverrideRow::deleteRequested, this, [this, row] {
          // Copied for the same reason; the row itself may be gone once its entry is removed.
          const QString key = row->entry().storedKey;
          access_.write([&](AppException& e) { ButtonOverrideList::remove(e, key); });
        });
        return row;
      },
      [](ButtonOverrideRow* row, const AppException::ParsedMapping& entry, int) { row->setEntry(entry); });

  list_->setVisible(!entries.empty());
  empty_->setVisible(entries.empty());
  // Falls back to the bundle identifier while there is no exception to take a name from.
  empty_->setDetail(buttonOverridesEmptyDetail(exception ? exception->appName : access_.bundleIdentifier()));
  // Depends on the field being set and not on the rows: a dictionary with only unreadable keys
  // lists nothing, yet can still be reset to inherit.
  reset_->setVisible(exception && exception->buttonMappings.has_value());
  // Adding is also off without an exception, but the tooltip is kept for the case where the
  // buttons have run out. Its names are one above the stored numbers: 2 is B3 and 31 is B32.
  const bool canAdd = exception && ButtonOverrideList::canAdd(*exception);
  add_->setEnabled(canAdd);
  add_->setToolTip(exception && !canAdd
                       ? QStringLiteral("Every button from B3 to B32 already has an override.")
                       : QString());
}

}  // namespace corvane
