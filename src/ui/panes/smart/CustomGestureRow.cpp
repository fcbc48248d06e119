#include "ui/panes/smart/CustomGestureRow.h"

#include "ui/ElasticToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/smart/CustomStrokeThumbnail.h"
#include "ui/panes/smart/GestureRowParts.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

CustomGestureRow::CustomGestureRow(const CustomGesture& gesture, QWidget* parent)
    : AdaptiveControlBackground(6, parent), gesture_(gesture) {
  setObjectName(QStringLiteral("customGestureRow"));
  setTracksHover(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);

  thumbnail_ = new CustomStrokeThumbnail(gesture.cgPoints(), this);
  row->addWidget(thumbnail_);

  auto* texts = new QWidget(this);
  texts->setMinimumWidth(150);
  auto* column = new QVBoxLayout(texts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  name_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, texts);
  name_->setFont(SmoothTheme::font(11, QFont::DemiBold));
  column->addWidget(name_);
  auto* kind = new ThemedLabel(QStringLiteral("Custom Gesture"), ThemedLabel::Style::secondary, texts);
  kind->setFont(SmoothTheme::font(9));
  column->addWidget(kind);
  row->addWidget(texts);
  row->addStretch(1);

  picker_ = new ActionPicker(gesture.action, true, this);
  connect(picker_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    CustomGesture edited = gesture_;
    edited.action = action;
    emit updated(edited);
  });
  row->addWidget(picker_);

  switch_ = GestureRowParts::rowSwitch(gesture.isEnabled, this);
  connect(switch_, &ElasticToggle::changedByUser, this, [this](bool on) {
    CustomGesture edited = gesture_;
    edited.isEnabled = on;
    emit updated(edited);
  });
  row->addWidget(switch_);

  PlainSymbolButton::Look look;
  look.symbolSize = 11;
  look.symbolColor = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  auto* edit = new PlainSymbolButton(QStringLiteral("pencil"), QString(), look, this);
  edit->setToolTip(QStringLiteral("Edit gesture name or redraw shape"));
  edit->setAccessibleName(QStringLiteral("Edit gesture"));
  connect(edit, &QAbstractButton::clicked, this, &CustomGestureRow::editRequested);
  row->addWidget(edit);
  edit_ = edit;
  auto* remove = new PlainSymbolButton(QStringLiteral("trash"), QString(), look, this);
  remove->setToolTip(QStringLiteral("Delete custom gesture"));
  remove->setAccessibleName(QStringLiteral("Delete gesture"));
  connect(remove, &QAbstractButton::clicked, this, &CustomGestureRow::deleteRequested);
  row->addWidget(remove);
  delete_ = remove;

  setGesture(gesture);
}

void CustomGestureRow::setGesture(const CustomGesture& gesture) {
  gesture_ = gesture;
  thumbnail_->setPoints(gesture.cgPoints());
  name_->setText(gesture.name);
  GestureRowParts::styleName(name_, gesture.isEnabled);
  picker_->setAction(gesture.action);
  picker_->setEnabled(gesture.isEnabled);
  switch_->setOn(gesture.isEnabled);
}

}  // namespace corvane
