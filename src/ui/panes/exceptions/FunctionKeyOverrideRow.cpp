/*
 * Lays out one mapping as a row of controls and passes what the user does to them on as the row's
 * own signals. No handler here changes the stored mapping: a choice reaches mapping_ only when the
 * host calls setMapping() with the new value. The constructor ends with that same call, so first
 * display and later refreshes share one path.
 */
#include "ui/panes/exceptions/FunctionKeyOverrideRow.h"

#include "ui/SmoothTheme.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/keyboard/KeyCapView.h"

#include <QHBoxLayout>

namespace corvane {

FunctionKeyOverrideRow::FunctionKeyOverrideRow(const FunctionKeyMapping& mapping, QWidget* parent)
    : AdaptiveControlBackground(6, parent) {
  setObjectName(QStringLiteral("functionKeyOverrideRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(8);
  // F1 is only a starting label; setMapping() puts in the real key before the constructor returns.
  key_ =
      new KeyCapView(QStringLiteral("F1"), std::nullopt, false, false, KeyCapView::KeyCapSize::small, this);
  row->addWidget(makeFixedCell(key_, 44, Qt::AlignLeft, this));
  chips_ = new ModifierChips(this);
  connect(chips_, &ModifierChips::toggleRequested, this, &FunctionKeyOverrideRow::modifierToggled);
  row->addWidget(chips_);
  picker_ = new ActionPicker(mapping.action, true, this);
  connect(picker_, &ActionPicker::actionChangedByUser, this, &FunctionKeyOverrideRow::actionChosen);
  // The stretch gives the picker the width the other cells leave over.
  row->addWidget(picker_, 1);
  delete_ = makePaneTextButton(QStringLiteral("trash"), QString(), 11,
                               SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  delete_->setAccessibleName(QStringLiteral("Delete"));
  delete_->setToolTip(QStringLiteral("Delete"));
  connect(delete_, &QAbstractButton::clicked, this, &FunctionKeyOverrideRow::deleteRequested);
  row->addWidget(delete_);
  setMapping(mapping);
}

void FunctionKeyOverrideRow::setMapping(const FunctionKeyMapping& mapping) {
  // Handlers that ask mapping() for the id get the latest one, even after the row has been reused
  // for another mapping.
  mapping_ = mapping;
  key_->setKeyName(QStringLiteral("F%1").arg(mapping.functionKey));
  chips_->setModifiers(mapping.modifiers);
  picker_->setAction(mapping.action);
}

ModifierChip* FunctionKeyOverrideRow::chip(int index) const {
  return chips_->chip(index);
}

}  // namespace corvane
