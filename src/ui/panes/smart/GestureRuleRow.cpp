#include "ui/panes/smart/GestureRuleRow.h"

#include "ui/ElasticToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/smart/GestureRowParts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {

GestureRuleRow::GestureRuleRow(const GestureRule& rule, QWidget* parent)
    : AdaptiveControlBackground(6, parent), rule_(rule) {
  setObjectName(QStringLiteral("gestureRuleRow"));
  setTracksHover(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);

  // The tile is painted by the row (below); the symbol sits on it.
  tile_ = new QWidget(this);
  tile_->setFixedSize(28, 28);
  auto* tileLayout = new QHBoxLayout(tile_);
  tileLayout->setContentsMargins(0, 0, 0, 0);
  icon_ = new SymbolLabel(QString(), 12, QColor(), tile_);
  tileLayout->addWidget(icon_, 0, Qt::AlignCenter);
  row->addWidget(tile_);

  auto* texts = new QWidget(this);
  texts->setMinimumWidth(160);
  auto* column = new QVBoxLayout(texts);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  name_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, texts);
  name_->setFont(SmoothTheme::font(11, QFont::DemiBold));
  column->addWidget(name_);
  shape_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, texts);
  shape_->setFont(SmoothTheme::font(9));
  column->addWidget(shape_);
  row->addWidget(texts);
  row->addStretch(1);

  picker_ = new ActionPicker(rule.action, true, this);
  connect(picker_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    GestureRule edited = rule_;
    edited.action = action;
    emit updated(edited);
  });
  row->addWidget(picker_);

  switch_ = GestureRowParts::rowSwitch(rule.isEnabled, this);
  connect(switch_, &ElasticToggle::changedByUser, this, [this](bool on) {
    GestureRule edited = rule_;
    edited.isEnabled = on;
    emit updated(edited);
  });
  row->addWidget(switch_);

  setRule(rule);
}

void GestureRuleRow::setRule(const GestureRule& rule) {
  rule_ = rule;
  icon_->setSymbol(systemImage(rule.shapeID));
  QColor tint = SmoothTheme::accent();
  if (!rule.isEnabled) {
    tint = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
    tint.setAlphaF(tint.alphaF() * 0.6f);
  }
  icon_->setColor(tint);
  name_->setText(displayName(rule.shapeID));
  GestureRowParts::styleName(name_, rule.isEnabled);
  shape_->setText(QStringLiteral("Shape: ") + symbolString(rule.shapeID));
  picker_->setAction(rule.action);
  picker_->setEnabled(rule.isEnabled);
  switch_->setOn(rule.isEnabled);
}

void GestureRuleRow::paintEvent(QPaintEvent* event) {
  AdaptiveControlBackground::paintEvent(event);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tile;
  tile.addRoundedRect(QRectF(tile_->geometry()), 6, 6);
  p.fillPath(tile, SmoothTheme::glassTint(SmoothTheme::isDark(palette()), 0.06));
}

}  // namespace corvane
