/*
 * Builds the mouse gesture settings: trigger button, trail appearance, recorded gestures and
 * built-in presets. The settings store holds the truth. A row reports an edit, the handler changes
 * a fresh copy of the stored list and sets it, and the followed setting leads to refreshCustom or
 * refreshRules, which bring the rows in line again. Recording and editing share one sheet:
 * editing_ holds the gesture to edit or nothing for a new one, openSheet passes it on, and
 * saveGesture stores what the sheet returns.
 */
#include "ui/panes/smart/GestureSettingsView.h"

#include "model/SettingsStore.h"
#include "platform/Clock.h"
#include "snapping/GestureTrailOverlayView.h"
#include "ui/PremiumSection.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/panes/smart/CustomGestureRow.h"
#include "ui/panes/smart/GestureListEdits.h"
#include "ui/panes/smart/GestureRuleRow.h"
#include "ui/panes/smart/PlainSymbolButton.h"
#include "ui/panes/smart/RecordGestureModalSheet.h"
#include "ui/panes/smart/RowReconciler.h"
#include "ui/panes/smart/SmartControls.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// One trail colour: a gradient disc, ringed while it is the stored colour.
class TrailColorChip : public QAbstractButton {
 public:
  // The object name carries the colour id; makeAppearance finds the chip to ring by comparing that
  // name with the stored setting.
  TrailColorChip(const QString& id, const QString& name, QWidget* parent) : QAbstractButton(parent), id_(id) {
    setObjectName(QStringLiteral("trailColor-") + id);
    setCheckable(true);
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(24, 24);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const GestureTrailOverlayView::TrailColors colors = GestureTrailOverlayView::trailColors(id_);
    // Converting to QRectF first gives the true centre, 12 by 12 in the 24-wide chip.
    // QRect::center works in whole pixels and would give 11.
    const QPointF c = QRectF(rect()).center();
    const QRectF disc(c.x() - 9, c.y() - 9, 18, 18);
    QLinearGradient fill(disc.topLeft(), disc.bottomRight());
    fill.setColorAt(0, colors.leading);
    fill.setColorAt(1, colors.trailing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);
    if (isChecked()) {
      const bool dark = SmoothTheme::isDark(palette());
      p.setBrush(Qt::NoBrush);
      // The pen is 2 wide and centred on a radius of 9 * 1.25 - 1 = 10.25, so the ring covers 9.25
      // to 11.25. That clears the disc of radius 9 and stays inside the chip's half width of 12.
      p.setPen(QPen(dark ? QColor(Qt::white) : SmoothTheme::primaryText(false), 2));
      // The ring is the disc's outline scaled to 125 %.
      p.drawEllipse(c, 9 * 1.25 - 1, 9 * 1.25 - 1);
    }
  }
  // The default would flip the checked state on a click. Left empty, a click just writes the
  // setting, and the ring moves when the setting's follower calls setChecked.
  void nextCheckState() override {}  // the store decides

 private:
  QString id_;
};

