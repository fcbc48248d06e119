/*
 * Builds a scrolling column with the curve graph, the polling gauge, three setting sections and an
 * apply button with a result text. Sliders and toggles are bound to the settings store, and the
 * displays follow the store rather than the controls, so a change from elsewhere reaches them as
 * well. The apply button takes a separate path: it starts a background call on the cursor
 * controller, whose answer comes back as an optional number and is turned into a sentence.
 */
#include "ui/panes/mouse/MouseSettingsView.h"

#include "engine/CursorController.h"
#include "model/SettingsStore.h"
#include "ui/PremiumSection.h"
#include "ui/panes/PaneControls.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/onboarding/OnboardingControls.h"
#include "ui/panes/mouse/AccelerationCurveGraph.h"
#include "ui/panes/mouse/CursorSpeedBar.h"
#include "ui/panes/mouse/PollingRateGauge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The range 0.1 to 10 has to agree with the minimum and maximum in CursorSpeedBar, or the bar
// would fill up too early or never reach its end.
const PaneSliderRow kSpeed = {"Speed multiplier", &SettingsStore::cursorSpeed, 0.1, 10.0, 0.1, "%.1f×",
                          "Cursor movement speed multiplier. 1.0 = the desktop's own speed."};
const PaneSliderRow kGain = {"Acceleration gain", &SettingsStore::cursorAcceleration, 0.0, 3.0, 0.1, "%.1f",
                         "Cursor acceleration curvature. Higher = faster response at high velocity."};
const PaneToggleRow kControl = {"Enable custom cursor control", &SettingsStore::cursorControlEnabled,
                            "Override the desktop's cursor speed and acceleration curves"};
// The setting is stored as a negative: true means no acceleration. The same value switches the
// graph to its straight line and shows the linear notice.
const PaneToggleRow kLinear = {"Disable acceleration (1:1 Movement)", &SettingsStore::disableAcceleration,
                           "Completely disable cursor acceleration for pure 1:1 linear mouse-to-screen "
                           "movement. Essential for competitive gaming and precision design."};

FilledButton::Look applyLook() {
  FilledButton::Look look;
  look.fill = FilledButton::Fill::color;
  look.fillColor = SmoothTheme::accent();
  look.ink = FilledButton::Ink::custom;
  look.inkColor = Qt::white;
  look.radius = 7;
  look.padX = 14;
  look.padY = 8;
  look.textSize = 12;
  look.textWeight = QFont::Medium;
  look.symbolSize = 12;
  look.spacing = 6;
  look.fillsWidth = true;
  return look;
}

}  // namespace

MouseSettingsView::MouseSettingsView(SettingsStore& settings, CursorController& cursor, EventTapService& taps,
                                     MainScheduler& scheduler, QWidget* parent)
    : QScrollArea(parent), settings_(settings), cursor_(cursor) {
  setObjectName(QStringLiteral("mouseSettingsView"));
  // The helper returns the layout; the widget it lies on is the content that later goes into the
  // scroll area.
  QVBoxLayout* column = makePaneColumn(this, QStringLiteral("mouseSettingsContent"));
  QWidget* content = column->parentWidget();

  graph_ = new AccelerationCurveGraph(settings.cursorSpeed(), settings.cursorAcceleration(),
                                      settings.disableAcceleration(), content);
  // Redrawn whenever one of its values changes, whoever changes it.
  for (SettingKey key : {SettingKey::cursorSpeed, SettingKey::cursorAcceleration, SettingKey::disableAcceleration})
    followSetting(settings, key, graph_, [this] {
      // All three values are read again whichever key changed, so the graph gets a matching set.
      // They come from the member because the constructor's parameters are gone by the time this
      // runs.
      graph_->setValues(settings_.cursorSpeed(), settings_.cursorAcceleration(), settings_.disableAcceleration());
    });
  column->addWidget(graph_);

  gauge_ = new PollingRateGauge(taps, scheduler, content);
  column->addWidget(gauge_);
  column->addWidget(makeControlSection());
  column->addWidget(makeSpeedSection());
  column->addWidget(makeAccelerationSection());

  apply_ = new FilledButton(QStringLiteral("arrow.triangle.2.circlepath"),
                            QStringLiteral("Apply System Cursor Settings"), applyLook(), content);
  apply_->setObjectName(QStringLiteral("applySystemCursorSettings"));
  apply_->setCursor(Qt::PointingHandCursor);
  // The clicked signal carries a checked flag, which the slot simply does not take.
  connect(apply_, &QAbstractButton::clicked, this, &MouseSettingsView::applySystemSettings);
  column->addWidget(apply_);
  applyResult_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, content);
  applyResult_->setObjectName(QStringLiteral("applySystemCursorResult"));
  applyResult_->setFont(SmoothTheme::font(10.5));
  applyResult_->setWordWrap(true);
  // Hidden while there is nothing to report, so that the empty label takes no room in the column.
  applyResult_->hide();
  column->addWidget(applyResult_);
  // The button is shown only while custom cursor control is on. Switching the control off also
  // wipes the old message, so switching it on again does not bring back a result from before.
  followSetting(settings, SettingKey::cursorControlEnabled, apply_, [this] {
    const bool on = settings_.cursorControlEnabled();
    apply_->setVisible(on);
    // What the last press did belongs to the button: it goes with it.
    if (!on) {
      applyResult_->clear();
      applyResult_->hide();
    }
  });
  // Takes up the spare height, which keeps the sections at the top when the window is taller than
  // the content.
  column->addStretch(1);
  // The scroll area becomes the content's owner here, after the column has been filled.
  setWidget(content);
}

