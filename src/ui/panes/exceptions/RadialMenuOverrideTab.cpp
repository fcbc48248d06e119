/*
 * Shows and edits the radial menu slices that one application can have in place of the global
 * ones. Each user action becomes a small edit passed to access_.write(), with the change itself
 * done by RadialOverrideList; the handlers do not update the widgets. refresh() reads the
 * exception back and switches between two faces: toolbar, slices and reset while an override is
 * set, the Override pill and the empty state otherwise.
 */
#include "ui/panes/exceptions/RadialMenuOverrideTab.h"

#include "model/RadialMenuPreset.h"
#include "model/SettingsStore.h"
#include "ui/ActionText.h"
#include "ui/PopupMenuButton.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/SettingsPanes.h"
#include "ui/panes/exceptions/OverrideEmptyState.h"
#include "ui/panes/exceptions/OverrideTabParts.h"
#include "ui/panes/exceptions/RadialOverrideList.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RadialSliceList.h"
#include "ui/panes/smart/RadialSliceRows.h"

#include <QBoxLayout>
#include <QMenu>

namespace corvane {

RadialMenuOverrideTab::RadialMenuOverrideTab(const SettingsPaneServices& services,
                                             const QString& bundleIdentifier, QWidget* parent)
    : QWidget(parent), access_(services.settings, bundleIdentifier) {
  setObjectName(QStringLiteral("radialMenuOverrideTab"));
  QBoxLayout* column = OverrideTabParts::column(this, 12);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(OverrideTabParts::title(QStringLiteral("Radial Menu Override"), this));
  header->addStretch(1);
  reset_ = OverrideTabParts::resetToGlobalButton(this);
  connect(reset_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { RadialOverrideList::reset(e); }); });
  header->addWidget(reset_);
  override_ = OverrideTabParts::overridePill(this);
  connect(override_, &QAbstractButton::clicked, this, [this] {
    // Read at the click, so the override is handed the global slices as they stand now, not as
    // they were when the tab was built.
    const std::vector<RadialMenuItem> global = access_.settings().radialMenuItems();
    access_.write([&](AppException& e) { RadialOverrideList::overrideWithGlobal(e, global); });
  });
  header->addWidget(override_);
  column->addLayout(header);

  // The preset menu and Add Slice share one widget, so refresh() can hide both with a single call.
  toolbar_ = new QWidget(this);
  auto* tools = new QHBoxLayout(toolbar_);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->setSpacing(8);
  presets_ = new PopupMenuButton(toolbar_);
  presets_->setObjectName(QStringLiteral("loadPreset"));
  presets_->setSymbol(QStringLiteral("wand.and.stars"));
  presets_->setSymbolStyle(11, SmoothTheme::accent(), 14);
  presets_->setTextFont(SmoothTheme::font(11, QFont::Medium));
  presets_->setPadding(8, 4);
  presets_->setSpacing(4);
  presets_->setText(ActionText::literal(QStringLiteral("Load Preset...")));
  presets_->setMinimumWidth(120);
  presets_->setMenuBuilder([this](QMenu& menu) {
    const std::vector<RadialMenuPreset>& list = RadialMenuPreset::presets();
    // The index is captured by value because the loop variable is gone when an action is chosen.
    // Passing this as context drops the connection if the tab is destroyed first.
    for (size_t i = 0; i < list.size(); ++i)
      menu.addAction(ActionText::literal(list[i].name), this, [this, i] { loadPreset(int(i)); });
  });
  tools->addWidget(presets_);
  tools->addStretch(1);
  PlainSymbolButton::Look look;
  look.textColor = SmoothTheme::accent();
  look.spacing = 3;
  add_ =
      new PlainSymbolButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Add Slice"), look, toolbar_);
  add_->setObjectName(QStringLiteral("addSlice"));
  connect(add_, &QAbstractButton::clicked, this,
          [this] { access_.write([](AppException& e) { RadialOverrideList::add(e); }); });
  tools->addWidget(add_);
  column->addWidget(toolbar_);

  rows_ = new RadialSliceRows(this);
  connect(rows_, &RadialSliceRows::sliceUpdated, this, [this](int index, const RadialMenuItem& slice) {
    // The edit captures this handler's arguments by reference, so it is valid only during the call
    // and must not be kept for later. The same goes for the other edits that capture by reference.
    access_.write([&](AppException& e) { RadialOverrideList::update(e, index, slice); });
  });
  connect(rows_, &RadialSliceRows::deleteRequested, this, [this](int index) {
    access_.write([&](AppException& e) { RadialOverrideList::remove(e, index); });
  });
  column->addWidget(rows_);

  // The empty button text leaves the button out; the Override pill in the header is the way to
  // start an override.
  empty_ = new OverrideEmptyState(
      QStringLiteral("circle.grid.cross.fill"), QStringLiteral("No radial menu override"),
      QStringLiteral("The radial menu will use your global configuration in this app."), QString(), this);
  column->addWidget(empty_);
  // Spare height stays below the content: rows keep their own height.
  column->addStretch(1);

  // Comes last because refresh() uses the widgets created above, whose pointers are unset until
  // then. The global slices are not followed, as the tab never displays them.
  followSetting(services.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
}

void RadialMenuOverrideTab::loadPreset(int index) {
  const std::vector<RadialMenuPreset>& list = RadialMenuPreset::presets();
  // An index outside the list is dropped before anything is written.
  if (index < 0 || size_t(index) >= list.size()) return;
  const RadialMenuPreset& preset = list[size_t(index)];
  access_.write([&](AppException& e) { RadialOverrideList::loadPreset(e, preset); });
}

void RadialMenuOverrideTab::refresh() {
  const std::optional<AppException> exception = access_.read();
  // A stored but empty slice list still counts as an override: the toolbar stays, so slices can be
  // added, and the empty state stays hidden.
  const bool set = exception && exception->radialMenuItems.has_value();
  const std::vector<RadialMenuItem> slices =
      set ? *exception->radialMenuItems : std::vector<RadialMenuItem>{};
  reset_->setVisible(set);
  override_->setVisible(!set);
  // With no exception for the application there is nothing to hold an override, so the pill stays
  // visible but cannot be clicked.
  override_->setEnabled(exception.has_value());
  toolbar_->setVisible(set);
  // Hidden rather than disabled when canAdd() refuses the current count; while no override is set,
  // the hidden toolbar covers it anyway.
  add_->setVisible(RadialSliceList::canAdd(slices.size()));
  // Without an override this passes an empty list, so the slices of a removed override are not
  // kept behind the hidden rows.
  rows_->setSlices(slices);
  rows_->setVisible(set);
  empty_->setVisible(!set);
}

}  // namespace corvane