PlainSymbolButton::Look accentLink(qreal symbolSize, QFont::Weight weight) {
  PlainSymbolButton::Look look;
  look.symbolSize = symbolSize;
  look.textSize = 10;
  look.textWeight = weight;
  look.textColor = SmoothTheme::accent();
  return look;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Each id is what a click on its chip stores as the trail colour.
const QList<GestureSettingsView::TrailChoice>& GestureSettingsView::trailChoices() {
  static const QList<TrailChoice> choices = {
      {"azure", "Electric Azure"}, {"purple", "Royal Purple"}, {"green", "Neon Mint"}, {"orange", "Sunset Fire"}};
  return choices;
}

// Takes the glow out of the trail's set of colours; openSheet uses it as the drawing colour of the
// record sheet.
QColor GestureSettingsView::trailColor(const QString& id) {
  return GestureTrailOverlayView::trailColors(id).glow;
}

GestureSettingsView::GestureSettingsView(SettingsStore& s, const Clock& clock, QWidget* parent)
    : QWidget(parent), settings_(s), clock_(clock) {
  using namespace SmartControls;
  setObjectName(QStringLiteral("gestureSettingsView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* section = new PremiumSection(QStringLiteral("Mouse Gesture Canvas (Shape Drawing)"),
                                     QStringLiteral("scribble.variable"), this);
  outer->addWidget(section);

  section->addWidget(toggle(s, s.gesturesEnabled, "Enable Mouse Gesture Canvas",
                            "Hold a mouse button and draw shapes on screen (like L, ✓, Z, Circle, or custom shapes) "
                            "with a glowing ink trail to execute instant actions.",
                            section));
  // Filled in by shownWhile, whose group holds everything below the main switch and follows that
  // setting.
  QBoxLayout* body = nullptr;
  QWidget* groups = shownWhile(s, s.gesturesEnabled, section, &body);
  body->addWidget(divider(groups));
  body->addWidget(makeTriggerRow(groups));
  body->addWidget(divider(groups));
  body->addWidget(makeAppearance(groups));
  body->addWidget(divider(groups));
  body->addWidget(makeRecorded(groups));
  body->addWidget(divider(groups));
  body->addWidget(makePresets(groups));
  section->addWidget(groups);

  // Followed last, because the refresh functions write to headers, columns and the empty-state
  // plate that makeRecorded and makePresets create.
  followSetting(s, SettingKey::customGesturesData, this, [this] { refreshCustom(); });
  followSetting(s, SettingKey::gestureRulesData, this, [this] { refreshRules(); });
}

// The caption and its wrapping note take the stretch, while the picker keeps a fixed width at the
// right.
QWidget* GestureSettingsView::makeTriggerRow(QWidget* parent) {
  using namespace SmartControls;
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 2, 0, 2);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(text(QStringLiteral("Trigger Activation Button"), 11, QFont::Medium, ThemedLabel::Style::primary, row));
  auto* note = text(QStringLiteral("Hold this button and drag across the screen to draw gestures"), 10,
                    QFont::Normal, ThemedLabel::Style::secondary, row);
  note->setWordWrap(true);
  texts->addWidget(note);
  line->addLayout(texts, 1);
  // The ids have to be spelled as toString spells the trigger buttons, since the current choice is
  // passed in that form.
  auto* picker = new SettingsPicker({{QStringLiteral("rightClick"), QStringLiteral("Right Mouse Button (Hold & Drag)")},
                                     {QStringLiteral("middleClick"), QStringLiteral("Middle Button (Button 3)")},
                                     {QStringLiteral("button4"), QStringLiteral("Back Button (Button 4)")},
                                     {QStringLiteral("button5"), QStringLiteral("Forward Button (Button 5)")}},
                                    toString(settings_.gestureTriggerButton()), row);
  picker->setObjectName(settings_.gestureTriggerButton.name());
  picker->setFixedWidth(220);
  bindSetting(picker, settings_, settings_.gestureTriggerButton);
  line->addWidget(picker);
  return row;
}

QWidget* GestureSettingsView::makeAppearance(QWidget* parent) {
  using namespace SmartControls;
  auto* group = new QWidget(parent);
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 2, 0, 2);
  column->setSpacing(8);

  auto* chips = new QWidget(group);
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(8);
  // The chips are collected in chips_ as they are made, so that the follower below can go through
  // them.
  for (const TrailChoice& choice : trailChoices()) {
    const QString id = QString::fromLatin1(choice.id);
    auto* chip = new TrailColorChip(id, QString::fromUtf8(choice.name), chips);
    // The id is captured by value, because the loop variable is gone by the time of a click.
    connect(chip, &QAbstractButton::clicked, this, [this, id] { settings_.gestureTrailColor.set(id); });
    chipRow->addWidget(chip);
    chips_ << chip;
  }
  // Each chip is compared with the stored id, so setting a new colour also clears the old ring.
  // With "green" stored, the chip named "trailColor-green" is checked; an id that no chip has
  // leaves all of them without a ring.
  followSetting(settings_, SettingKey::gestureTrailColor, chips, [this] {
    const QString stored = settings_.gestureTrailColor();
    for (QAbstractButton* chip : chips_) chip->setChecked(chip->objectName() == QStringLiteral("trailColor-") + stored);
  });
  column->addWidget(captionRow(QStringLiteral("Ink Trail Glow Color"), chips, group));

  // The slider runs from 2 to 8, and the formatter shows a value such as 3.5 as "3.5 pt".
  auto* width = (new CompactSlider(
                     2, 8, 0.5, [](double v) { return QString::asprintf("%.1f pt", v); }, 140, 44, group))
                    ->bind(settings_, settings_.gestureStrokeWidth);
  column->addWidget(captionRow(QStringLiteral("Stroke Width"), width, group));
  column->addWidget(toggle(settings_, settings_.gestureShowHUD, "Show Live Candidate Name (HUD Pill)",
                           "Displays a floating pill next to your cursor with the detected shape and mapped action "
                           "while drawing.",
                           group));
  return group;
}

