/*
 * Prepares a pane's scroll settings and content column, and makes slider and switch rows from
 * small descriptions. Each factory picks its setting out of the store, passes the stored value to
 * the control's constructor and only then binds the two with bindSetting.
 */
#include "ui/panes/PaneControls.h"

#include "ui/SettingBinding.h"
#include "ui/SettingsSlider.h"
#include "ui/SettingsToggle.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

QVBoxLayout* makePaneColumn(QScrollArea* pane, const QString& contentName) {
  pane->setFrameShape(QFrame::NoFrame);
  pane->setWidgetResizable(true);
  pane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // No sideways scrolling, unlike setUpPaneColumn, so the rows have to fit the pane's width.
  pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pane->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(pane);
  content->setObjectName(contentName);
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(18, 14, 18, 28);
  column->setSpacing(16);
  return column;
}

SettingsSlider* makeSettingSlider(SettingsStore& settings, const PaneSliderRow& row, QWidget* parent) {
  // The row holds a pointer to member, so this refers to the setting inside `settings` itself, not
  // to a copy.
  DoubleSetting& setting = settings.*row.setting;
  auto* slider = new SettingsSlider(QString::fromUtf8(row.label), setting(), row.lower, row.upper, row.step,
                                    QString::fromUtf8(row.format), QString::fromUtf8(row.help), true, parent);
  slider->setObjectName(setting.name());
  return bindSetting(slider, settings, setting);
}

SettingsToggle* makeSettingToggle(SettingsStore& settings, const PaneToggleRow& row, QWidget* parent) {
  BoolSetting& setting = settings.*row.setting;
  auto* toggle = new SettingsToggle(QString::fromUtf8(row.label), setting(),
                                    row.help ? QString::fromUtf8(row.help) : QString(), parent);
  toggle->setObjectName(setting.name());
  bindSetting(toggle, settings, setting);
  return toggle;
}

}  // namespace corvane
