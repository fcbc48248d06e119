/*
 * Shows the state of the accessibility repair flow: a status header, three recovery steps, an
 * optional outcome line and the action buttons. The state lives in the controller, which the sheet
 * takes over as a child. Button clicks call the controller, its changed signal runs refresh(), and
 * refresh() copies the state into the existing widgets. The constructor calls refresh() once to
 * fill the labels it created empty, and showEvent() tells the controller when the sheet appears.
 */
#include "ui/onboarding/AccessibilityRepairSheet.h"

#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/onboarding/RepairSheetController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The 48 pt status badge: the status symbol on a tinted rounded square.
class StatusBadge : public QWidget {
 public:
  explicit StatusBadge(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }
  // Stores both values for the next paint; until the first call the badge has no symbol and an
  // invalid colour.
  void set(const QString& icon, const QColor& color) {
    icon_ = icon;
    color_ = color;
    update();
  }
  QString icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(shape, SmoothTheme::scaledAlpha(color_, 0.15));
    // A nominal size of 24 gives a 27.6 square, so (48 - 27.6) / 2 = 10.2 pixels remain on each
    // side.
    const qreal side = 24 * 1.15;
    SymbolIcons::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), icon_, color_);
  }

 private:
  QString icon_;
  QColor color_;
};

// One recovery step: a numbered marker (a check once done), its title and what it means.
class DiagnosticStepRow : public QWidget {
 public:
  // Builds an empty row. The texts and the marker's number arrive with set(), so a row that is
  // never set would show 0.
  DiagnosticStepRow(int stepNumber, QWidget* parent) : QWidget(parent), number_(stepNumber) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    marker_ = new Marker(this);
    row->addWidget(marker_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = makeLabel(QString(), 12, QFont::DemiBold, ThemedLabel::Style::secondary, this);
    description_ = makeLabel(QString(), 10.5, QFont::Normal, ThemedLabel::Style::secondary, this);
    description_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(description_);
    row->addLayout(texts, 1);
  }
  // Can be called again at any time with new values. Completion changes two things together: the
  // title's style and the marker.
  void set(const QString& title, const QString& description, bool completed) {
    title_->setText(title);
    title_->setStyle(completed ? ThemedLabel::Style::primary : ThemedLabel::Style::secondary);
    description_->setText(description);
    marker_->completed = completed;
    marker_->number = number_;
    marker_->update();
  }
  // Reads the marker's own flag, so the answer matches what is drawn.
  bool isCompleted() const { return marker_->completed; }

 private:
  // Draws the row's number or, once completed, a check mark. The fields are plain data, so whoever
  // changes them must call update(), as set() does.
  class Marker : public QWidget {
   public:
    explicit Marker(QWidget* parent) : QWidget(parent) { setFixedSize(22, 23); }
    bool completed = false;
    int number = 0;

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // The widget is one pixel taller than the circle, which starts at y = 1 and so sits slightly
      // below the row's top edge.
      const QRectF circle(0, 1, 22, 22);
      const bool dark = SmoothTheme::isDark(palette());
      p.setPen(Qt::NoPen);
      QColor idle = SmoothTheme::secondaryText(dark);
      idle.setAlphaF(0.12);
      p.setBrush(completed ? SmoothTheme::scaledAlpha(SmoothTheme::green(), 0.15) : idle);
      p.drawEllipse(circle);
      if (completed) {
        const qreal side = 10 * 1.15;
        SymbolIcons::paint(p,
                           QRectF(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side),
                           QStringLiteral("checkmark"), SmoothTheme::green());
      } else {
        p.setFont(SmoothTheme::font(10.5, QFont::Bold));
        p.setPen(SmoothTheme::secondaryText(dark));
        p.drawText(circle, Qt::AlignCenter, QString::number(number));
      }
    }
  };

  int number_;
  Marker* marker_;
  ThemedLabel* title_;
  ThemedLabel* description_;
};

// Both variants share their measures and differ in the kind of fill and ink alone: the prominent
// one takes the accent fill with white ink, the other the control fill with primary ink.
FilledButton::Look largeLook(bool prominent) {
  FilledButton::Look look;
  look.fill = prominent ? FilledButton::Fill::color : FilledButton::Fill::control;
  look.fillColor = SmoothTheme::accent();
  look.ink = prominent ? FilledButton::Ink::custom : FilledButton::Ink::primary;
  look.inkColor = Qt::white;
  look.radius = 7;
  look.padX = 14;
  look.padY = 7;
  look.textSize = 13;
  look.textWeight = QFont::Medium;
  look.symbolSize = 12;
  look.spacing = 6;
  return look;
}

// Sets no fill, radius or horizontal padding, leaving those at the defaults of Look.
FilledButton::Look linkLook() {
  FilledButton::Look look;
  look.ink = FilledButton::Ink::custom;
  look.inkColor = SmoothTheme::accent();
  look.textSize = 11.5;
  look.symbolSize = 11.5;
  look.spacing = 4;
  look.padY = 3;
  return look;
}

}  // namespace

