/*
 * Builds the Scroll page as one scrolled column: the curve graph, the studio, then four titled
 * sections of controls. Constant tables describe most of the controls, each row pointing at its
 * setting through a member pointer, and a factory call turns a row into a control for the store
 * passed in. The section builders only create and arrange widgets, and the constructor adds them
 * in page order. The graph is no control, so it follows its four settings separately and is given
 * all four values again when one of them changes.
 */
#include "ui/panes/scroll/ScrollSettingsView.h"

#include "model/SettingsStore.h"
#include "ui/MenuBarDivider.h"
#include "ui/PremiumSection.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/PaneControls.h"
#include "ui/panes/scroll/ScrollChip.h"
#include "ui/panes/scroll/ScrollCurveGraph.h"
#include "ui/panes/scroll/ScrollTestPad.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The badge and caption are UTF-8 text for one line of the modifier section. The member pointer
// names a setting without a store; makeCheckbox joins it to the actual one.
struct ModifierRow {
  const char* badge;
  const char* caption;
  BoolSetting SettingsStore::*setting;
};

// Rows appear on the page in this order. The decimals in a row's format match its step: Brake
// point moves by 0.05 and prints two decimals, while Duration moves by 1 and prints none. Change
// them together, or neighbouring values will look the same.
const PaneSliderRow kDynamics[] = {
    {"Duration", &SettingsStore::scrollDuration, 2, 120, 1, "%.0f",
     "Scroll coast duration in frames (2–120). Higher = longer touchpad-like coast."},
    {"Brake point", &SettingsStore::scrollBrakePoint, 0.1, 1.0, 0.05, "%.2f",
     "Controls where the deceleration kicks in. Lower = brakes earlier."},
    {"Speed", &SettingsStore::scrollSpeed, 0.1, 16, 0.1, "%.1f", "Scroll speed multiplier."},
    {"Acceleration", &SettingsStore::scrollAcceleration, 0, 60, 1, "%.0f",
     "Speed ramp-up when scrolling rapidly."},
    {"More smooth", &SettingsStore::scrollMoreSmooth, 0, 5, 1, "%.0f",
     "Additional interpolation passes for extra smoothness."},
};
const PaneSliderRow kHorizontalSpeed = {"Horizontal scroll speed",
                                    &SettingsStore::horizontalScrollSpeed,
                                    1,
                                    60,
                                    1,
                                    "%.0f",
                                    "Speed multiplier for horizontal scrolling"};
const PaneSliderRow kModifierGain = {"Mod scroll speed gain",
                                 &SettingsStore::modScrollSpeedGain,
                                 1,
                                 10,
                                 0.5,
                                 "%.1f×",
                                 "Speed multiplier when using modifier key + scroll"};

const PaneToggleRow kOptions[] = {
    {"Smooth scroll", &SettingsStore::smoothScrollEnabled, "Enable butter-smooth scrolling animation"},
    {"Vertical dir invert", &SettingsStore::verticalInvert,
     "Invert vertical scroll direction (natural scrolling)"},
    {"Scroll to raise", &SettingsStore::scrollToRaise, "Bring window under cursor to front when scrolling"},
    {"Stop scroll on mouse move", &SettingsStore::stopScrollOnMouseMove,
     "Immediately halt momentum scrolling when moving the mouse, matching touchpad behavior"},
};

// The badge is display text only and need not match the setting's name: the Super row writes
// cmdToFastScroll.
const ModifierRow kModifierKeys[] = {
    {"Shift", "to H-Scroll", &SettingsStore::shiftToHScroll},
    {"Ctrl", "to Zoom", &SettingsStore::ctrlToZoom},
    {"Super", "to Fast-Scroll", &SettingsStore::cmdToFastScroll},
};

// These rows go through makeCheckbox, which takes only the setting and the label, so the third
// field stays null.
const PaneToggleRow kModifierInverts[] = {
    {"H-scroll dir invert", &SettingsStore::hScrollDirInvert, nullptr},
    {"Zoom dir invert", &SettingsStore::zoomDirInvert, nullptr},
};

// Each check box shows its setting and writes it once per change by the user; its object name is
// the setting's.
SettingsCheckbox* makeCheckbox(SettingsStore& settings, BoolSetting SettingsStore::*member,
                               const QString& label, QWidget* parent) {
  BoolSetting& setting = settings.*member;
  // The box is created with the setting's current value, so it is right from the start and needs
  // no first update.
  auto* checkbox = new SettingsCheckbox(label, setting(), 11, parent);
  checkbox->setObjectName(setting.name());
  return bindSetting(checkbox, settings, setting);
}

}  // namespace

