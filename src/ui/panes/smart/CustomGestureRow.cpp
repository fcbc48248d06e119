/*
 * Lays out one row for a custom gesture: thumbnail, name, action picker and switch, then the edit
 * and delete buttons. The constructor builds the widgets and finishes with setGesture(), which can
 * be called again to show a changed gesture in the same row. The two buttons only emit signals;
 * the row itself neither edits nor removes the gesture.
 */
#include "ui/panes/smart/CustomGestureRow.h"

#include "ui/ElasticToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/smart/CustomStrokeThumbnail.h"
#include "ui/panes/smart/GestureRowParts.h"
#include "ui/panes/smart/PlainSymbolButton.h"


namespace corvane {

CustomGestureRow::CustomGestureRow(const CustomGesture& gesture, QWidget* parent)
    : AdaptiveControlBackground(6, parent), gesture_(gesture) {
  setObjectName(QStringLiteral("customGestureRow"));
  setTracksHover(true);
  QBoxLayout* row = GestureRowParts::frame(this);
  thumbnail_ = new CustomStrokeThumbnail(gesture.cgPoints(), this);
  row->addWidget(thumbnail_);
  ThemedLabel* kind = nullptr;
  // nameColumn() hands both labels back through pointers. The name is kept for setGesture(); the
  // second label's text is fixed, so a local is enough.
  row->addWidget(GestureRowParts::nameColumn(this, 150, &name_, &kind));
  kind->setText(QStringLiteral("Custom Gesture"));
  row->addStretch(1);
  GestureRowParts::addEditors(this, row, gesture, &picker_, &switch_);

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

  // Comes last, since it uses the thumbnail, name, picker and switch made above.
  setGesture(gesture);
}

void CustomGestureRow::setGesture(const CustomGesture& gesture) {
  gesture_ = gesture;
  thumbnail_->setPoints(gesture.cgPoints());
  name_->setText(gesture.name);
  GestureRowParts::styleName(name_, gesture.isEnabled);
  GestureRowParts::showEditors(gesture, picker_, switch_);
}

}  // namespace corvane
