/*
 * Stacks a symbol, a title and a wrapping explanation in one centred column, and adds a button
 * below when it is given a text. Clicks are not handled here: the owner fetches the button and
 * connects it.
 */
#include "ui/panes/exceptions/OverrideEmptyState.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/panes/exceptions/OverrideTabParts.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QVBoxLayout>

namespace corvane {

OverrideEmptyState::OverrideEmptyState(const QString& symbol, const QString& title, const QString& detail,
                                       const QString& buttonText, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("emptyState"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 16);
  column->setSpacing(6);
  auto* icon = new SymbolLabel(symbol, 24, SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  column->addWidget(icon, 0, Qt::AlignHCenter);
  title_ = OverrideTabParts::text(title, 11, QFont::Medium, ThemedLabel::Style::secondary, this);
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);
  detail_ = OverrideTabParts::text(detail, 10, QFont::Normal, ThemedLabel::Style::tertiary, this);
  detail_->setAlignment(Qt::AlignCenter);
  // Without wrapping, the label would need the width of its longest line and could force the tab
  // that wide.
  detail_->setWordWrap(true);
  column->addWidget(detail_);
  // With no text, button_ keeps its null initialiser, so button() has to be checked before use.
  if (!buttonText.isEmpty()) {
    PlainSymbolButton::Look look;
    look.textSize = 10.5;
    look.textWeight = QFont::DemiBold;
    look.textColor = SmoothTheme::accent();
    button_ = new PlainSymbolButton(QString(), buttonText, look, this);
    column->addSpacing(4);
    column->addWidget(button_, 0, Qt::AlignHCenter);
  }
}

void OverrideEmptyState::setDetail(const QString& detail) {
  // An unchanged text is left alone, so a caller can pass the detail on every refresh without
  // touching the label.
  if (detail_->text() != detail) detail_->setText(detail);
}

}  // namespace corvane
