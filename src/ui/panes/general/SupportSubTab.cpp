/*
 * Builds the support sub-tab and keeps it in step with the engine and the updater. The constructor
 * creates two cards with mostly empty labels, and refresh() fills them then and again whenever
 * either source reports a change. refresh() also stores the action behind the status button and
 * the engine button, which the click handlers read later. Outside work such as reports, the access
 * command and opening addresses goes through optional functions in services_.tools. Notices beside
 * the buttons tell of steps that could not start, and one green confirmation line, timed by the
 * scheduler, tells of finished ones.
 */
#include "ui/panes/general/SupportSubTab.h"

#include "engine/EngineStatus.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/BrowserFailureMessage.h"
#include "platform/MainScheduler.h"
#include "ui/ActionText.h"
#include "ui/GlowDot.h"
#include "ui/MenuBarDivider.h"
#include "ui/PremiumSection.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/UpdateStatus.h"
#include "ui/panes/general/AboutCard.h"
#include "ui/panes/general/GeneralPaneControls.h"
#include "ui/panes/general/TintedBox.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// An orange line that says why a step could not start; hidden until then.
QWidget* makeNotice(const QString& objectName, QWidget* parent) {
  auto* box = new TintedBox({.radius = 8, .fill = SmoothTheme::withAlpha(SmoothTheme::orange(), 0.1)}, parent);
  box->setObjectName(objectName);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 12, SmoothTheme::orange(), box), 0,
                 Qt::AlignTop);
  auto* text = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 10.5, QFont::Normal, box);
  // showNotice() and noticeText() look the label up by this name, so it must be the same in all
  // three places.
  text->setObjectName(QStringLiteral("noticeText"));
  text->setWordWrap(true);
  row->addWidget(text, 1);
  box->hide();
  return box;
}

// Works only on a box from makeNotice(): the label lookup is used unchecked. The text is set
// before the box is shown, so an older reason does not appear first.
void showNotice(QWidget* notice, const QString& text) {
  notice->findChild<ThemedLabel*>(QStringLiteral("noticeText"))->setText(text);
  notice->show();
}

QString noticeText(const QWidget* notice) {
  // isHidden() tells whether the notice itself was hidden, not whether it is on screen. A notice
  // raised while its window or tab is out of sight therefore still reports its text, which
  // isVisible() would miss.
  return notice->isHidden() ? QString() : notice->findChild<ThemedLabel*>(QStringLiteral("noticeText"))->text();
}

void putOnClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

}  // namespace

