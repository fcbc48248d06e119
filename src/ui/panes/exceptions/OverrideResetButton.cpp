/*
 * Presets a PlainSymbolButton as a text-only link; the row that creates it connects the click.
 */
#include "ui/panes/exceptions/OverrideResetButton.h"

#include "ui/SmoothTheme.h"

namespace corvane {

namespace {
// A free function, because the look must be complete before the base class constructor runs.
PlainSymbolButton::Look resetLook(qreal textSize) {
  PlainSymbolButton::Look look;
  look.textSize = textSize;
  look.textWeight = QFont::Normal;
  look.textColor = SmoothTheme::accent();
  return look;
}
}  // namespace

OverrideResetButton::OverrideResetButton(qreal textSize, QWidget* parent)
    : PlainSymbolButton(QString(), QStringLiteral("Reset"), resetLook(textSize), parent) {
  setObjectName(QStringLiteral("overrideReset"));
  setCursor(Qt::PointingHandCursor);
}

}  // namespace corvane
