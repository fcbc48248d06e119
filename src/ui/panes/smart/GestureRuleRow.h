#pragma once

#include "model/GestureRule.h"
#include "ui/AdaptiveControlBackground.h"

namespace corvane {

class ActionPicker;
class ElasticToggle;
class SymbolLabel;
class ThemedLabel;

// One built-in shape rule: its shape's symbol, name and character, its action and switch. An
// action choice or a flip of the switch is reported as a copy of the rule with that field
// changed; the host stores it and shows the stored rule with setRule.
class GestureRuleRow : public AdaptiveControlBackground {
  Q_OBJECT
 public:
  explicit GestureRuleRow(const GestureRule& rule, QWidget* parent = nullptr);

  void setRule(const GestureRule& rule);
  const GestureRule& rule() const { return rule_; }
  const GestureRule& value() const { return rule_; }

  ThemedLabel* nameLabel() const { return name_; }
  ThemedLabel* shapeLabel() const { return shape_; }
  ActionPicker* actionPicker() const { return picker_; }
  ElasticToggle* enabledSwitch() const { return switch_; }

 signals:
  void updated(const corvane::GestureRule& rule);

 private:
  GestureRule rule_;
  QWidget* tile_;
  SymbolLabel* icon_;
  ThemedLabel* name_;
  ThemedLabel* shape_;
  ActionPicker* picker_;
  ElasticToggle* switch_;
};

}  // namespace corvane