// Creates the header, the column for the rows and the empty-state plate, but no rows and no header
// text; refreshCustom supplies those.
QWidget* GestureSettingsView::makeRecorded(QWidget* parent) {
  auto* group = new QWidget(parent);
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  customHeader_ = SmartControls::text(QString(), 10, QFont::Bold, ThemedLabel::Style::accent, group);
  customHeader_->setFont(SmoothTheme::font(10, QFont::Bold, 0.5));
  header->addWidget(customHeader_);
  header->addStretch(1);
  record_ = new PlainSymbolButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Record New Gesture"),
                                  accentLink(10, QFont::DemiBold), group);
  record_->setObjectName(QStringLiteral("recordNewGesture"));
  connect(record_, &QAbstractButton::clicked, this, &GestureSettingsView::recordNewGesture);
  header->addWidget(record_);
  column->addLayout(header);

  // The rows get a widget and layout of their own, so the column holds nothing but gesture rows.
  // refreshCustom reaches this widget through customColumn_->parentWidget() to parent new rows.
  auto* rows = new QWidget(group);
  customColumn_ = new QVBoxLayout(rows);
  customColumn_->setContentsMargins(0, 0, 0, 0);
  customColumn_->setSpacing(6);
  column->addWidget(rows);
  empty_ = makeEmptyState(group);
  column->addWidget(empty_);
  return group;
}

