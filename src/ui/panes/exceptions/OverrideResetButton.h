#pragma once

#include "ui/panes/smart/PlainSymbolButton.h"

namespace corvane {

// The plain accent "Reset" link an override row shows while its field is set.
class OverrideResetButton : public PlainSymbolButton {
  Q_OBJECT
 public:
  explicit OverrideResetButton(qreal textSize, QWidget* parent = nullptr);
};

}  // namespace corvane
