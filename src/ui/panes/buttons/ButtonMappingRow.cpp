/*
 * Shows one button mapping as an editable row and turns the user's changes into writes through the
 * row's binding. A new button, trigger or modifier key takes the guarded path: attempt() checks
 * the proposed event against the shared list, then either reports the conflict or calls write().
 * The action and the two check boxes leave the event alone and go to write() directly. write()
 * ends in showMapping(), which reads the binding again, so the controls show what the binding
 * holds and not what was asked for.
 */
#include "ui/panes/buttons/ButtonMappingRow.h"

#include "ui/ActionText.h"
#include "ui/PopupMenuButton.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/FixedCellItem.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/buttons/ButtonMappingEdits.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPainter>

namespace corvane {
namespace {

// A grey of the given level from 0 (black) to 255 (white), with alpha from 0 to 1.
QColor tint(int level, qreal alpha) {
  QColor c(level, level, level);
  c.setAlphaF(float(alpha));
  return c;
}

}  // namespace

// Builds the controls once with placeholder values; setRow() gives them a mapping and may be
// called again to show another one.
ButtonMappingRow::ButtonMappingRow(QWidget* parent) : QWidget(parent) {
  // Two lines: what triggers the mapping, then the action on a line of its own, where even the
  // longest action name and a shortcut's Linux label fit whole at the window's narrowest width.
  auto* lines = new QVBoxLayout(this);
  lines->setContentsMargins(10, 6, 10, 6);
  lines->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  lines->addLayout(row);

  buttonMenu_ = new PopupMenuButton(this);
  buttonMenu_->setTextFont(SmoothTheme::font(11, QFont::DemiBold));
  buttonMenu_->setPadding(5, 5);
  buttonMenu_->setSpacing(4);
  buttonMenu_->setFixedWidth(kButtonColumnWidth);
  // The row hands over a builder, not a finished menu, so the " (In Use)" marks are worked out
  // from the mapping and list the row has when the builder runs.
  buttonMenu_->setMenuBuilder([this](QMenu& menu) { buildButtonMenu(menu); });
  row->addWidget(buttonMenu_);

  triggerMenu_ = new PopupMenuButton(this);
  triggerMenu_->setTextFont(SmoothTheme::font(10.5, QFont::Medium));
  triggerMenu_->setPadding(7, 5);
  triggerMenu_->setSpacing(4);
  triggerMenu_->setFixedWidth(118);
  triggerMenu_->setMenuBuilder([this](QMenu& menu) { buildTriggerMenu(menu); });
  row->addWidget(triggerMenu_);

  chips_ = new ModifierChips(this);
  // A chip only asks for the change. Its new state comes from showMapping() after the edit is
  // accepted, and a refusal leaves the mapping as it was.
  connect(chips_, &ModifierChips::toggleRequested, this, [this](EventModifiers bit) { attemptToggleModifier(bit); });
  row->addWidget(chips_);
  // Takes up the spare width, so the active, pass and delete cells added below sit at the right
  // edge.
  row->addStretch(1);

  auto* actionLine = new QHBoxLayout;
  actionLine->setSpacing(8);
  lines->addLayout(actionLine);
  auto* caption = new ThemedLabel(QStringLiteral("Mapped Action"), ThemedLabel::Style::secondary, this);
  caption->setFont(SmoothTheme::font(10, QFont::Bold));
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // As wide as the button menu above, with the same spacing of 8, so the action picker starts
  // level with the trigger menu.
  caption->setFixedWidth(kButtonColumnWidth);
  actionLine->addWidget(caption);
  action_ = new ActionPicker(ButtonAction::doNothing(), true, this);
  connect(action_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    // Edits start from a copy of the whole shown mapping, because write() replaces the mapping as
    // one value and the other fields have to survive.
    ButtonMapping value = shown_;
    value.action = action;
    write(value);
  });
  actionLine->addWidget(action_, 1);

  active_ = new SettingsCheckbox(QString(), true, 11, this);
  active_->setAccessibleName(QStringLiteral("Active"));
  connect(active_, &SettingsCheckbox::changedByUser, this, [this](bool on) {
    ButtonMapping value = shown_;
    value.isEnabled = on;
    write(value);
  });
  addFixedCell(row, active_, 38, Qt::AlignCenter);

  pass_ = new SettingsCheckbox(QString(), false, 11, this);
  pass_->setAccessibleName(QStringLiteral("Pass"));
  connect(pass_, &SettingsCheckbox::changedByUser, this, [this](bool on) {
    ButtonMapping value = shown_;
    value.clickThrough = on;
    write(value);
  });
  addFixedCell(row, pass_, 36, Qt::AlignCenter);

