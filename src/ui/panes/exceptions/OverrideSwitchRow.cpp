/*
 * Edits one optional Boolean of an exception with two sets of controls: an Override pill while the
 * field is empty, a switch and a Reset link while it holds a value. The three controls all end in
 * write(), which stores the exception and leaves the widgets alone. refresh(), registered for the
 * stored exceptions and for the global setting, then picks the visible set and the status text.
 */
#include "ui/panes/exceptions/OverrideSwitchRow.h"

#include "model/SettingsStore.h"
#include "ui/ElasticToggle.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/exceptions/OverrideResetButton.h"
#include "ui/panes/smart/PlainSymbolButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

OverrideSwitchRow::OverrideSwitchRow(const OverrideRowContext& context, Setup setup, QWidget* parent)
    : QWidget(parent), context_(context), setup_(std::move(setup)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ThemedLabel(setup_.title, ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(setup_.titleSize, setup_.titleWeight));
  texts->addWidget(title_);
  status_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  status_->setFont(SmoothTheme::font(10));
  texts->addWidget(status_);
  // The text column was made without a parent; adding it here gives it to the row, which also
  // places its labels.
  row->addLayout(texts);
  row->addStretch(1);

  PlainSymbolButton::Look pill;
  pill.textSize = 10;
  pill.textWeight = QFont::Medium;
  pill.textColor = SmoothTheme::accent();
  pill.background = PlainSymbolButton::Background::tintedCapsule;
  pill.padX = 8;
  pill.padY = 3;
  override_ = new PlainSymbolButton(QString(), QStringLiteral("Override"), pill, this);
  override_->setObjectName(QStringLiteral("overridePill"));
  override_->setCursor(Qt::PointingHandCursor);
  row->addWidget(override_, 0, Qt::AlignVCenter);
  toggle_ = new ElasticToggle(QString(), false, QString(), this);
  // Fixed in both directions, so spare width goes to the stretch before it and the switch keeps
  // its own size.
  toggle_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(toggle_, 0, Qt::AlignVCenter);
  reset_ = new OverrideResetButton(10, this);
  row->addWidget(reset_, 0, Qt::AlignVCenter);

  // The global value is read at the click, not when the row is built: if it has been switched on
  // since, the new override is false.
  connect(override_, &QAbstractButton::clicked, this,
          [this] { write(!(context_.settings.*setup_.global)()); });
  connect(toggle_, &ElasticToggle::changedByUser, this, [this](bool on) { write(on); });
  connect(reset_, &QAbstractButton::clicked, this, [this] { write(std::nullopt); });
  followSetting(context_.settings, SettingKey::exceptionsData, this, [this] { refresh(); });
  followSetting(context_.settings, (context_.settings.*setup_.global).key(), this, [this] { refresh(); });
}

// Starts from the exception as it is now, so edits made by other rows since the last refresh are
// kept. An empty value returns the field to inheriting.
void OverrideSwitchRow::write(std::optional<bool> value) {
  AppException exception = context_.exception.get();
  exception.*setup_.field = value;
  context_.exception.set(exception);
}

void OverrideSwitchRow::refresh() {
  const std::optional<bool> own = context_.exception.get().*setup_.field;
  const bool global = (context_.settings.*setup_.global)();
  // Tests whether a value is present, not what it is: an override of false still hides the pill
  // and shows the switch.
  override_->setVisible(!own);
  toggle_->setVisible(own.has_value());
  reset_->setVisible(own.has_value());
  if (own) {
    status_->setText(*own ? setup_.customOn : setup_.customOff);
    toggle_->setOn(*own);
  } else {
    status_->setText(QStringLiteral("Inheriting Global (") +
                     (global ? setup_.globalOnWord : setup_.globalOffWord) + QLatin1Char(')'));
  }
}

QString OverrideSwitchRow::title() const {
  return title_->text();
}

QString OverrideSwitchRow::statusText() const {
  return status_->text();
}

// Answers from the visibility that the last refresh() gave the switch. isVisibleTo(this)
// disregards hidden ancestors, so the answer also holds while the row's tab is not on screen.
bool OverrideSwitchRow::isOverridden() const {
  return toggle_->isVisibleTo(this);
}

}  // namespace corvane