// Both cards must exist before the first refresh(), which writes to their widgets without null
// checks. The signals are connected after the cards are built for the same reason. The last call
// gives the empty labels their first content.
SupportSubTab::SupportSubTab(Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("supportSubTab"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(makeStatusCard());
  column->addWidget(makeSupportCard());
  connect(&services_.engine, &EngineStatus::changed, this, &SupportSubTab::refresh);
  connect(&services_.updates, &UpdateStatus::changed, this, &SupportSubTab::refresh);
  refresh();
}

// Creates the widgets of the status card and their places, but decides nothing about their
// content: icon, title, action, banner and engine row start empty and are set by refresh(). Only
// the "Diagnostics..." button is complete here, since its text does not depend on the engine's
// state.
QWidget* SupportSubTab::makeStatusCard() {
  auto* card = new PremiumSection(QStringLiteral("System Permissions & Status"), QStringLiteral("shield.lefthalf.filled"),
                                  this);
  card->setObjectName(QStringLiteral("systemStatusCard"));

  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(12);
  statusIcon_ = new SymbolLabel(QString(), 24, QColor(), card);
  statusIcon_->setObjectName(QStringLiteral("supportStatusIcon"));
  statusRow->addWidget(statusIcon_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  statusTitle_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::primary, 12, QFont::Bold, card);
  statusTitle_->setObjectName(QStringLiteral("supportStatusTitle"));
  statusDescription_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 10, QFont::Normal, card);
  // Shown whole: the engine's reason for a desync or a pause is part of it.
  statusDescription_->setWordWrap(true);
  texts->addWidget(statusTitle_);
  texts->addWidget(statusDescription_);
  statusRow->addLayout(texts, 1);
  statusAction_ = GeneralPaneControls::small(QString(), QString(), 11, QFont::DemiBold, card);
  statusAction_->setObjectName(QStringLiteral("supportStatusAction"));
  GeneralPaneControls::makeProminent(statusAction_, SmoothTheme::accent());
  diagnostics_ = GeneralPaneControls::small(QString(), QStringLiteral("Diagnostics..."), 11, QFont::Normal, card);
  diagnostics_->setObjectName(QStringLiteral("supportDiagnosticsButton"));
  statusRow->addWidget(statusAction_, 0, Qt::AlignVCenter);
  statusRow->addWidget(diagnostics_, 0, Qt::AlignVCenter);
  card->contentLayout()->addLayout(statusRow);
  statusNotice_ = makeNotice(QStringLiteral("supportStatusNotice"), card);
  card->contentLayout()->addWidget(statusNotice_);

  // An empty host that keeps the banner's place between the status row and the divider. refresh()
  // puts a box into its layout or takes it out, so the rest of the card need not be rebuilt.
  bannerView_ = new QWidget(card);
  bannerView_->setObjectName(QStringLiteral("supportBanner"));
  auto* bannerLayout = new QVBoxLayout(bannerView_);
  bannerLayout->setContentsMargins(0, 0, 0, 0);
  card->contentLayout()->addWidget(bannerView_);

  card->contentLayout()->addWidget(new MenuBarDivider(0.2, card));

  auto* engineRow = new QHBoxLayout;
  engineDot_ = new GlowDot(4, card);
  engineRow->addWidget(engineDot_, 0, Qt::AlignVCenter);
  engineText_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 11, QFont::Medium, card);
  engineText_->setObjectName(QStringLiteral("engineStateText"));
  engineRow->addWidget(engineText_);
  engineRow->addStretch(1);
  engineButton_ = GeneralPaneControls::small(QString(), QString(), 11, QFont::Normal, card);
  engineButton_->setObjectName(QStringLiteral("engineButton"));
  engineRow->addWidget(engineButton_);
  card->contentLayout()->addLayout(engineRow);

  connect(statusAction_, &QPushButton::clicked, this, &SupportSubTab::runStatusAction);
  // The settings window is the one presenter of the repair sheet.
  connect(diagnostics_, &QPushButton::clicked, this,
          [this] { emit services_.notifications.showAccessibilityRepairSheet(); });
  connect(engineButton_, &QPushButton::clicked, this, &SupportSubTab::runEngineAction);
  return card;
}