  auto* trash = makePaneTextButton(QStringLiteral("trash"), QString(), 9.5,
                                   SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  trash->setAccessibleName(QStringLiteral("Delete"));
  connect(trash, &QAbstractButton::clicked, this, [this] {
    // The callback is looked up at the click, so it can be set or replaced after the row is built.
    if (onDelete_) onDelete_();
  });
  delete_ = trash;
  addFixedCell(row, trash, 22, Qt::AlignCenter);
}

// allMappings must not be null, since attempt() and both menu builders dereference it. It should
// hold the current list, as conflicts are judged against it alone.
void ButtonMappingRow::setRow(PaneBinding<ButtonMapping> mapping,
                              std::shared_ptr<const std::vector<ButtonMapping>> allMappings, bool isHighlighted) {
  binding_.emplace(std::move(mapping));
  all_ = std::move(allMappings);
  if (highlighted_ != isHighlighted) {
    highlighted_ = isHighlighted;
    update();
  }
  showMapping();
}

void ButtonMappingRow::showMapping() {
  // Without a binding the row shows a default mapping.
  shown_ = binding_ ? binding_->get() : ButtonMapping{};
  buttonMenu_->setText(ButtonMappingEdits::buttonShortLabel(shown_.event.buttonNumber));
  buttonMenu_->setToolTip(buttonMenu_->text());
  triggerMenu_->setText(ButtonMappingEdits::triggerShortLabel(shown_.event.trigger));
  chips_->setModifiers(shown_.event.modifiers);
  action_->setAction(shown_.action);
  active_->setOn(shown_.isEnabled);
  pass_->setOn(shown_.clickThrough);
}

// Without a binding nothing is stored, and the controls return to the default mapping.
void ButtonMappingRow::write(const ButtonMapping& value) {
  if (binding_) binding_->set(value);
  showMapping();
}

// Checks again even though taken menu entries are disabled: the chips have no such marks, and the
// public attempt methods can be called directly.
void ButtonMappingRow::attempt(const ButtonEvent& proposed) {
  auto result = ButtonMappingEdits::propose(*all_, shown_, proposed);
  if (const QString* refusal = std::get_if<QString>(&result)) {
    if (onConflict_) onConflict_(*refusal);
    // On a refusal neither the binding nor shown_ has been touched, so there is nothing to undo.
    return;
  }
  write(std::get<ButtonMapping>(result));
}

void ButtonMappingRow::attemptSetButton(int64_t buttonNumber) {
  attempt(ButtonMappingEdits::withButton(shown_.event, buttonNumber));
}

void ButtonMappingRow::attemptSetTrigger(ButtonTrigger trigger) {
  attempt(ButtonMappingEdits::withTrigger(shown_.event, trigger));
}

void ButtonMappingRow::attemptToggleModifier(EventModifiers bit) {
  attempt(ButtonMappingEdits::withModifierToggled(shown_.event, bit));
}

void ButtonMappingRow::buildButtonMenu(QMenu& menu) {
  for (const auto& section : ButtonMappingEdits::buttonMenu()) {
    menu.addSection(QString::fromUtf8(section.title));
    for (const auto& entry : section.entries) {
      // Each entry is tested with the row's present trigger and modifier keys. If another mapping
      // holds button 3 with Hold and the same keys, "Back Button (B4)" is in use while this row is
      // set to Hold, but free once it is set to Single Click.
      const bool taken = ButtonMappingEdits::holderOf(
                             *all_, shown_.id, ButtonMappingEdits::withButton(shown_.event, entry.value))
                             .has_value();
      QString title = QString::fromUtf8(entry.title);
      if (taken) title += QStringLiteral(" (In Use)");
      QAction* action = menu.addAction(ActionText::literal(title));
      // The row's own current button stays enabled, because holderOf() leaves out the mapping with
      // this id.
      action->setEnabled(!taken);
      const int value = entry.value;
      connect(action, &QAction::triggered, this, [this, value] { attemptSetButton(value); });
    }
  }
}

void ButtonMappingRow::buildTriggerMenu(QMenu& menu) {
  for (const auto& section : ButtonMappingEdits::triggerMenu()) {
    // "Drag & Swipe Gestures" contains an ampersand, which Qt menus read as the mark of a shortcut
    // letter.
    menu.addSection(ActionText::literal(QString::fromUtf8(section.title)));
    for (const auto& entry : section.entries) {
      const auto trigger = ButtonTrigger(entry.value);
      // Here the button and modifier keys stay fixed and the trigger varies, the reverse of the
      // button menu.
      const bool taken =
          ButtonMappingEdits::holderOf(*all_, shown_.id, ButtonMappingEdits::withTrigger(shown_.event, trigger))
              .has_value();
      QString title = QString::fromUtf8(entry.title);
      if (taken) title += QStringLiteral(" (In Use)");
      QAction* action = menu.addAction(ActionText::literal(title));
      action->setEnabled(!taken);
      connect(action, &QAction::triggered, this, [this, trigger] { attemptSetTrigger(trigger); });
    }
  }
}

void ButtonMappingRow::paintEvent(QPaintEvent*) {
  const bool dark = SmoothTheme::isDark(palette());
  // A plain row gets a faint white tint on a dark theme and a faint black one on a light theme; a
  // highlighted row gets the accent colour, made translucent on the next line.
  QColor fill = highlighted_ ? SmoothTheme::accent() : tint(dark ? 255 : 0, dark ? 0.04 : 0.03);
  if (highlighted_) fill.setAlphaF(dark ? 0.16f : 0.12f);
  QColor outline = highlighted_ ? SmoothTheme::accent() : tint(dark ? 255 : 0, dark ? 0.08 : 0.06);
  if (highlighted_) outline.setAlphaF(0.45f);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(outline, 0.75));
  painter.setBrush(fill);
  // The outline is centred on the rectangle's edge and reaches 0.75 / 2 = 0.375 beyond it, so an
  // inset of 0.4 keeps it from being clipped by the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 8, 8);
}

ModifierChip* ButtonMappingRow::chip(int index) const {
  return chips_->chip(index);
}

}  // namespace corvane