AccessibilityRepairSheet::AccessibilityRepairSheet(RepairSheetController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("accessibilityRepairSheetContent"));
  // The controller is deleted with the sheet from here on, so the caller must not delete it
  // afterwards or hand it to a second sheet. It must not be null.
  controller_->setParent(this);
  setFixedWidth(kWidth);
  // Lets the sheet itself hold the focus, by click or Tab, so that the Escape shortcut below works
  // even when no button is focused.
  setFocusPolicy(Qt::StrongFocus);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(20);

  // Header card.
  header_ = new RoundedPanel(14, this);
  header_->setFill(RoundedPanel::Fill::material);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(16, 16, 16, 16);
  headerRow->setSpacing(14);
  badge_ = new StatusBadge(header_);
  headerRow->addWidget(badge_, 0, Qt::AlignTop);
  auto* headerTexts = new QVBoxLayout;
  headerTexts->setSpacing(4);
  title_ = makeLabel(QString(), 16, QFont::Bold, ThemedLabel::Style::primary, header_);
  description_ = makeLabel(QString(), 11.5, QFont::Normal, ThemedLabel::Style::secondary, header_);
  description_->setWordWrap(true);
  headerTexts->addWidget(title_);
  headerTexts->addWidget(description_);
  headerRow->addLayout(headerTexts, 1);
  column->addWidget(header_);

  // Recovery steps.
  auto* stepsColumn = new QVBoxLayout;
  stepsColumn->setSpacing(12);
  // Upper-casing follows the translation, so the translators' text is changed rather than the
  // lookup key.
  stepsColumn->addWidget(makeLabel(tr("Guided Recovery Steps").toUpper(), 12, QFont::DemiBold,
                                   ThemedLabel::Style::secondary, this));
  auto* card = new RoundedPanel(12, this);
  card->setFill(RoundedPanel::Fill::tint, 0.03);
  auto* rows = new QVBoxLayout(card);
  rows->setContentsMargins(14, 14, 14, 14);
  rows->setSpacing(8);
  // Rows are stored from 0 but numbered from 1, and a divider goes before the second and the
  // third.
  for (int i = 0; i < 3; ++i) {
    if (i > 0) rows->addWidget(makeDivider(0.2, card));
    steps_[i] = new DiagnosticStepRow(i + 1, card);
    rows->addWidget(steps_[i]);
  }
  stepsColumn->addWidget(card);
  column->addLayout(stepsColumn);

  // Outcome line.
  outcome_ = new RoundedPanel(8, this);
  auto* outcomeRow = new QHBoxLayout(outcome_);
  outcomeRow->setContentsMargins(14, 8, 14, 8);
  outcomeRow->setSpacing(8);
  // Starts without a symbol or a valid colour; refresh() sets both whenever there is a message to
  // show.
  outcomeIcon_ = new SymbolLabel(QString(), 13, QColor(), outcome_);
  outcomeRow->addWidget(outcomeIcon_, 0, Qt::AlignTop);
  outcomeText_ = makeLabel(QString(), 12, QFont::Medium, ThemedLabel::Style::primary, outcome_);
  outcomeText_->setWordWrap(true);
  outcomeRow->addWidget(outcomeText_, 1);
  column->addWidget(outcome_);

  // Buttons.
  auto* first = new QHBoxLayout;
  first->setSpacing(10);
  first->addStretch(1);
  grant_ = new FilledButton(QStringLiteral("lock.open.fill"), tr("Grant Access"), largeLook(true), this);
  fix_ = new FilledButton(QStringLiteral("wrench.and.screwdriver.fill"), tr("One-Click Fix"),
                          largeLook(false), this);
  verify_ =
      new FilledButton(QStringLiteral("arrow.triangle.2.circlepath"), tr("Verify"), largeLook(false), this);
  first->addWidget(grant_);
  first->addWidget(fix_);
  first->addWidget(verify_);
  first->addStretch(1);
  auto* second = new QHBoxLayout;
  second->setSpacing(12);
  restart_ = new FilledButton(QStringLiteral("arrow.clockwise"), tr("Restart Corvane"), linkLook(), this);
  export_ = new FilledButton(QStringLiteral("doc.badge.arrow.up"), tr("Export Diagnostic Report…"),
                             linkLook(), this);
  // A copy of the secondary look, made smaller for Close without touching the buttons above.
  FilledButton::Look regular = largeLook(false);
  regular.padY = 4;
  regular.padX = 12;
  regular.textSize = 12;
  close_ = new FilledButton(QString(), tr("Close"), regular, this);
  second->addWidget(restart_);
  second->addWidget(export_);
  second->addStretch(1);
  second->addWidget(close_);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(10);
  buttons->addLayout(first);
  buttons->addLayout(second);
  column->addLayout(buttons);

  // The sheet is content, not a dialog of its own: Escape is bound here, for the sheet only.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // The shortcut fires only while the focus is on the sheet or inside it, so Escape elsewhere in
  // the host window is left alone. showEvent() moves the focus here for that reason.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, close_, &QAbstractButton::click);

  connect(grant_, &QAbstractButton::clicked, controller_, &RepairSheetController::grantAccess);
  connect(fix_, &QAbstractButton::clicked, controller_, &RepairSheetController::runOneClickFix);
  connect(verify_, &QAbstractButton::clicked, controller_, &RepairSheetController::verifyConnection);
  connect(restart_, &QAbstractButton::clicked, controller_, &RepairSheetController::relaunch);
  // The window is looked up at the click, not now, because the sheet may be placed in another
  // window after it is built.
  connect(export_, &QAbstractButton::clicked, this, [this] { controller_->exportReport(window()); });
  connect(close_, &QAbstractButton::clicked, controller_, &RepairSheetController::close);
  connect(controller_, &RepairSheetController::changed, this, [this] { refresh(); });
  // Comes last because refresh() touches the header, the steps, the outcome line and two of the
  // buttons.
  refresh();
}

