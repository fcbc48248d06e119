/*
 * Builds the settings page of the radial action menu: a main toggle above a body with appearance
 * options, the slice list and a preview. Slice edits do not update the widgets directly. Each
 * handler takes a copy of the list from the store, lets RadialSliceList change it and writes it
 * back; the page follows that setting, and refreshSlices() hands the stored list to the caption,
 * the add button, the rows and the preview.
 */
#include "ui/panes/smart/RadialMenuSubTab.h"

#include "model/SettingsStore.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RadialMenuMiniPreview.h"
#include "ui/panes/smart/RadialSliceList.h"
#include "ui/panes/smart/RadialSliceRows.h"
#include "ui/panes/smart/SmartControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

RadialMenuSubTab::RadialMenuSubTab(SettingsStore& s, QWidget* parent) : QWidget(parent), settings_(s) {
  using namespace SmartControls;
  setObjectName(QStringLiteral("radialMenuSubTab"));
  // The qualification is needed: the new variable already hides the function of the same name
  // within its own initializer.
  QVBoxLayout* column = SmartControls::column(this);
  column->addWidget(toggle(s, s.radialMenuEnabled, "Enable Radial Quick Action Menu",
                           "Hold a mouse button to summon a circular pie menu at the cursor for instant access to "
                           "customizable actions.",
                           this));

  // shownWhile() fills this in through the pointer, so it must not be used before that call. The
  // controls below take menu as their parent and so are hidden along with it.
  QBoxLayout* body = nullptr;
  QWidget* menu = shownWhile(s, s.radialMenuEnabled, this, &body);
  body->addWidget(divider(menu));
  body->addWidget(toggle(s, s.radialMenuLiquidGlass, "Liquid Glass Mode",
                         "Use frosted translucent material instead of solid dark fill.", menu));
  body->addWidget(toggle(s, s.radialMenuShowLabels, "Show Slice Labels",
                         "Display text labels alongside icons in each pie slice.", menu));
  body->addWidget(divider(menu));
  // The label drops any fraction, so 140.0 reads "140pt".
  auto* radius = (new CompactSlider(
                      80, 200, 10, [](double v) { return QString::number(qint64(v)) + QStringLiteral("pt"); },
                      140, 36, menu))
                     ->bind(s, s.radialMenuRadius);
  body->addWidget(captionRow(QStringLiteral("Menu Radius"), radius, menu));
  body->addWidget(divider(menu));

  auto* list = new QVBoxLayout;
  list->setSpacing(6);
  auto* header = new QHBoxLayout;
  header_ = text(QString(), 10, QFont::Bold, ThemedLabel::Style::secondary, menu);
  header_->setFont(SmoothTheme::font(10, QFont::Bold, 0.5));
  header->addWidget(header_);
  header->addStretch(1);
  PlainSymbolButton::Look look;
  look.textColor = SmoothTheme::accent();
  look.spacing = 3;
  add_ = new PlainSymbolButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Add Slice"), look, menu);
  add_->setObjectName(QStringLiteral("addSlice"));
  connect(add_, &QAbstractButton::clicked, this, [this] {
    // The edit is made on a local copy, and the setting is written only when add() returns true; a
    // refused edit leaves the store untouched.
    std::vector<RadialMenuItem> slices = settings_.radialMenuItems();
    if (RadialSliceList::add(slices)) settings_.radialMenuItems.set(slices);
  });
  header->addWidget(add_);
  list->addLayout(header);
  rows_ = new RadialSliceRows(menu);
  // The index is a position in the list the rows were last given. It is valid for the list read
  // here because refreshSlices() passes the slices on in stored order.
  connect(rows_, &RadialSliceRows::sliceUpdated, this, [this](int index, const RadialMenuItem& slice) {
    std::vector<RadialMenuItem> slices = settings_.radialMenuItems();
    if (RadialSliceList::update(slices, index, slice)) settings_.radialMenuItems.set(slices);
  });
  connect(rows_, &RadialSliceRows::deleteRequested, this, [this](int index) {
    std::vector<RadialMenuItem> slices = settings_.radialMenuItems();
    if (RadialSliceList::remove(slices, index)) settings_.radialMenuItems.set(slices);
  });
  list->addWidget(rows_);
  body->addLayout(list);
  body->addWidget(divider(menu));

  // A fixed size, whatever the menu's radius.
  preview_ = new RadialMenuMiniPreview({}, 48, menu);
  // This overrides the size hint derived from the radius of 48; the preview centres its drawing in
  // the square.
  preview_->setFixedSize(110, 110);
  auto* previewRow = new QHBoxLayout;
  previewRow->setContentsMargins(0, 4, 0, 0);
  previewRow->addStretch(1);
  previewRow->addWidget(preview_);
  previewRow->addStretch(1);
  body->addLayout(previewRow);
  column->addWidget(menu);

  // Comes last because refreshSlices() uses header_, add_, rows_ and preview_, which must all
  // exist by then.
  followSetting(s, SettingKey::radialMenuItemsData, this, [this] { refreshSlices(); });
}

void RadialMenuSubTab::refreshSlices() {
  const std::vector<RadialMenuItem> slices = settings_.radialMenuItems();
  header_->setText(QStringLiteral("Menu Slices (%1)").arg(slices.size()));
  // The button disappears when canAdd() refuses the current count and returns once a removal makes
  // room.
  add_->setVisible(RadialSliceList::canAdd(slices.size()));
  rows_->setSlices(slices);
  preview_->setItems(slices);
}

}  // namespace corvane