// Builds the second card from top to bottom: the support ID with its copy button and the signature
// badge, two rows of buttons, the setup notice and the confirmation line. The clicks are connected
// at the end, once all the widgets they use exist. The ID, the badge's visibility and the state of
// the command button are left to refresh().
QWidget* SupportSubTab::makeSupportCard() {
  auto* card = new PremiumSection(QStringLiteral("Support & Troubleshooting"), QStringLiteral("questionmark.circle"),
                                  this);
  card->setObjectName(QStringLiteral("supportCard"));

  auto* idBox = new TintedBox({.outlined = true, .outlineWidth = 0.75}, card);
  idBox->setObjectName(QStringLiteral("supportIdCard"));
  auto* idRow = new QHBoxLayout(idBox);
  idRow->setContentsMargins(12, 9, 12, 9);
  idRow->setSpacing(12);
  auto* idTexts = new QVBoxLayout;
  idTexts->setSpacing(3);
  auto* idLine = new QHBoxLayout;
  idLine->setSpacing(8);
  idLine->addWidget(GeneralPaneControls::text(QStringLiteral("Support ID:"), ThemedLabel::Style::secondary, 11, QFont::DemiBold, idBox));
  auto* chip = new TintedBox({.radius = 6,
                              .fill = SmoothTheme::withAlpha(SmoothTheme::accent(), 0.12),
                              .outlined = true,
                              .outline = SmoothTheme::withAlpha(SmoothTheme::accent(), 0.3),
                              .outlineWidth = 0.75},
                             idBox);
  auto* chipRow = new QHBoxLayout(chip);
  chipRow->setContentsMargins(8, 3, 8, 3);
  chipRow->setSpacing(6);
  supportIdLabel_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::accent, 12, QFont::Bold, chip);
  supportIdLabel_->setObjectName(QStringLiteral("supportIdLabel"));
  supportIdLabel_->setFont(GeneralPaneControls::monospaced(12, QFont::Bold));
  // Lets the user mark the ID with the mouse and copy it by hand, besides the button next to it.
  supportIdLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  chipRow->addWidget(supportIdLabel_);
  copyId_ = new QPushButton(SymbolIcons::icon(QStringLiteral("doc.on.doc"), SmoothTheme::accent()), QString(), chip);
  copyId_->setObjectName(QStringLiteral("copySupportIdButton"));
  copyId_->setFlat(true);
  copyId_->setIconSize(QSize(12, 12));
  copyId_->setToolTip(QStringLiteral("Copy Support ID to clipboard"));
  // The button has an icon and no text, so a screen reader has just this name to announce.
  copyId_->setAccessibleName(QStringLiteral("Copy Support ID to clipboard"));
  copyId_->setCursor(Qt::PointingHandCursor);
  copyId_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
  chipRow->addWidget(copyId_);
  idLine->addWidget(chip);
  idLine->addStretch(1);
  idTexts->addLayout(idLine);
  auto* caption = GeneralPaneControls::text(
      QStringLiteral("Quote this anonymous ID when contacting support to help us trace diagnostic logs."),
      ThemedLabel::Style::tertiary, 10, QFont::Normal, idBox);
  caption->setWordWrap(true);
  idTexts->addWidget(caption);
  idRow->addLayout(idTexts, 1);
  idRow->addSpacing(8);

  // Nothing here is notarized; what this build does check is every update's signature.
  auto* badge = new TintedBox({.radius = 6, .fill = SmoothTheme::withAlpha(QColor(128, 128, 128), 0.14)}, idBox);
  badge->setObjectName(QStringLiteral("signedUpdatesBadge"));
  badge->setToolTip(QStringLiteral("Updates are checked against this build's signing key before they are installed."));
  auto* badgeRow = new QHBoxLayout(badge);
  badgeRow->setContentsMargins(8, 4, 8, 4);
  badgeRow->setSpacing(5);
  badgeRow->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), 11, SmoothTheme::green(), badge));
  badgeRow->addWidget(GeneralPaneControls::text(QStringLiteral("Signed Updates"), ThemedLabel::Style::secondary, 10.5, QFont::Medium, badge));
  // Kept as a member because refresh() hides the badge when the updater gives a reason for
  // refusing to install.
  badge_ = badge;
  idRow->addWidget(badge, 0, Qt::AlignVCenter);
  card->contentLayout()->addWidget(idBox);

  auto* rowOne = new QHBoxLayout;
  rowOne->setSpacing(8);
  tutorial_ = GeneralPaneControls::small(QStringLiteral("sparkles"), QStringLiteral("Quick Tutorial…"), 11,
                                        QFont::DemiBold, card);
  tutorial_->setObjectName(QStringLiteral("quickTutorialButton"));
  tutorial_->setToolTip(QStringLiteral("Replay the interactive 1-minute onboarding guide to explore features"));
  feedback_ = GeneralPaneControls::small(QStringLiteral("paperplane.fill"), QStringLiteral("Send In-App Feedback…"), 11,
                                        QFont::DemiBold, card);
  feedback_->setObjectName(QStringLiteral("sendFeedbackButton"));
  GeneralPaneControls::makeProminent(feedback_, SmoothTheme::accent());
  supportHub_ = GeneralPaneControls::small(QStringLiteral("questionmark.circle"), QStringLiteral("Online Support Hub"),
                                          11, QFont::Medium, card);
  supportHub_->setObjectName(QStringLiteral("supportHubButton"));
  rowOne->addWidget(tutorial_);
  rowOne->addWidget(feedback_);
  rowOne->addWidget(supportHub_);
  rowOne->addStretch(1);
  card->contentLayout()->addLayout(rowOne);

  auto* rowTwo = new QHBoxLayout;
  rowTwo->setSpacing(8);
  // Linux has no per-application permission page: the access comes from the input devices'
  // permissions, which the setup program grants.
  accessSetup_ = GeneralPaneControls::small(QStringLiteral("gearshape"), QStringLiteral("Input Access Setup…"), 11,
                                           QFont::Medium, card);
  accessSetup_->setObjectName(QStringLiteral("inputAccessSetupButton"));
  accessSetup_->setToolTip(QStringLiteral("Gives your user access to the mice and the virtual input device"));
  copyCommand_ = GeneralPaneControls::small(QStringLiteral("arrow.counterclockwise.circle"),
                                           QStringLiteral("Copy Input Access Command"), 11, QFont::Normal, card);
  copyCommand_->setObjectName(QStringLiteral("copyAccessCommandButton"));
  reportButton_ = GeneralPaneControls::small(QStringLiteral("stethoscope"), QStringLiteral("Diagnostic Report…"), 11,
                                            QFont::Medium, card);
  reportButton_->setObjectName(QStringLiteral("diagnosticReportButton"));
  // The button is the menu's parent, so the menu is deleted with it. The menu opens at the
  // button's lower left corner: for a button 24 pixels high, 24 pixels below its top edge.
  reportMenu_ = new QMenu(reportButton_);
  reportMenu_->setObjectName(QStringLiteral("diagnosticReportMenu"));
  exportReport_ = reportMenu_->addAction(SymbolIcons::icon(QStringLiteral("doc.badge.arrow.up")),
                                         QStringLiteral("Export Diagnostic Report…"));
  copyReport_ =
      reportMenu_->addAction(SymbolIcons::icon(QStringLiteral("doc.on.doc")), QStringLiteral("Copy Report to Clipboard"));
  reportMenu_->addSeparator();
  postLog_ = reportMenu_->addAction(SymbolIcons::icon(QStringLiteral("arrow.up.doc")),
                                    QStringLiteral("Post Anonymous Log to Website"));
  // Opened without a loop of its own, so that nothing waits on it.
  connect(reportButton_, &QPushButton::clicked, this,
          [this] { reportMenu_->popup(reportButton_->mapToGlobal(QPoint(0, reportButton_->height()))); });
  rowTwo->addWidget(accessSetup_);
  rowTwo->addWidget(copyCommand_);
  rowTwo->addWidget(reportButton_);
  rowTwo->addStretch(1);
  card->contentLayout()->addLayout(rowTwo);
  setupNotice_ = makeNotice(QStringLiteral("supportSetupNotice"), card);
  card->contentLayout()->addWidget(setupNotice_);

  confirmation_ = new TintedBox({.radius = 10, .fill = SmoothTheme::withAlpha(SmoothTheme::green(), 0.1)}, card);
  confirmation_->setObjectName(QStringLiteral("supportConfirmation"));
  auto* confirmationRow = new QHBoxLayout(confirmation_);
  confirmationRow->setContentsMargins(10, 4, 10, 4);
  confirmationRow->setSpacing(6);
  confirmationRow->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), 11, SmoothTheme::green(),
                                             confirmation_));
  confirmationText_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::custom, 10.5, QFont::Medium, confirmation_);
  confirmationText_->setColor(SmoothTheme::green());
  confirmationRow->addWidget(confirmationText_);
  // The box shares its line with a stretch, so the green background ends close to the text and
  // does not fill the width of the card.
  auto* confirmationLine = new QHBoxLayout;
  confirmationLine->addWidget(confirmation_);
  confirmationLine->addStretch(1);
  card->contentLayout()->addLayout(confirmationLine);
  confirmation_->hide();

  connect(copyId_, &QPushButton::clicked, this,
          [this] { copyToClipboard(supportId(), QString::fromLatin1(kSupportIdCopied)); });
  connect(tutorial_, &QPushButton::clicked, this, &SupportSubTab::replayTutorial);
  connect(feedback_, &QPushButton::clicked, this,
          [this] { services_.windows.showFeedback(QStringLiteral("general")); });
  connect(supportHub_, &QPushButton::clicked, this, &SupportSubTab::openSupportHub);
  // The status card's grant button starts the same request with statusNotice_. Passing the notice
  // along puts a failure in the card where the user clicked.
  connect(accessSetup_, &QPushButton::clicked, this, [this] { requestAccess(setupNotice_); });
  connect(copyCommand_, &QPushButton::clicked, this, [this] {
    // The command is asked for again at the click and not taken from the last refresh(). If it has
    // gone since then, the clipboard keeps its content and no confirmation claims a copy.
    const QStringList command = services_.tools.accessSetupCommand ? services_.tools.accessSetupCommand() : QStringList();
    if (!command.isEmpty())
      copyToClipboard(SupportStatus::shellLine(command), QString::fromLatin1(kAccessCommandCopied));
  });
  connect(exportReport_, &QAction::triggered, this, &SupportSubTab::exportDiagnosticReport);
  connect(copyReport_, &QAction::triggered, this, &SupportSubTab::copyDiagnosticReport);
  connect(postLog_, &QAction::triggered, this, &SupportSubTab::postAnonymousLog);
  return card;
}