// The section is created without a parent; adding it to the column in the constructor gives it
// one, and with it an owner. The two builders below work the same way.
QWidget* MouseSettingsView::makeControlSection() {
  auto* section =
      new PremiumSection(QStringLiteral("Cursor Control"), QStringLiteral("cursorarrow.motionlines"));
  section->addWidget(makeSettingToggle(settings_, kControl, section));
  return section;
}

QWidget* MouseSettingsView::makeSpeedSection() {
  auto* section = new PremiumSection(QStringLiteral("Cursor Speed"), QStringLiteral("speedometer"));
  section->addWidget(makeSettingSlider(settings_, kSpeed, section));
  speedBar_ = new CursorSpeedBar(settings_.cursorSpeed(), section);
  // The slider writes to the store and the bar listens to the store, so neither knows the other
  // and the bar also follows changes made elsewhere.
  followSetting(settings_, SettingKey::cursorSpeed, speedBar_,
                [this] { speedBar_->setSpeed(settings_.cursorSpeed()); });
  section->addWidget(speedBar_);
  return section;
}

QWidget* MouseSettingsView::makeAccelerationSection() {
  auto* section =
      new PremiumSection(QStringLiteral("Acceleration Curve"), QStringLiteral("chart.line.uptrend.xyaxis"));
  section->addWidget(makeSettingSlider(settings_, kGain, section));
  section->addWidget(makeSettingToggle(settings_, kLinear, section));
  // The notice has to exist before the next call, which takes it as the object tied to the
  // setting.
  notice_ = makeLinearNotice(section);
  section->addWidget(notice_);
  followSetting(settings_, SettingKey::disableAcceleration, notice_,
                [this] { notice_->setVisible(settings_.disableAcceleration()); });
  return section;
}

// Builds the green panel but leaves its visibility to the caller, which ties it to the 1:1
// setting. Fill and outline share one green, at 0.12 and 0.3 opacity.
QWidget* MouseSettingsView::makeLinearNotice(QWidget* parent) {
  auto* notice = new RoundedPanel(8, parent);
  notice->setObjectName(QStringLiteral("linearModeNotice"));
  notice->setFill(RoundedPanel::Fill::color, 0.12, SmoothTheme::green());
  QColor outline = SmoothTheme::green();
  outline.setAlphaF(0.3);
  notice->setOutline(outline, 1);
  auto* row = new QHBoxLayout(notice);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(8);
  row->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"), 13, SmoothTheme::green(), notice),
                 0, Qt::AlignVCenter);
  auto* text = new ThemedLabel(QStringLiteral("Linear 1:1 mode active. Mouse acceleration is completely bypassed."),
                               ThemedLabel::Style::primary, notice);
  text->setFont(SmoothTheme::font(11, QFont::Medium));
  // Lets the sentence break into several lines on a narrow tab; the stretch factor below gives it
  // the width that the symbol leaves.
  text->setWordWrap(true);
  row->addWidget(text, 1);
  return notice;
}

void MouseSettingsView::applySystemSettings() {
  // The desktop's tool can take seconds: it runs off the UI thread while the button spins.
  if (apply_->isBusy()) return;
  // The busy state doubles as the lock: it is set before the call starts and cleared in the
  // callback, so a second press in between returns at the check above.
  apply_->setBusy(true);
  // The answer arrives later through the callback, so nothing about the result is known when this
  // method returns. The callback ends the busy state first, then replaces the text of the previous
  // press.
  cursor_.applySystemSettingsInBackground(this, [this](std::optional<int64_t> written) {
    apply_->setBusy(false);
    applyResult_->setText(applyResultText(written));
    applyResult_->show();
  });
}

// Sorts the answer into three cases. No value means nothing was written, -1 means the flat
// profile, and any other number, 0 or 3 alike, gives the adaptive text without showing the amount.
// The empty case has to be ruled out first, since reading an empty optional is undefined.
QString MouseSettingsView::applyResultText(std::optional<int64_t> written) {
  if (!written)
    return QStringLiteral("Nothing was changed: this desktop does not let Corvane set its pointer acceleration.");
  if (*written == -1) return QStringLiteral("Desktop pointer acceleration switched off (flat profile).");
  // The desktop knows an accelerated profile, not an amount.
  return QStringLiteral(
      "Desktop pointer acceleration switched on (adaptive profile). The desktop has no gain setting: the "
      "acceleration gain acts through Corvane only.");
}

}  // namespace corvane
