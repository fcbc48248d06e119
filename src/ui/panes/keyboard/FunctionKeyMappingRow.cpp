/*
 * Lays out the controls of one mapping and keeps them in step with a binding. A change of the
 * action or the enabled box copies the value last shown, alters one field, writes it through the
 * binding and reads the result back. Modifier toggles and deletion leave through the host's
 * callbacks instead, and the row changes nothing on its own for them. Until setRow() has supplied
 * a binding, the controls have nowhere to write.
 */
#include "ui/panes/keyboard/FunctionKeyMappingRow.h"

#include "ui/SettingsCheckbox.h"
#include "ui/SmoothTheme.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/keyboard/KeyCapView.h"

#include <QHBoxLayout>
#include <QPainter>

namespace corvane {

FunctionKeyMappingRow::FunctionKeyMappingRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  key_ = new KeyCapView(QStringLiteral("F1"), std::nullopt, false, false, KeyCapView::KeyCapSize::small, this);
  // The cap's shadow room overhangs its 44 pt column.
  row->addWidget(makeFixedCell(key_, 44, Qt::AlignLeft, this));
  chips_ = new ModifierChips(this);
  // The chips do not write the modifiers themselves, because a toggle can be refused:
  // KeyboardPaneModel::toggleModifier() rejects a combination that another mapping of the same key
  // holds.
  connect(chips_, &ModifierChips::toggleRequested, this, [this](EventModifiers bit) {
    if (onToggle_) onToggle_(bit);
  });
  row->addWidget(chips_);
  action_ = new ActionPicker(ButtonAction::doNothing(), true, this);
  connect(action_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    // Copying the whole shown mapping carries its id, key and modifiers along unchanged.
    FunctionKeyMapping value = shown_;
    value.action = action;
    write(value);
  });
  row->addWidget(action_, 1);
  enabled_ = new SettingsCheckbox(QString(), true, 11, this);
  enabled_->setAccessibleName(QStringLiteral("Active"));
  connect(enabled_, &SettingsCheckbox::changedByUser, this, [this](bool on) {
    FunctionKeyMapping value = shown_;
    value.isEnabled = on;
    write(value);
  });
  row->addWidget(makeFixedCell(enabled_, 44, Qt::AlignCenter, this));
  auto* trash = makePaneTextButton(QStringLiteral("trash"), QString(), 9,
                                   SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  trash->setAccessibleName(QStringLiteral("Delete"));
  connect(trash, &QAbstractButton::clicked, this, [this] {
    if (onDelete_) onDelete_();
  });
  delete_ = makeFixedCell(trash, 44, Qt::AlignCenter, this);
  row->addWidget(delete_);
}

void FunctionKeyMappingRow::setRow(PaneBinding<FunctionKeyMapping> mapping, bool isHighlighted) {
  binding_.emplace(std::move(mapping));
  if (highlighted_ != isHighlighted) {
    highlighted_ = isHighlighted;
    update();
  }
  show();
}

// Hides QWidget::show(): within this class a plain show() reloads the controls and does not make
// the widget visible.
void FunctionKeyMappingRow::show() {
  shown_ = binding_ ? binding_->get() : FunctionKeyMapping{};
  key_->setKeyName(QStringLiteral("F%1").arg(shown_.functionKey));
  key_->setSelected(highlighted_);
  chips_->setModifiers(shown_.modifiers);
  action_->setAction(shown_.action);
  enabled_->setOn(shown_.isEnabled);
}

// Reads back after writing because a binding may drop the value, for instance once the mapping is
// deleted; the controls then follow what is stored.
void FunctionKeyMappingRow::write(const FunctionKeyMapping& value) {
  if (binding_) binding_->set(value);
  show();
}

void FunctionKeyMappingRow::paintEvent(QPaintEvent*) {
  const bool dark = SmoothTheme::isDark(palette());
  QColor fill, outline;
  qreal width = 0.75;
  if (highlighted_) {
    fill = SmoothTheme::accent();
    fill.setAlphaF(dark ? 0.15f : 0.10f);
    outline = SmoothTheme::accent();
    outline.setAlphaF(0.4f);
    width = 1;
  } else {
    fill = dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8);
    outline = dark ? QColor(255, 255, 255, 15) : QColor(0, 0, 0, 15);
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(outline, width));
  painter.setBrush(fill);
  // The pen is centred on the path, so the half-pixel inset keeps even the 1-wide highlighted
  // outline within the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

ModifierChip* FunctionKeyMappingRow::chip(int index) const {
  return chips_->chip(index);
}

}  // namespace corvane