// The store is kept by reference and read again whenever the graph is refreshed, so it must
// outlive the view.
ScrollSettingsView::ScrollSettingsView(SettingsStore& settings, MainScheduler& scheduler, const Clock& clock,
                                       QWidget* parent)
    : QScrollArea(parent), settings_(settings) {
  setObjectName(QStringLiteral("scrollSettingsView"));
  // The column's parent widget is the content that scrolls. The graph and studio are created as
  // its children, and the scroll area receives it at the end.
  QVBoxLayout* column = makePaneColumn(this, QStringLiteral("scrollSettingsContent"));
  QWidget* content = column->parentWidget();

  // The graph takes duration, brake point, speed and acceleration in this order, here and in
  // setValues below; keep the two calls alike. "More smooth" has no part in the curve, so its
  // setting is neither passed nor followed.
  graph_ = new ScrollCurveGraph(scheduler, settings.scrollDuration(), settings.scrollBrakePoint(),
                                settings.scrollSpeed(), settings.scrollAcceleration(), content);
  // Redrawn whenever one of its values changes, whoever changes it.
  for (SettingKey key : {SettingKey::scrollDuration, SettingKey::scrollBrakePoint, SettingKey::scrollSpeed,
                         SettingKey::scrollAcceleration})
    followSetting(settings, key, graph_, [this] {
      // Reads all four values whichever key changed, so one handler serves every key and the curve
      // never mixes old and new values.
      graph_->setValues(settings_.scrollDuration(), settings_.scrollBrakePoint(), settings_.scrollSpeed(),
                        settings_.scrollAcceleration());
    });
  column->addWidget(graph_);

  studio_ = new ScrollTestPad(settings, scheduler, clock, content);
  column->addWidget(studio_);
  column->addWidget(makeDynamicsSection());
  column->addWidget(makeOptionsSection());
  column->addWidget(makeHorizontalSection());
  column->addWidget(makeModifierSection());
  // Takes up spare height below the last section, so the sections stay together at the top of a
  // tall window.
  column->addStretch(1);
  // Hands the content to the scroll area, which owns it from here on, once its layout is filled.
  setWidget(content);
}

QWidget* ScrollSettingsView::makeDynamicsSection() {
  auto* section =
      new PremiumSection(QStringLiteral("Scrolling Dynamics"), QStringLiteral("slider.horizontal.3"));
  for (const PaneSliderRow& row : kDynamics) section->addWidget(makeSettingSlider(settings_, row, section));
  return section;
}

QWidget* ScrollSettingsView::makeOptionsSection() {
  auto* section = new PremiumSection(QStringLiteral("Scroll Options"), QStringLiteral("checkmark.seal"));
  for (const PaneToggleRow& row : kOptions) section->addWidget(makeSettingToggle(settings_, row, section));
  return section;
}

QWidget* ScrollSettingsView::makeHorizontalSection() {
  auto* section = new PremiumSection(QStringLiteral("Physical Horizontal Scroll"),
                                     QStringLiteral("arrow.left.and.right"));
  section->addWidget(makeSettingSlider(settings_, kHorizontalSpeed, section));
  // A single row written in place instead of a table; the null leaves out the description that the
  // kOptions rows carry.
  section->addWidget(
      makeSettingToggle(settings_, {"Horizontal dir invert", &SettingsStore::horizontalInvert, nullptr}, section));
  return section;
}

QWidget* ScrollSettingsView::makeModifierSection() {
  auto* section = new PremiumSection(QStringLiteral("Modifier Key Behaviors"), QStringLiteral("keyboard"));
  // The section is filled through addWidget, so one plain widget holds the two columns that stand
  // side by side.
  auto* columns = new QWidget(section);
  auto* row = new QHBoxLayout(columns);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(20);

  auto* keys = new QVBoxLayout;
  keys->setSpacing(8);
  for (const ModifierRow& modifier : kModifierKeys) {
    // The layouts start without a parent and get one when addLayout puts them into the enclosing
    // layout. The widgets belong to `columns` from the start.
    auto* line = new QHBoxLayout;
    line->addWidget(new KeyBadge(QString::fromUtf8(modifier.badge), columns));
    auto* caption =
        new ThemedLabel(QString::fromUtf8(modifier.caption), ThemedLabel::Style::primary, columns);
    caption->setFont(SmoothTheme::font(11));
    line->addWidget(caption);
    // Pushes the check box to the line's right end, so the boxes stand under each other however
    // long the captions are.
    line->addStretch(1);
    // The check box has no label of its own: the badge and caption name it.
    SettingsCheckbox* checkbox = makeCheckbox(settings_, modifier.setting, QString(), columns);
    // Gives assistive tools the name that sighted users read from the line, such as "Shift to
    // H-Scroll".
    checkbox->setAccessibleName(QString::fromUtf8(modifier.badge) + u' ' +
                                QString::fromUtf8(modifier.caption));
    line->addWidget(checkbox);
    keys->addLayout(line);
  }
  // Both columns get stretch 1, so spare width is shared evenly between them.
  row->addLayout(keys, 1);

  auto* inverts = new QVBoxLayout;
  inverts->setSpacing(8);
  for (const PaneToggleRow& invert : kModifierInverts)
    inverts->addWidget(makeCheckbox(settings_, invert.setting, QString::fromUtf8(invert.label), columns));
  // The left column has three lines and this one two; the stretch keeps these at the top instead
  // of spreading them over the height.
  inverts->addStretch(1);
  row->addLayout(inverts, 1);
  section->addWidget(columns);

  section->addWidget(new MenuBarDivider(0.25, section));
  section->addWidget(makeSettingSlider(settings_, kModifierGain, section));
  return section;
}

}  // namespace corvane
