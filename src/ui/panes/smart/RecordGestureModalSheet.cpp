/*
 * Lets the user draw a stroke, name it and choose an action, then builds a CustomGesture from
 * these and emits it. The stroke lives in recordedPoints_: a finished stroke and the clear button
 * both go through setRecordedPoints, and refresh() then brings the pad, the placeholder and the
 * buttons into line with it. The chosen action is kept in action_, while the name is read from its
 * field only on saving. An initial gesture, if given, fills these values at the end of
 * construction and is handed to buildGesture along with the edited ones.
 */
#include "ui/panes/smart/RecordGestureModalSheet.h"

#include "model/ReferenceDate.h"
#include "platform/Clock.h"
#include "ui/ActionText.h"
#include "ui/MenuBarDivider.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/smart/GestureDrawingPad.h"
#include "ui/panes/smart/GestureListEdits.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/SmartControls.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Shared by the plate and the pad so that their corners coincide.
constexpr double kAreaRadius = 12;

}  // namespace

// The clock is kept by reference and read on each save, so it must outlive the sheet. Whether
// initialGesture holds a value decides the title, the text of the save button and whether the
// fields start filled.
RecordGestureModalSheet::RecordGestureModalSheet(double strokeWidth, const QColor& strokeColor,
                                                 std::optional<CustomGesture> initialGesture, const Clock& clock,
                                                 QWidget* parent)
    : QDialog(parent), initial_(std::move(initialGesture)), clock_(clock) {
  setObjectName(QStringLiteral("recordGestureSheet"));
  setWindowTitle(initial_ ? QStringLiteral("Edit Custom Mouse Gesture")
                          : QStringLiteral("Record Custom Mouse Gesture"));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(440);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(16);

  auto* header = new QHBoxLayout;
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ThemedLabel(windowTitle(), ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(14, QFont::Bold));
  texts->addWidget(title_);
  auto* subtitle = new ThemedLabel(QStringLiteral("Draw any shape below, name it, and choose what action it triggers."),
                                   ThemedLabel::Style::secondary, this);
  subtitle->setFont(SmoothTheme::font(11));
  subtitle->setWordWrap(true);
  texts->addWidget(subtitle);
  header->addLayout(texts, 1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Return would then press
  // the focused one. With this off, here and on save_, the key reaches keyPressEvent below.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  header->addWidget(cancel_, 0, Qt::AlignTop);
  column->addLayout(header);

  // The drawing area: a faint outlined plate with the pad and the placeholder on it.
  auto* area = new WashPlate(kAreaRadius, 0.04, 0.15, this);
  area->setFixedHeight(180);
  auto* stack = new QStackedLayout(area);
  // The default mode shows one widget at a time; the pad and the placeholder have to be visible
  // together.
  stack->setStackingMode(QStackedLayout::StackAll);
  pad_ = new GestureDrawingPad(area);
  pad_->setStrokeColor(strokeColor);
  pad_->setStrokeWidth(strokeWidth);
  pad_->setCornerRadius(kAreaRadius);
  placeholder_ = new QWidget(area);
  // Presses pass through to the pad beneath.
  placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* hint = new QVBoxLayout(placeholder_);
  hint->setSpacing(6);
  hint->addStretch(1);
  QColor handColor = SmoothTheme::accent();
  handColor.setAlphaF(0.7f);
  hint->addWidget(new SymbolLabel(QStringLiteral("hand.draw.fill"), 32, handColor, placeholder_), 0,
                  Qt::AlignHCenter);
  auto* hintText = new ThemedLabel(QStringLiteral("Click and draw your gesture shape here"),
                                   ThemedLabel::Style::secondary, placeholder_);
  hintText->setFont(SmoothTheme::font(12, QFont::Medium));
  hint->addWidget(hintText, 0, Qt::AlignHCenter);
  hint->addStretch(1);
  stack->addWidget(pad_);
  stack->addWidget(placeholder_);
  // In this mode the layout keeps its current widget on top, and that is the pad, which was added
  // first. Without the raise the hint would lie beneath it.
  placeholder_->raise();
  // The sheet takes over the points here and hands them back to the pad through refresh(), so the
  // pad shows what would be saved.
  connect(pad_, &GestureDrawingPad::strokeEnded, this,
          [this](const std::vector<QPointF>& points) { setRecordedPoints(points); });
  column->addWidget(area);

  auto* fields = new QVBoxLayout;
  fields->setSpacing(10);
  auto* nameRow = new QHBoxLayout;
  auto* nameLabel = new ThemedLabel(QStringLiteral("Gesture Name:"), ThemedLabel::Style::primary, this);
  nameLabel->setFont(SmoothTheme::font(12, QFont::Medium));
  nameLabel->setFixedWidth(100);
  nameRow->addWidget(nameLabel);
  name_ = new QLineEdit(this);
  name_->setPlaceholderText(QStringLiteral("e.g. Triangle, Slack, Lock"));
  nameRow->addWidget(name_, 1);
  fields->addLayout(nameRow);
  auto* actionRow = new QHBoxLayout;
  auto* actionLabel = new ThemedLabel(QStringLiteral("Mapped Action:"), ThemedLabel::Style::primary, this);
  actionLabel->setFont(SmoothTheme::font(12, QFont::Medium));
  actionLabel->setFixedWidth(100);
  actionRow->addWidget(actionLabel);
  picker_ = new ActionPicker(action_, false, this);
  // The sheet is the picker's host: it stores the choice in action_, which save() reads, and then
  // shows it in the picker.
  connect(picker_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    action_ = action;
    picker_->setAction(action_);
  });
  actionRow->addWidget(picker_);
  actionRow->addStretch(1);
  fields->addLayout(actionRow);
  column->addLayout(fields);

  column->addWidget(new MenuBarDivider(0.25, this));

  auto* buttons = new QHBoxLayout;
  PlainSymbolButton::Look look;
  look.textSize = 11;
  look.textWeight = QFont::Normal;
  look.textColor = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  clear_ = new PlainSymbolButton(QString(), QStringLiteral("Clear Drawing"), look, this);
  connect(clear_, &QAbstractButton::clicked, this, [this] { setRecordedPoints({}); });
  buttons->addWidget(clear_);
  buttons->addStretch(1);
  // A single ampersand in a push button's text marks a shortcut key, so "Save & Enable Gesture"
  // cannot be passed as it stands.
  save_ = new QPushButton(ActionText::literal(initial_ ? QStringLiteral("Update Gesture")
                                                      : QStringLiteral("Save & Enable Gesture")),
                          this);
  save_->setObjectName(QStringLiteral("saveGesture"));
  save_->setAutoDefault(false);
  save_->setCursor(Qt::PointingHandCursor);
  save_->setStyleSheet(QStringLiteral(
      "QPushButton { background: rgb(20, 133, 255); color: white; border: none; border-radius: 6px;"
      " padding: 5px 14px; font-weight: 600; }"
      "QPushButton:pressed { background: rgb(16, 110, 214); }"
      "QPushButton:disabled { background: rgba(20, 133, 255, 90); color: rgba(255, 255, 255, 150); }"));
  connect(save_, &QPushButton::clicked, this, &RecordGestureModalSheet::save);
  buttons->addWidget(save_);
  column->addLayout(buttons);

  // Needs the name field and the picker to exist. The points are assigned directly because the
  // refresh() that follows updates the controls once for both cases. An edit that leaves the
  // drawing alone thus still has points to save.
  if (initial_) {
    name_->setText(initial_->name);
    action_ = initial_->action;
    picker_->setAction(action_);
    recordedPoints_ = initial_->cgPoints();
  }
  refresh();
}

