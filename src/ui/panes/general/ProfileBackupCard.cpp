/*
 * Lays out a card with a short note and three buttons, for export, import and factory reset. The
 * buttons share one builder for their look, and their clicks are passed on as the card's own
 * signals; no setting or file is touched here.
 */
#include "ui/panes/general/ProfileBackupCard.h"

#include "ui/ActionText.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Makes one small button with a tinted icon. Qt reads a single "&" in a button's text as a
// shortcut mark, so the visible title goes through ActionText::literal, as "Import & Restore
// Profile…" needs, while the accessible name takes the title as it is.
QPushButton* makeBackupButton(const QString& title, const QString& symbol, const QColor& tint, QWidget* parent) {
  auto* button = new QPushButton(SymbolIcons::icon(symbol, tint), ActionText::literal(title), parent);
  button->setAccessibleName(title);
  button->setFont(SmoothTheme::font(11));
  button->setIconSize(QSize(13, 13));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

ProfileBackupCard::ProfileBackupCard(QWidget* parent)
    : PremiumSection(QStringLiteral("Profiles & Backup"), QStringLiteral("arrow.triangle.2.circlepath"), parent) {
  setObjectName(QStringLiteral("profileBackupCard"));
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  auto* note = new ThemedLabel(QStringLiteral("Export or import all button mappings, gesture triggers, key "
                                              "substitutions, scroll physics curves, and per-app profiles."),
                               ThemedLabel::Style::secondary, body);
  note->setFont(SmoothTheme::font(10));
  note->setWordWrap(true);
  column->addWidget(note);

  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  // The accent reads on light and dark buttons alike.
  const QColor ink = SmoothTheme::accent();
  export_ = makeBackupButton(QStringLiteral("Export Full Profile…"), QStringLiteral("square.and.arrow.up"), ink, body);
  export_->setObjectName(QStringLiteral("exportProfileButton"));
  import_ = makeBackupButton(QStringLiteral("Import & Restore Profile…"), QStringLiteral("square.and.arrow.down"),
                             ink, body);
  import_->setObjectName(QStringLiteral("importProfileButton"));
  reset_ = makeBackupButton(QStringLiteral("Factory Reset"), QStringLiteral("arrow.counterclockwise"),
                            SmoothTheme::red(), body);
  reset_->setObjectName(QStringLiteral("factoryResetButton"));
  // The palette is copied, changed in one role and set back, so the button keeps its other
  // colours. The red icon comes from the tint above; this makes the words match.
  QPalette destructive = reset_->palette();
  destructive.setColor(QPalette::ButtonText, SmoothTheme::red());
  reset_->setPalette(destructive);
  row->addWidget(export_);
  row->addWidget(import_);
  // The stretch takes up the spare width, which keeps the destructive button at the far end, away
  // from the two harmless ones.
  row->addStretch(1);
  row->addWidget(reset_);
  column->addLayout(row);
  addWidget(body);

  // Signal is connected to signal, so whoever owns the card decides what a click does, and a click
  // with no listener has no effect.
  connect(export_, &QPushButton::clicked, this, &ProfileBackupCard::exportRequested);
  connect(import_, &QPushButton::clicked, this, &ProfileBackupCard::importRequested);
  connect(reset_, &QPushButton::clicked, this, &ProfileBackupCard::resetRequested);
}

}  // namespace corvane
