#pragma once

#include "ui/ElasticToggle.h"
#include "ui/editors/ActionPicker.h"

#include <QBoxLayout>
#include <QString>

namespace corvane {

class ThemedLabel;

// Pieces the two gesture rows share.
namespace GestureRowParts {

// The row's frame: padding 8 by 4, spacing 8.
QBoxLayout* frame(QWidget* row);
// The name over a small detail line, at least minWidth wide; the name is returned through name,
// the detail through detail.
QWidget* nameColumn(QWidget* row, int minWidth, ThemedLabel** name, ThemedLabel** detail);
// Primary while enabled, secondary otherwise.
void styleName(ThemedLabel* name, bool isEnabled);

// The compact action picker and the bare switch of a row, each reporting a copy of the row's
// value with its field changed through the row's updated signal.
template <typename Row, typename Value>
void addEditors(Row* row, QBoxLayout* layout, const Value& value, ActionPicker** picker, ElasticToggle** toggle) {
  *picker = new ActionPicker(value.action, true, row);
  QObject::connect(*picker, &ActionPicker::actionChangedByUser, row, [row](const ButtonAction& action) {
    Value edited = row->value();
    edited.action = action;
    emit row->updated(edited);
  });
  *toggle = new ElasticToggle(QString(), value.isEnabled, QString(), row);
  (*toggle)->setAccessibleName(QStringLiteral("Enabled"));
  (*toggle)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  (*toggle)->setFixedSize(40, 26);
  QObject::connect(*toggle, &ElasticToggle::changedByUser, row, [row](bool on) {
    Value edited = row->value();
    edited.isEnabled = on;
    emit row->updated(edited);
  });
  layout->addWidget(*picker);
  layout->addWidget(*toggle);
}

// Shows a value's action and switch; the action is dimmed and locked while it is off.
template <typename Value>
void showEditors(const Value& value, ActionPicker* picker, ElasticToggle* toggle) {
  picker->setAction(value.action);
  picker->setEnabled(value.isEnabled);
  toggle->setOn(value.isEnabled);
}

}  // namespace GestureRowParts

}  // namespace corvane