QString SupportSubTab::supportId() const {
  // The function may be unset, and calling an empty std::function throws, so it is tested first.
  // Without it the ID is empty text, which the label and the bug-report address both accept.
  return services_.tools.supportIdentifier ? services_.tools.supportIdentifier() : QString();
}

QUrl SupportSubTab::bugReportUrl() const {
  // Without a source for the system version the address still carries its "os=" field, just with
  // an empty value, so the set of fields stays the same.
  const QString os = services_.tools.osVersion ? services_.tools.osVersion() : QString();
  return SupportStatus::bugReportUrl(services_.webSite, AboutCard::versionText(), os, supportId());
}

QString SupportSubTab::statusTitle() const {
  return statusTitle_->text();
}

QString SupportSubTab::statusIcon() const {
  return statusIcon_->symbol();
}

QString SupportSubTab::engineText() const {
  return engineText_->text();
}

QString SupportSubTab::statusNotice() const {
  // Empty while the notice is hidden, even though its label may still hold the text of an earlier
  // failure.
  return noticeText(statusNotice_);
}

QString SupportSubTab::setupNotice() const {
  return noticeText(setupNotice_);
}

// Brings every changing part of both cards up to date from the engine, the updater and the tools.
// It is safe to repeat: labels are simply overwritten, and the banner is rebuilt only when needed.
// It takes the health status once, so icon, title, description and banner speak of the same
// moment.
void SupportSubTab::refresh() {
  EngineStatus& engine = services_.engine;
  const AccessibilityHealthStatus health = engine.healthStatus();
  // The access is asked anew at each rebuild; nothing observes it.
  const SupportStatus::StatusRow row = SupportStatus::statusRow(health.kind(), engine.isAccessibilityEnabled());
  statusIcon_->setSymbol(row.icon);
  statusIcon_->setColor(row.color);
  statusTitle_->setText(row.title);
  statusDescription_->setText(health.displayDescription());
  // Stored so that a click runs the action the button's text promised. Text and stored action must
  // be changed together, here and nowhere else in the click handlers.
  action_ = row.action;
  statusAction_->setVisible(row.action.has_value());
  if (row.action) {
    statusAction_->setText(SupportStatus::actionTitle(*row.action));
    statusAction_->setAccessibleName(SupportStatus::actionTitle(*row.action));
  }

  // The breaker flag is read from the engine and not derived from the health kind, because a
  // tripped breaker can go with another kind and still needs its banner.
  const std::optional<SupportStatus::Banner> banner = SupportStatus::banner(health.kind(), engine.isCircuitBreakerTripped());
  // Going from desynced to breakerTripped replaces the red box with an orange one, while a refresh
  // with the same banner leaves the box alone. The second half builds a wanted banner whose host
  // is still empty, even if the stored value already matches.
  if (banner != banner_ || (banner && !bannerView_->layout()->count())) {
    banner_ = banner;
    // Rebuilt only when it changes: its colours are fixed at construction.
    while (QLayoutItem* item = bannerView_->layout()->takeAt(0)) {
      // takeAt() hands over the layout item but leaves its widget a child of bannerView_, so both
      // are deleted; otherwise the old box would stay on screen. bannerText_ lies inside that box
      // and must not be used again until the branch below sets it.
      delete item->widget();
      delete item;
    }
    if (banner) {
      auto* box = new TintedBox({.fill = SmoothTheme::withAlpha(SupportStatus::bannerColor(*banner), 0.08)}, bannerView_);
      auto* line = new QHBoxLayout(box);
      line->setContentsMargins(8, 8, 8, 8);
      line->setSpacing(8);
      line->addWidget(new SymbolLabel(SupportStatus::bannerIcon(*banner), 12, SupportStatus::bannerColor(*banner), box),
                      0, Qt::AlignVCenter);
      bannerText_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, box);
      bannerText_->setObjectName(QStringLiteral("supportBannerText"));
      // The desync text marks its button name with asterisks. As Markdown they turn into bold
      // type; as plain text they would be shown.
      bannerText_->setTextFormat(Qt::MarkdownText);
      bannerText_->setText(SupportStatus::bannerText(*banner));
      bannerText_->setFont(SmoothTheme::font(10.5));
      bannerText_->setWordWrap(true);
      line->addWidget(bannerText_, 1);
      bannerView_->layout()->addWidget(box);
    }
  }
  // An empty host would still count in the card's spacing, so it is hidden when there is no
  // banner.
  bannerView_->setVisible(banner.has_value());

  const SupportStatus::EngineRow engineRow = SupportStatus::engineRow(engine.isRunning(), engine.isCircuitBreakerTripped());
  engineDot_->setColor(engineRow.dot);
  engineText_->setText(engineRow.text);
  // Remembered for runEngineAction(), which needs to know whether the breaker has to be reset
  // before the start.
  engineAction_ = engineRow.action;
  // "Reset & Resume Engine" holds a "&" that Qt would take as a shortcut mark, so the visible text
  // is made literal, while the accessible name stays plain.
  engineButton_->setText(ActionText::literal(engineRow.buttonTitle));
  engineButton_->setAccessibleName(engineRow.buttonTitle);
  if (engineRow.prominent) {
    GeneralPaneControls::makeProminent(engineButton_, SmoothTheme::accent());
  } else {
    // The same button serves both looks. Without clearing the style sheet, it would stay prominent
    // after the breaker was reset.
    engineButton_->setStyleSheet(QString());
  }

  // Both conditions are needed before the notices go: while the engine is stopped or the access is
  // missing, a reason shown after a failed step stays readable through further refreshes.
  if (engine.isRunning() && engine.hasAccessibilityPermission()) {
    statusNotice_->hide();
    setupNotice_->hide();
  }

  supportIdLabel_->setText(supportId());
  // A refusal from the updater means that no update would be installed, so the badge about signed
  // updates is shown only without one.
  badge_->setVisible(!services_.updates.installRefusal());
  // An unset function and an empty command mean the same here: the button is disabled, and its
  // tooltip says why.
  const bool hasCommand = services_.tools.accessSetupCommand && !services_.tools.accessSetupCommand().isEmpty();
  copyCommand_->setEnabled(hasCommand);
  copyCommand_->setToolTip(hasCommand ? QStringLiteral("Copies the command that gives your user access to the input devices")
                                      : QStringLiteral("The input access setup program is not installed beside Corvane."));
}