QString AccessibilityRepairSheet::title() const {
  return title_->text();
}
QString AccessibilityRepairSheet::description() const {
  return description_->text();
}
QString AccessibilityRepairSheet::statusIcon() const {
  // The cast holds because the constructor put a StatusBadge into badge_.
  return static_cast<StatusBadge*>(badge_)->icon();
}
bool AccessibilityRepairSheet::stepShowsDone(int number) const {
  // Takes the number shown in the marker, from 1 to 3: number 2 reads steps_[1].
  return static_cast<DiagnosticStepRow*>(steps_.at(number - 1))->isCompleted();
}
bool AccessibilityRepairSheet::outcomeVisible() const {
  // Asks whether the line was explicitly hidden. isVisible() would also be false while the sheet
  // itself is not on screen.
  return !outcome_->isHidden();
}
QString AccessibilityRepairSheet::outcomeText() const {
  return outcomeText_->text();
}

// Brings the widgets into line with the controller. It reads everything afresh and changes nothing
// in the controller, so it can run after any change, however often.
void AccessibilityRepairSheet::refresh() {
  const AccessibilityHealthStatus status = controller_->status();
  const QColor color = RepairSheetController::color(status.kind());
  static_cast<StatusBadge*>(badge_)->set(RepairSheetController::icon(status.kind()), color);
  title_->setText(RepairSheetController::title(status.kind()));
  description_->setText(status.displayDescription());
  header_->setOutline(SmoothTheme::scaledAlpha(color, 0.3));
  // Step numbers count from 1 and must stay within the three rows built, since they are used as
  // indexes here. A row whose number is not in the list keeps its earlier contents.
  for (const RepairSheetController::Step& step : controller_->steps())
    static_cast<DiagnosticStepRow*>(steps_[step.number - 1])
        ->set(step.title, step.description, step.isCompleted);

  const auto& message = controller_->verificationMessage();
  // With no message the line is hidden but its text stays, so outcomeText() can still return the
  // previous message; check outcomeVisible() first.
  outcome_->setVisible(message.has_value());
  if (message) {
    const bool success = controller_->showSuccessBadge();
    const QColor tone = success ? SmoothTheme::green() : SmoothTheme::orange();
    outcome_->setFill(RoundedPanel::Fill::color, 1, SmoothTheme::scaledAlpha(tone, 0.1));
    outcomeIcon_->setSymbol(success ? QStringLiteral("checkmark.circle.fill")
                                    : QStringLiteral("info.circle.fill"));
    outcomeIcon_->setColor(tone);
    outcomeText_->setText(*message);
    // The label is reused between refreshes, so the outcome that is not a success has to set its
    // look as well, or green could remain from an earlier one.
    if (success)
      outcomeText_->setColor(SmoothTheme::green());
    else
      outcomeText_->setStyle(ThemedLabel::Style::primary);
  }

  const bool repairing = controller_->isRepairing();
  fix_->setBusy(repairing);
  // The label is set on every refresh, which also brings "One-Click Fix" back when a repair ends.
  fix_->setContent(QStringLiteral("wrench.and.screwdriver.fill"),
                   repairing ? tr("Repairing...") : tr("One-Click Fix"));
  fix_->setEnabled(!repairing);
  verify_->setBusy(controller_->isVerifying());
  // Verify is blocked by its own run and by a repair. During a repair alone it is disabled without
  // looking busy, while the fix button stays enabled during a verification.
  verify_->setEnabled(!controller_->isVerifying() && !repairing);
}

void AccessibilityRepairSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as restoring a minimised window. Leaving
  // here keeps appear() for the times the program itself shows the sheet.
  if (event->spontaneous()) return;
  // Focus already inside the sheet is left where it is; if it is elsewhere, or nowhere, the sheet
  // takes it.
  if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
  controller_->appear();
}

}  // namespace corvane