QString RecordGestureModalSheet::titleText() const {
  return title_->text();
}

// An empty vector clears the drawing, which is how the clear button uses it.
void RecordGestureModalSheet::setRecordedPoints(std::vector<QPointF> points) {
  recordedPoints_ = std::move(points);
  refresh();
}

// Derives the state of the controls from recordedPoints_, so it must run after every change to
// them. With no points the hint shows and the clear button is hidden; with one point the hint is
// gone and clearing is possible, but saving stays disabled until there are two.
void RecordGestureModalSheet::refresh() {
  pad_->syncWithHost(recordedPoints_);
  placeholder_->setVisible(recordedPoints_.empty());
  clear_->setVisible(!recordedPoints_.empty());
  save_->setEnabled(recordedPoints_.size() >= 2);
}

void RecordGestureModalSheet::save() {
  // Repeats the button's condition because save() is public and can be called without the button.
  if (recordedPoints_.size() < 2) return;
  // A new id and the clock's time are produced on every save, also when editing; initial_ goes
  // with them so that buildGesture can tell the two cases apart.
  const CustomGesture gesture =
      GestureListEdits::buildGesture(name_->text(), recordedPoints_, action_, initial_, GestureListEdits::newGestureId(),
                                     ReferenceDate::seconds(clock_.currentDate()));
  // Emitted before accept(), so directly connected receivers have the gesture before the sheet
  // closes.
  emit saved(gesture);
  accept();
}

void RecordGestureModalSheet::keyPressEvent(QKeyEvent* event) {
  // Only "Cancel" has a key; Return and Enter neither save nor close.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  // Other keys keep QDialog's handling, which is what closes the sheet on Escape.
  QDialog::keyPressEvent(event);
}

}  // namespace corvane