void SupportSubTab::runStatusAction() {
  // The action is empty when the last refresh() found nothing to do and hid the button, so the
  // optional must be tested before it is read.
  if (!action_) return;
  if (*action_ == SupportStatus::Action::oneClickFix) {
    // An older notice is taken away before the new attempt, so what shows afterwards belongs to
    // this click. The notice returns only if the fix could not be started; a true result says
    // nothing yet about its success.
    statusNotice_->hide();
    if (!services_.engine.performOneClickFix()) showNotice(statusNotice_, QString::fromLatin1(kRepairNotStarted));
  } else {
    requestAccess(statusNotice_);
  }
}

// Starts the request for input access and reports a failed start in the given notice. The notice
// is hidden first, so a second, successful try does not leave the old reason standing.
void SupportSubTab::requestAccess(QWidget* notice) {
  notice->hide();
  // The wait for the access goes on either way: access given by hand is noticed too.
  if (!services_.engine.requestAccessibilityPermission(this))
    showNotice(notice, QString::fromLatin1(kSetupNotStarted));
}

void SupportSubTab::runEngineAction() {
  // None of these writes the master switch.
  EngineStatus& engine = services_.engine;
  switch (engineAction_) {
    case SupportStatus::EngineAction::resetAndResume:
      // The reset comes before the shared start() at the end, so the engine is started with the
      // breaker already cleared.
      engine.resetCircuitBreaker();
      break;
    case SupportStatus::EngineAction::pause:
    case SupportStatus::EngineAction::start:
      // What the engine does now decides, not what the row last showed.
      if (engine.isRunning()) {
        // Stopping ends the click here; falling through to start() below would undo the pause at
        // once. If the row said "Pause Engine" but the engine has stopped meanwhile, this branch
        // is skipped and the click starts it.
        engine.stop();
        return;
      }
      break;
  }
  engine.start();
  // Without input access the start does nothing; the repair sheet says why and how to fix it.
  if (!engine.isRunning() && !engine.hasAccessibilityPermission())
    emit services_.notifications.showAccessibilityRepairSheet();
}

