/*
 * Shows one built-in shape rule as a row of icon, texts, action picker and switch. The constructor
 * creates the widgets and leaves their content to setRule, which also serves later updates, so a
 * new and a reused row look alike. User edits leave through the updated signal without touching
 * rule_.
 */
#include "ui/panes/smart/GestureRuleRow.h"

#include "ui/ElasticToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/smart/GestureRowParts.h"
#include "ui/panes/smart/SmartControls.h"

#include <QHBoxLayout>

namespace corvane {

GestureRuleRow::GestureRuleRow(const GestureRule& rule, QWidget* parent)
    : AdaptiveControlBackground(6, parent), rule_(rule) {
  setObjectName(QStringLiteral("gestureRuleRow"));
  setTracksHover(true);
  QBoxLayout* row = GestureRowParts::frame(this);

  tile_ = new WashPlate(6, 0.06, 0, this);
  tile_->setFixedSize(28, 28);
  auto* tileLayout = new QHBoxLayout(tile_);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  icon_ = new SymbolLabel(QString(), 12, QColor(), tile_);
  tileLayout->addWidget(icon_, 0, Qt::AlignCenter);
  row->addWidget(tile_);

  row->addWidget(GestureRowParts::nameColumn(this, 160, &name_, &shape_));
  row->addStretch(1);
  // The editors' handlers copy value() when the user acts, so they start from the rule_ last set
  // and not from the rule passed here.
  GestureRowParts::addEditors(this, row, rule, &picker_, &switch_);

  setRule(rule);
}

void GestureRuleRow::setRule(const GestureRule& rule) {
  rule_ = rule;
  icon_->setSymbol(systemImage(rule.shapeID));
  QColor tint = SmoothTheme::accent();
  if (!rule.isEnabled) {
    tint = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
    // Scales the colour's own opacity instead of replacing it: an alpha of 0.5 would become 0.3.
    tint.setAlphaF(tint.alphaF() * 0.6f);
  }
  icon_->setColor(tint);
  name_->setText(displayName(rule.shapeID));
  GestureRowParts::styleName(name_, rule.isEnabled);
  shape_->setText(QStringLiteral("Shape: ") + symbolString(rule.shapeID));
  GestureRowParts::showEditors(rule, picker_, switch_);
}

}  // namespace corvane
