/*
 * Shows a note, a button, a line on what the button does and the outcome of pressing it, stacked
 * in a column. refresh() fills the first three from the setup and decides whether the notice shows
 * at all; the constructor, both setters, the setup's changed signal and runSetUp() end in it. Only
 * runSetUp() writes the outcome, so a refresh leaves it standing.
 */
#include "ui/WindowAccessNotice.h"

#include "platform/WindowAccessSetup.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

WindowAccessNotice::WindowAccessNotice(WindowAccessSetup* setup, QWidget* parent)
    : QWidget(parent), setup_(setup) {
  setObjectName(QStringLiteral("windowAccessNotice"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  note_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  note_->setObjectName(QStringLiteral("windowNote"));
  note_->setTextFormat(Qt::PlainText);
  note_->setWordWrap(true);
  column->addWidget(note_);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  FilledButton::Look link;
  link.ink = FilledButton::Ink::custom;
  link.inkColor = SmoothTheme::accent();
  link.textSize = 11;
  link.textWeight = QFont::DemiBold;
  link.symbolSize = 11;
  link.spacing = 4;
  link.padY = 2;
  action_ = new FilledButton(QStringLiteral("puzzlepiece.extension"), QString(), link, this);
  action_->setObjectName(QStringLiteral("windowAccessAction"));
  row->addWidget(action_);
  row->addStretch(1);
  column->addLayout(row);
  detail_ = new ThemedLabel(QString(), ThemedLabel::Style::tertiary, this);
  detail_->setTextFormat(Qt::PlainText);
  detail_->setWordWrap(true);
  column->addWidget(detail_);

  outcome_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  outcome_->setTextFormat(Qt::PlainText);
  outcome_->setWordWrap(true);
  outcome_->hide();
  column->addWidget(outcome_);

  connect(action_, &QAbstractButton::clicked, this, [this] { runSetUp(); });
  if (setup_) connect(setup_, &WindowAccessSetup::changed, this, [this] { refresh(); });
  refresh();
}

void WindowAccessNotice::setFallback(const QString& text) {
  fallback_ = text;
  refresh();
}

void WindowAccessNotice::setApplicable(bool applicable) {
  applicable_ = applicable;
  refresh();
}

void WindowAccessNotice::refresh() {
  // setup_ is a QPointer, so a setup destroyed meanwhile counts as having no notice and the
  // fallback shows.
  const QString notice = setup_ ? setup_->notice() : QString();
  const QString text = notice.isEmpty() ? fallback_ : notice;
  note_->setText(text);
  note_->setVisible(!text.isEmpty());
  // The button belongs to the setup's own notice: with only a fallback text the title stays empty,
  // and the button and its detail hide. An empty title also keeps setup_ from being read below
  // when it is null.
  const QString action = setup_ && !notice.isEmpty() ? setup_->actionTitle() : QString();
  action_->setContent(QStringLiteral("puzzlepiece.extension"), action);
  action_->setVisible(!action.isEmpty());
  detail_->setText(action.isEmpty() ? QString() : setup_->actionDetail());
  detail_->setVisible(!detail_->text().isEmpty());
  // An outcome alone keeps the notice up, so a success message survives the setup's notice going
  // empty.
  setVisible(applicable_ && (!text.isEmpty() || !outcome_->text().isEmpty()));
}

void WindowAccessNotice::runSetUp() {
  if (!setup_) return;
  // setUp() returns its result directly, so the button is blocked and shown busy just for the
  // length of the call.
  action_->setEnabled(false);
  action_->setBusy(true);
  const WindowAccessSetup::Result result = setup_->setUp();
  action_->setBusy(false);
  action_->setEnabled(true);
  // After a success that leaves a next step (log in again), the note says that step; the
  // outcome is said where nothing else would be, and always for a failure.
  const bool said = result.succeeded && !setup_->notice().isEmpty();
  outcome_->setText(said ? QString() : result.message);
  if (result.succeeded)
    outcome_->setColor(SmoothTheme::green());
  else
    outcome_->setColor(SmoothTheme::orange());
  outcome_->setVisible(!outcome_->text().isEmpty());
  // Comes last because refresh() counts the outcome text when it decides on visibility.
  refresh();
}

}  // namespace corvane