QWidget* GestureSettingsView::makeEmptyState(QWidget* parent) {
  using namespace SmartControls;
  // A faint plate with the drawing hand, what to do, and two ways to begin.
  auto* plate = new WashPlate(8, 0.03, 0, parent);
  plate->setObjectName(QStringLiteral("noCustomGestures"));
  auto* row = new QHBoxLayout(plate);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(12);
  // The symbol is given the secondary text colour at 60 % of its opacity, so it stays fainter than
  // the text beside it.
  QColor hand = SmoothTheme::secondaryText(SmoothTheme::isDark(plate->palette()));
  hand.setAlphaF(hand.alphaF() * 0.6f);
  row->addWidget(new SymbolLabel(QStringLiteral("hand.draw"), 20, hand, plate), 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(text(QStringLiteral("No Custom Gestures Saved Yet"), 11, QFont::DemiBold,
                        ThemedLabel::Style::primary, plate));
  auto* hint = text(QStringLiteral("Click 'Record New Gesture' to draw any custom shape, or add a sample gesture."),
                    10, QFont::Normal, ThemedLabel::Style::secondary, plate);
  hint->setWordWrap(true);
  texts->addWidget(hint);
  auto* links = new QHBoxLayout;
  links->setContentsMargins(0, 2, 0, 0);
  links->setSpacing(8);
  sample_ = new PlainSymbolButton(QStringLiteral("plus.circle"), QStringLiteral("Add Sample Triangle Gesture"),
                                  accentLink(10, QFont::Medium), plate);
  sample_->setObjectName(QStringLiteral("addSampleGesture"));
  // This replaces the whole list instead of adding to it. It is offered on the plate that
  // refreshCustom hides as soon as a gesture is stored, so there are normally no recordings to
  // lose. The clock supplies the date for the samples.
  connect(sample_, &QAbstractButton::clicked, this,
          [this] { settings_.customGestures.set(CustomGesture::defaultGestures(clock_.currentDate())); });
  links->addWidget(sample_);
  auto* dot = text(QStringLiteral("•"), 10, QFont::Normal, ThemedLabel::Style::tertiary, plate);
  links->addWidget(dot);
  auto* record = new PlainSymbolButton(QStringLiteral("hand.draw"), QStringLiteral("Record New Gesture"),
                                       accentLink(10, QFont::Medium), plate);
  // Does the same as the button in the header; both begin a recording without a gesture to edit.
  connect(record, &QAbstractButton::clicked, this, &GestureSettingsView::recordNewGesture);
  links->addWidget(record);
  links->addStretch(1);
  texts->addLayout(links);
  row->addLayout(texts, 1);
  return plate;
}

// Same structure as makeRecorded: a header whose text comes with the refresh, and a separate
// widget whose layout takes the rows. The built-in rules have no empty state.
QWidget* GestureSettingsView::makePresets(QWidget* parent) {
  auto* group = new QWidget(parent);
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  rulesHeader_ = SmartControls::text(QString(), 10, QFont::Bold, ThemedLabel::Style::secondary, group);
  rulesHeader_->setFont(SmoothTheme::font(10, QFont::Bold, 0.5));
  header->addWidget(rulesHeader_);
  header->addStretch(1);
  reset_ = new PlainSymbolButton(QString(), QStringLiteral("Reset to Defaults"), accentLink(10, QFont::DemiBold),
                                 group);
  reset_->setObjectName(QStringLiteral("resetGestureRules"));
  // New ids for every rule, so every row is rebuilt and every change to the rules is gone.
  connect(reset_, &QAbstractButton::clicked, this, [this] { settings_.gestureRules.set(GestureRule::defaultRules()); });
  header->addWidget(reset_);
  column->addLayout(header);
  auto* rows = new QWidget(group);
  rulesColumn_ = new QVBoxLayout(rows);
  rulesColumn_->setContentsMargins(0, 0, 0, 0);
  rulesColumn_->setSpacing(6);
  column->addWidget(rows);
  return group;
}

// Brings the header count, the empty-state plate and the rows in line with the stored gestures.
// reconcileRows gets one function that creates and connects a row and one that shows a gesture in
// an existing row. Handlers are therefore connected once, at creation, and must not rely on the
// gesture the row had then.
void GestureSettingsView::refreshCustom() {
  const std::vector<CustomGesture> gestures = settings_.customGestures();
  customHeader_->setText(QStringLiteral("Your Custom Gestures (%1)").arg(gestures.size()));
  empty_->setVisible(gestures.empty());
  reconcileRows(
      customRows_, customColumn_, 0, gestures,
      [this](const CustomGesture& gesture, int) {
        auto* row = new CustomGestureRow(gesture, customColumn_->parentWidget());
        // The row's position is looked up when it reports, as rows are reused in place.
        auto position = [this, row] {
          // For a row that is no longer in customRows_, this gives customRows_.size(). While rows
          // and list have the same length, that is one past the end, which replaceAt, removeAt and
          // editGesture all refuse.
          return int(std::find(customRows_.begin(), customRows_.end(), row) - customRows_.begin());
        };
        // The handlers copy position, since the local lambda ends with this function.
        connect(row, &CustomGestureRow::updated, this, [this, position](const CustomGesture& edited) {
          // The list is read from the settings again for each edit, so changes made since the row
          // was built are kept. Setting it just when replaceAt reports a change avoids storing the
          // same list again.
          std::vector<CustomGesture> list = settings_.customGestures();
          if (GestureListEdits::replaceAt(list, position(), edited)) settings_.customGestures.set(list);
        });
        connect(row, &CustomGestureRow::editRequested, this, [this, position] { editGesture(position()); });
        connect(row, &CustomGestureRow::deleteRequested, this, [this, position] {
          // The row is not removed here: the shortened list is stored, and the refresh that
          // follows the setting adjusts the rows.
          std::vector<CustomGesture> list = settings_.customGestures();
          if (GestureListEdits::removeAt(list, position())) settings_.customGestures.set(list);
        });
        return row;
      },
      [](CustomGestureRow* row, const CustomGesture& gesture, int) { row->setGesture(gesture); });
}

// Works like refreshCustom, but a rule can only be changed, not edited in the sheet or deleted, so
// one signal is enough.
void GestureSettingsView::refreshRules() {
  const std::vector<GestureRule> rules = settings_.gestureRules();
  rulesHeader_->setText(QStringLiteral("Built-in Presets (%1)").arg(rules.size()));
  reconcileRows(
      ruleRows_, rulesColumn_, 0, rules,
      [this](const GestureRule& rule, int) {
        auto* row = new GestureRuleRow(rule, rulesColumn_->parentWidget());
        connect(row, &GestureRuleRow::updated, this, [this, row](const GestureRule& edited) {
          // Looked up at the time of the edit, because a row may have moved since it was created.
          // A row that is not found gives the end position, which replaceAt rejects while rows and
          // rules match in number.
          const int index = int(std::find(ruleRows_.begin(), ruleRows_.end(), row) - ruleRows_.begin());
          std::vector<GestureRule> list = settings_.gestureRules();
          if (GestureListEdits::replaceAt(list, index, edited)) settings_.gestureRules.set(list);
        });
        return row;
      },
      [](GestureRuleRow* row, const GestureRule& rule, int) { row->setRule(rule); });
}

RecordGestureModalSheet* GestureSettingsView::recordSheet() const {
  return sheet_;
}

void GestureSettingsView::recordNewGesture() {
  // An empty editing_ tells the sheet that this is a new recording; a gesture left from an earlier
  // edit would otherwise be opened again.
  editing_.reset();
  openSheet();
}

void GestureSettingsView::editGesture(int index) {
  const std::vector<CustomGesture> gestures = settings_.customGestures();
  // The index comes from a row, and the stored list may have become shorter since the rows were
  // last refreshed.
  if (index < 0 || size_t(index) >= gestures.size()) return;
  // A copy, so the sheet's starting point does not depend on what happens to the list while it is
  // open.
  editing_ = gestures[size_t(index)];
  openSheet();
}

// Opens the sheet for whatever editing_ holds, so callers set or reset that first. The stroke
// width and colour are read from the settings at this moment, which makes the drawing resemble the
// trail on screen.
void GestureSettingsView::openSheet() {
  // One sheet at a time: a further request brings the open one to the front and does not load
  // another gesture into it.
  if (sheet_) {
    sheet_->raise();
    sheet_->activateWindow();
    return;
  }
  sheet_ = new RecordGestureModalSheet(settings_.gestureStrokeWidth(), trailColor(settings_.gestureTrailColor()),
                                       editing_, clock_, this);
  sheet_->setAttribute(Qt::WA_DeleteOnClose);
  // Connected before the sheet opens, since its result comes back through this signal and not as a
  // return value.
  connect(sheet_, &RecordGestureModalSheet::saved, this, &GestureSettingsView::saveGesture);
  sheet_->open();
}

// Reads the list afresh, because it may have changed while the sheet was open, and lets
// GestureListEdits::save decide by id between replacing and appending. The list is stored even if
// the gesture is unchanged.
void GestureSettingsView::saveGesture(const CustomGesture& gesture) {
  std::vector<CustomGesture> list = settings_.customGestures();
  GestureListEdits::save(list, gesture);
  settings_.customGestures.set(list);
  // The edit is finished, so its copy is dropped and cannot be taken for the starting point of the
  // next recording.
  editing_.reset();
}

}  // namespace corvane
