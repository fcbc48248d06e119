#include "ui/panes/smart/GestureRowParts.h"

#include "ui/ElasticToggle.h"
#include "ui/ThemedLabel.h"

namespace corvane::GestureRowParts {

ElasticToggle* rowSwitch(bool isOn, QWidget* parent) {
  auto* toggle = new ElasticToggle(QString(), isOn, QString(), parent);
  toggle->setAccessibleName(QStringLiteral("Enabled"));
  toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  toggle->setFixedSize(40, 26);
  return toggle;
}

void styleName(ThemedLabel* name, bool isEnabled) {
  name->setStyle(isEnabled ? ThemedLabel::Style::primary : ThemedLabel::Style::secondary);
}

}  // namespace corvane::GestureRowParts