// Shows a confirmation and hides it after the given seconds. Timers are not cancelled when a newer
// message arrives, so each one checks message_ when it fires. With onlyOwn, text A shown at 0
// seconds and B at 1: A's timer finds B and leaves it. Without onlyOwn, the timer ends whichever
// message is showing then.
void SupportSubTab::showMessage(const QString& text, double seconds, bool onlyOwn) {
  message_ = text;
  confirmationText_->setText(text);
  confirmation_->show();
  services_.scheduler.postAfter(
      seconds,
      [this, text, onlyOwn] {
        if (!message_ || (onlyOwn && *message_ != text)) return;
        // Clearing the stored text makes any timer still pending return at its first test.
        message_.reset();
        confirmation_->hide();
      },
      this);
}

void SupportSubTab::copyToClipboard(const QString& text, const QString& feedback) {
  putOnClipboard(text);
  // The message ends only by a timer of the same text, so copying the ID and then the command
  // leaves the second confirmation its own time.
  showMessage(feedback, kCopyMessageSeconds, true);
}

void SupportSubTab::copyDiagnosticReport() {
  putOnClipboard(services_.tools.reportText ? services_.tools.reportText() : QString());
  showMessage(QString::fromLatin1(kReportCopied), kReportMessageSeconds, false);
}

