/*
 * Lays out the controls of one slice and turns each user edit into a changed copy of item_, sent
 * out through updated(). item_ itself is replaced only in setItem, so an edit becomes part of the
 * row once the host answers with that call. The constructor ends with the same call, which means a
 * new row and a reused one are filled by the same code. The symbol button holds no state of its
 * own: it reads the row's item and hover state each time it paints.
 */
#include "ui/panes/smart/RadialSliceRow.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/editors/SymbolBrowserSheet.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace corvane {

// The slice's symbol on the control background, lit together with the row.
class RadialSliceRow::SymbolButton : public QAbstractButton {
 public:
  SymbolButton(RadialSliceRow* row) : QAbstractButton(row), row_(row) {
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Choose Symbol"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    SmoothTheme::controlBackground(p, QRectF(rect()), 6, row_->isHovered(), SmoothTheme::isDark(palette()));
    // The side is 14.95, which leaves 6.525 on each side of the 28-pixel button.
    const qreal side = 13 * 1.15;
    SymbolIcons::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), row_->item().systemImage,
                       SmoothTheme::accent());
  }

 private:
  RadialSliceRow* row_;
};

RadialSliceRow::RadialSliceRow(const RadialMenuItem& item, int index, QWidget* parent)
    : AdaptiveControlBackground(6, parent), item_(item), index_(index) {
  setObjectName(QStringLiteral("radialSliceRow"));
  setTracksHover(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(8);

  position_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  position_->setFont(SmoothTheme::font(9, QFont::Bold));
  position_->setFixedWidth(16);
  position_->setAlignment(Qt::AlignCenter);
  row->addWidget(position_);

  symbol_ = new SymbolButton(this);
  connect(symbol_, &QAbstractButton::clicked, this, &RadialSliceRow::openSymbolBrowser);
  // The button paints with the row's hover state, so it has to repaint when the pointer enters or
  // leaves the row, not just the button.
  connect(this, &AdaptiveControlBackground::hoveredChanged, symbol_, [this] { symbol_->update(); });
  row->addWidget(symbol_);

  label_ = new QLineEdit(this);
  label_->setPlaceholderText(QStringLiteral("Label"));
  label_->setFrame(false);
  label_->setFont(SmoothTheme::font(11, QFont::Medium));
  label_->setMaximumWidth(90);
  label_->setAttribute(Qt::WA_MacShowFocusRect, false);
  // Transparent, so the field reads as plain text on the row.
  QPalette fieldPalette = label_->palette();
  fieldPalette.setColor(QPalette::Base, Qt::transparent);
  label_->setPalette(fieldPalette);
  // Only the user's typing is reported; setItem's own updates are not.
  connect(label_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Works on a copy: item_ keeps the stored slice until the host calls setItem.
    RadialMenuItem edited = item_;
    edited.label = text;
    emit updated(edited);
  });
  row->addWidget(label_);

  picker_ = new ActionPicker(item.action, true, this);
  connect(picker_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    RadialMenuItem edited = item_;
    edited.action = action;
    emit updated(edited);
  });
  row->addWidget(picker_);
  row->addStretch(1);

  PlainSymbolButton::Look look;
  look.symbolSize = 12;
  look.symbolColor = SmoothTheme::red();
  look.symbolColor.setAlphaF(0.7f);
  delete_ = new PlainSymbolButton(QStringLiteral("minus.circle.fill"), QString(), look, this);
  delete_->setAccessibleName(QStringLiteral("Delete Slice"));
  delete_->setToolTip(QStringLiteral("Delete Slice"));
  connect(delete_, &QAbstractButton::clicked, this, &RadialSliceRow::deleteRequested);
  row->addWidget(delete_);

  // Must come after all the controls are made, since it writes to the position, label, picker and
  // symbol.
  setItem(item, index);
}

void RadialSliceRow::setItem(const RadialMenuItem& item, int index) {
  // Both fields are set first because positionText() and the symbol's repaint read them.
  item_ = item;
  index_ = index;
  position_->setText(positionText());
  if (label_->text() != item.label) label_->setText(item.label);
  picker_->setAction(item.action);
  symbol_->update();
}

SymbolBrowserSheet* RadialSliceRow::symbolBrowser() const {
  return browser_;
}

QAbstractButton* RadialSliceRow::symbolButton() const {
  return symbol_;
}

QString RadialSliceRow::positionText() const {
  // Positions count from 0 inside and from 1 on screen: index 0 shows "1".
  return QString::number(index_ + 1);
}

void RadialSliceRow::openSymbolBrowser() {
  // A second click brings the open sheet forward instead of stacking another on it.
  if (browser_) {
    browser_->raise();
    browser_->activateWindow();
    return;
  }
  browser_ = new SymbolBrowserSheet(item_.systemImage, this);
  // Deleting the sheet on close also clears browser_, a QPointer, so the next click builds a new
  // sheet with the current symbol.
  browser_->setAttribute(Qt::WA_DeleteOnClose);
  connect(browser_, &SymbolBrowserSheet::selectedSymbolChangedByUser, this, [this](const QString& name) {
    // Copies item_ at the moment of the pick, so a label or action changed while the sheet was
    // open is kept.
    RadialMenuItem edited = item_;
    edited.systemImage = name;
    emit updated(edited);
  });
  browser_->open();
}

}  // namespace corvane
