/*
 * Lays out one button override as two fitted labels, an action picker and a trash button. The
 * constructor creates the widgets and leaves the label texts to setEntry(), which also serves
 * later refreshes, so there is one path from entry to screen. User input leaves through the two
 * signals, and the row does not change the mapping itself.
 */
#include "ui/panes/exceptions/ButtonOverrideRow.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/exceptions/OverrideTabParts.h"

#include <QFontMetrics>
#include <QHBoxLayout>

namespace corvane {
namespace {
// Fixed columns keep the event names and pickers of stacked rows aligned, whatever the length of
// the names.
constexpr int kOverrideButtonColumn = 95;
constexpr int kOverrideEventColumn = 110;
constexpr int kOverrideSymbolWidth = 14;
constexpr int kOverrideSymbolGap = 4;

// Long combinations ("Ctrl+Alt+Shift+Super+Button 12 Hold") are cut to the column with an
// ellipsis; the whole name is in the tooltip.
void showOverrideFitted(ThemedLabel* label, const QString& text, int width) {
  // Measured with the label's current font, so the font must be set before the text is fitted.
  const QString shown = QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width);
  if (label->text() != shown) label->setText(shown);
  // An empty tooltip clears the one left by an earlier, longer name when the row is reused.
  label->setToolTip(shown == text ? QString() : text);
}
}  // namespace

ButtonOverrideRow::ButtonOverrideRow(const AppException::ParsedMapping& entry, QWidget* parent)
    : AdaptiveControlBackground(6, parent), entry_(entry) {
  setObjectName(QStringLiteral("buttonOverrideRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 6, 10, 6);
  row->setSpacing(8);

  auto* name = new QWidget(this);
  name->setFixedWidth(kOverrideButtonColumn);
  auto* nameRow = new QHBoxLayout(name);
  nameRow->setContentsMargins(0, 0, 0, 0);
  nameRow->setSpacing(kOverrideSymbolGap);
  auto* symbol = new SymbolLabel(QStringLiteral("button.programmable"), 10, SmoothTheme::accent(), name);
  symbol->setFixedWidth(kOverrideSymbolWidth);
  nameRow->addWidget(symbol);
  button_ = OverrideTabParts::text(QString(), 11, QFont::DemiBold, ThemedLabel::Style::primary, name);
  nameRow->addWidget(button_, 1);
  row->addWidget(name);

  event_ = OverrideTabParts::text(QString(), 10, QFont::Medium, ThemedLabel::Style::secondary, this);
  event_->setFixedWidth(kOverrideEventColumn);
  row->addWidget(event_);

  picker_ = new ActionPicker(entry.action, true, this);
  connect(picker_, &ActionPicker::actionChangedByUser, this, &ButtonOverrideRow::actionChosen);
  row->addWidget(picker_, 1);

  // The colour is worked out from the palette once, when the row is built.
  delete_ = makePaneTextButton(QStringLiteral("trash"), QString(), 11,
                               SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  // The button shows a symbol without text, so a screen reader needs the name from here.
  delete_->setAccessibleName(QStringLiteral("Delete"));
  delete_->setToolTip(QStringLiteral("Delete"));
  connect(delete_, &QAbstractButton::clicked, this, &ButtonOverrideRow::deleteRequested);
  row->addWidget(delete_);

  // Must come after the labels and the picker exist, because it writes to them.
  setEntry(entry);
}

// Replaces the kept entry together with what is shown, so a host that asks for entry() on a signal
// gets the stored key of the mapping on screen.
void ButtonOverrideRow::setEntry(const AppException::ParsedMapping& entry) {
  entry_ = entry;
  // The symbol and its gap share the name column, which leaves 95 - 14 - 4 = 77 pixels for the
  // text.
  showOverrideFitted(button_, entry.event.buttonName(),
                     kOverrideButtonColumn - kOverrideSymbolWidth - kOverrideSymbolGap);
  showOverrideFitted(event_, entry.event.displayName(), kOverrideEventColumn);
  picker_->setAction(entry.action);
}

}  // namespace corvane