void SupportSubTab::exportDiagnosticReport() {
  // Without an exporter there is nothing to wait for, so no confirmation is shown either.
  if (!services_.tools.exportReport) return;
  // The exporter gives its result through a callback, and the sub-tab may be destroyed before
  // that. The QPointer turns null in that case, where a captured this would dangle.
  QPointer<SupportSubTab> self(this);
  services_.tools.exportReport(window(), [self](std::optional<QString> path) {
    if (!self) return;
    // A path means that a file was written, and the message says so. Without one the message
    // speaks of a copied report instead.
    self->showMessage(QString::fromLatin1(path ? kReportExported : kReportCopied), kReportMessageSeconds, false);
  });
}

void SupportSubTab::postAnonymousLog() {
  // The service writes the issue to the local log either way, and sends it only with analytics on.
  if (services_.tools.postAnonymousLog) services_.tools.postAnonymousLog();
  // The setting is read only to choose the words: with analytics on the message says the log is
  // queued, with it off that it was not sent.
  showMessage(QString::fromLatin1(services_.settings.enableAnalytics() ? kLogQueued : kLogNotSent),
              kReportMessageSeconds, false);
}

void SupportSubTab::replayTutorial() {
  // The flag is set before the window is shown and the signal sent, so code that runs during
  // either call already finds it true.
  services_.windows.shouldPresentTutorialSheet = true;
  services_.windows.show(std::nullopt);
  emit services_.notifications.showQuickTutorial();
}

void SupportSubTab::openSupportHub() {
  const QUrl url = bugReportUrl();
  // An address that is not valid, or a missing opener, ends the click silently. Only an opener
  // that was tried and returned false leads to a message, which is built from the address so the
  // user can still see what should have opened.
  if (!url.isValid() || !services_.tools.openUrl) return;
  if (!services_.tools.openUrl(url)) showMessage(BrowserFailureMessage::text(url), kBrowserMessageSeconds, true);
}

}  // namespace corvane
