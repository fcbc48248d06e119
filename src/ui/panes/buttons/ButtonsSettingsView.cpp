/*
 * Lays out the button-mapping tab and keeps it in step with its model. Widgets send user input to
 * ButtonsPaneModel, which changes its own state or the settings store; the model's signals, the
 * store's observers and the list of running applications then all lead to refresh(). That method
 * reads the model again and sets the mapping widgets from it, so the handlers never touch the
 * display themselves. Row edits take a shorter way and write to the store through the binding each
 * row was given. The behaviour settings below the mappings stand apart: they are bound directly to
 * the store and refresh() does not touch them.
 */
#include "ui/panes/buttons/ButtonsSettingsView.h"

#include "model/SettingsStore.h"
#include "ui/ActionText.h"
#include "ui/CountText.h"
#include "ui/FeedbackSheet.h"
#include "ui/PopupMenuButton.h"
#include "ui/PremiumSection.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/AppIconRow.h"
#include "ui/editors/MouseHardwareDiagram.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/PaneWarning.h"
#include "ui/panes/buttons/ButtonMappingRow.h"
#include "ui/panes/buttons/ButtonsPaneModel.h"
#include "ui/panes/scroll/ScrollChip.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {
namespace {

// The chips expand sideways and keep their height, so equal stretch factors in the command row
// give them a common share of the width.
ScrollChip* commandButton(const QString& symbol, const QColor& symbolColor, const QString& text, QWidget* parent) {
  ScrollChip::Look look;
  look.textSize = 11;
  look.textWeight = QFont::DemiBold;
  look.symbolSize = 12;
  look.symbolWeight = QFont::Normal;
  look.symbolColor = symbolColor;
  look.followsText = true;
  look.spacing = 5;
  look.padY = 7.5;
  look.cornerRadius = 7;
  look.fill = ScrollChip::Fill::thinMaterial;
  look.stroke = QColor(128, 128, 128, 40);
  look.strokeWidth = 0.5;
  auto* chip = new ScrollChip(symbol, text, look, parent);
  chip->setInteractive(true);
  chip->setCursor(Qt::PointingHandCursor);
  chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return chip;
}

// A width of 0 or less leaves the label at its natural size instead of fixing a column.
ThemedLabel* heading(const QString& text, int width, Qt::Alignment alignment, QWidget* parent) {
  auto* label = new ThemedLabel(text, ThemedLabel::Style::secondary, parent);
  label->setFont(SmoothTheme::font(10, QFont::Bold));
  label->setAlignment(alignment | Qt::AlignVCenter);
  if (width > 0) label->setFixedWidth(width);
  return label;
}

}  // namespace

// Order matters here: refresh() uses the widgets made for the scope row, banner, diagram and
// mapping section without null checks, so everything that can trigger it is connected after they
// are built.
ButtonsSettingsView::ButtonsSettingsView(SettingsStore& settings, MainScheduler& scheduler,
                                         const RunningAppsMonitor* apps, QWidget* parent)
    : QScrollArea(parent), settings_(settings), model_(new ButtonsPaneModel(settings, scheduler, apps, this)) {
  setObjectName(QStringLiteral("buttonsSettingsView"));

  // Mappings of the primary buttons never stay in the global list.
  model_->removePrimaryButtonMappings();

  // The layout sits on the scroll area's content widget, which becomes the parent of the sections
  // below.
  QVBoxLayout* column = setUpPaneColumn(this, 640);
  QWidget* content = column->parentWidget();
  scope_ = addScopeRow(column, apps);
  connect(scope_, &AppIconRow::selectedAppIDChangedByUser, model_, &ButtonsPaneModel::setSelectedAppID);

  // The two buttons differ in effect: reset deletes the application's stored overrides and stays
  // in its scope, while return only switches the view back to the global list.
  banner_ = new PaneProfileBanner(content);
  connect(banner_->resetButton(), &QAbstractButton::clicked, model_, &ButtonsPaneModel::resetToGlobal);
  connect(banner_->returnButton(), &QAbstractButton::clicked, model_, &ButtonsPaneModel::returnToGlobal);
  column->addWidget(banner_);

  diagram_ = new MouseHardwareDiagram(std::nullopt, {}, content);
  connect(diagram_, &MouseHardwareDiagram::selectedButtonChangedByUser, model_,
          &ButtonsPaneModel::setSelectedDiagramButton);
  // One signal moves the highlight, the other may add a mapping for the button. They are kept
  // apart because selecting must also work for a button that is already mapped.
  connect(diagram_, &MouseHardwareDiagram::buttonSelected, model_, &ButtonsPaneModel::diagramButtonChosen);
  column->addWidget(diagram_);

  column->addWidget(makeMappingSection(content));
  column->addWidget(makeBehaviorSection(content));
  column->addStretch(1);

  // stateChanged covers scope, diagram selection and learning. Added, edited and deleted mappings
  // arrive through the two store keys instead, global ones through buttonMappingsData and
  // application ones through exceptionsData. Learning a button can therefore refresh twice, once
  // for the write and once for the end of learning.
  connect(model_, &ButtonsPaneModel::stateChanged, this, &ButtonsSettingsView::refresh);
  connect(&model_->warning(), &PaneWarning::changed, this, &ButtonsSettingsView::refresh);
  for (SettingKey key : {SettingKey::buttonMappingsData, SettingKey::exceptionsData})
    settings_.observe(key, this, [this] { refresh(); });
  // The selected application's name comes from the running applications while it runs.
  if (apps) connect(apps, &RunningAppsMonitor::runningAppsChanged, this, &ButtonsSettingsView::refresh);
  // The connections above report changes only, so the first content has to be filled in by hand.
  refresh();
}

// Has to happen in the destructor body: ending a running session emits stateChanged, which calls
// refresh(), and the members and child widgets it uses still exist at this point.
ButtonsSettingsView::~ButtonsSettingsView() {
  model_->cancelDetectingButton();
}

// Learning does not resume when the tab is shown again; the user has to start it anew.
void ButtonsSettingsView::hideEvent(QHideEvent* event) {
  // No hook or monitor outlives the tab being shown.
  model_->cancelDetectingButton();
  QScrollArea::hideEvent(event);
}

// Builds the widgets once and leaves texts, rows and visibility to refresh(). The warning, learn
// banner, row box and empty notice are all added to the section, and refresh() shows those that
// apply.
QWidget* ButtonsSettingsView::makeMappingSection(QWidget* parent) {
  auto* section = new PremiumSection(QStringLiteral("Configured Extra Button Mappings"),
                                     QStringLiteral("button.programmable"), parent);

  warning_ = new PaneWarningLine(section);
  connect(warning_->closeButton(), &QAbstractButton::clicked, &model_->warning(), &PaneWarning::clear);
  section->addWidget(warning_);

  // The fixed widths place the captions over the controls of ButtonMappingRow. The button and
  // modifier columns take their width from the row's own code; the others are plain numbers, so a
  // change to those columns in the row needs the same change here.
  auto* headings = new QWidget(section);
  auto* headingRow = new QHBoxLayout(headings);
  headingRow->setContentsMargins(10, 0, 10, 2);
  headingRow->setSpacing(8);
  headingRow->addWidget(
      heading(QStringLiteral("Button"), ButtonMappingRow::kButtonColumnWidth, Qt::AlignLeft, headings));
  headingRow->addWidget(heading(QStringLiteral("Trigger"), 118, Qt::AlignLeft, headings));
  headingRow->addWidget(heading(QStringLiteral("Modifiers"), ModifierChips::naturalWidth(), Qt::AlignLeft, headings));
  // Each row shows its mapped action on a second line, under its own caption.
  headingRow->addStretch(1);
  headingRow->addWidget(heading(QStringLiteral("Active"), 38, Qt::AlignHCenter, headings));
  headingRow->addWidget(heading(QStringLiteral("Pass"), 36, Qt::AlignHCenter, headings));
  // The empty caption reserves a last column of 22 pixels, without which Active and Pass would
  // move to the right.
  headingRow->addWidget(heading(QString(), 22, Qt::AlignHCenter, headings));
  section->addWidget(headings);

  learn_ = new QWidget(section);
  learn_->setObjectName(QStringLiteral("learnBanner"));
  auto* learnRow = new QHBoxLayout(learn_);
  learnRow->setContentsMargins(10, 10, 10, 10);
  learnRow->setSpacing(10);
  auto* spinner = new QProgressBar(learn_);
  // Equal limits of 0 turn the bar into a busy indicator, since there is no progress to measure
  // while waiting for a press.
  spinner->setRange(0, 0);
  spinner->setFixedSize(40, 6);
  spinner->setTextVisible(false);
  learnRow->addWidget(spinner);
  auto* learnText =
      new ThemedLabel(QStringLiteral("Press any extra mouse button (Middle, Side Back/Forward, etc.) now..."),
                      ThemedLabel::Style::accent, learn_);
  learnText->setFont(SmoothTheme::font(11, QFont::DemiBold));
  learnText->setWordWrap(true);
  learnRow->addWidget(learnText, 1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), learn_);
  cancel->setFont(SmoothTheme::font(11));
  // This button must receive its clicks while learning runs, which is why the model's event filter
  // lets buttons 0 and 1 through.
  connect(cancel, &QPushButton::clicked, model_, &ButtonsPaneModel::cancelDetectingButton);
  cancelLearn_ = cancel;
  learnRow->addWidget(cancel);
  // The object name in the selector limits the frame to the banner; a rule without it would also
  // apply to the text and the button inside. The alpha values are out of 255, so 31 is about 12%
  // and 89 about 35%.
  learn_->setStyleSheet(QStringLiteral("#learnBanner{background:rgba(20,133,255,31);border:1px solid "
                                       "rgba(20,133,255,89);border-radius:8px;}"));
  section->addWidget(learn_);

  rowsBox_ = new QWidget(section);
  auto* rowsColumn = new QVBoxLayout(rowsBox_);
  rowsColumn->setContentsMargins(0, 0, 0, 0);
  rowsColumn->setSpacing(6);
  section->addWidget(rowsBox_);

  empty_ = new QWidget(section);
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->setContentsMargins(0, 20, 0, 20);
  emptyColumn->setSpacing(8);
  emptyColumn->addWidget(new SymbolLabel(QStringLiteral("button.programmable"), 26,
                                         SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), empty_),
                         0, Qt::AlignHCenter);
  emptyTitle_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, empty_);
  emptyTitle_->setFont(SmoothTheme::font(11.5, QFont::Medium));
  // The title contains an application's name. As plain text, a name with angle brackets is shown
  // as it is and not read as markup.
  emptyTitle_->setTextFormat(Qt::PlainText);
  emptyTitle_->setAlignment(Qt::AlignHCenter);
  emptyColumn->addWidget(emptyTitle_);
  emptyText_ = new ThemedLabel(QString(), ThemedLabel::Style::tertiary, empty_);
  emptyText_->setFont(SmoothTheme::font(10));
  emptyText_->setAlignment(Qt::AlignHCenter);
  emptyText_->setWordWrap(true);
  emptyColumn->addWidget(emptyText_);
  section->addWidget(empty_);

  auto* commands = new QWidget(section);
  auto* commandColumn = new QVBoxLayout(commands);
  commandColumn->setContentsMargins(0, 4, 0, 0);
  commandColumn->setSpacing(8);
  auto* commandRow = new QHBoxLayout;
  commandRow->setSpacing(10);
  add_ = commandButton(QStringLiteral("plus.circle.fill"), SmoothTheme::green(), QStringLiteral("Add Button"), commands);
  // The lambda drops the bool that clicked carries. Passed on to addNewMapping(), false could
  // convert to button 0, which is raised to 2, and the search would cover button 2 alone instead
  // of all candidates.
  connect(add_, &QAbstractButton::clicked, model_, [this] { model_->addNewMapping(); });
  detect_ = commandButton(QStringLiteral("target"), SmoothTheme::accent(), QStringLiteral("Detect Extra Button"),
                          commands);
  // Pressing this during learning starts a new session in place of the running one.
  connect(detect_, &QAbstractButton::clicked, model_, &ButtonsPaneModel::startDetectingButton);
  presets_ = commandButton(QStringLiteral("slider.horizontal.2.square"), SmoothTheme::purple(),
                           QStringLiteral("Presets…"), commands);
  // Filled each time it is about to show, never before; it does not block the window.
  auto* presetMenu = new QMenu(this);
  connect(presetMenu, &QMenu::aboutToShow, this, [this, presetMenu] {
    // Clearing also deletes the actions the menu owns, and their connections go with them, so
    // repeated openings do not pile up entries.
    presetMenu->clear();
    for (const MouseHardwareProfile& profile : MouseHardwareProfile::allBuiltInProfiles()) {
      QAction* item = presetMenu->addAction(SymbolIcons::icon(profile.iconName), ActionText::literal(profile.name));
      // The profile is captured by value, because the loop's reference is no longer valid when the
      // user picks an entry.
      connect(item, &QAction::triggered, this,
              [this, profile] { model_->applyPreset(profile); });
    }
  });
  // The point (0, height) is the chip's lower left corner, so the menu opens directly below it.
  connect(presets_, &QAbstractButton::clicked, this,
          [this, presetMenu] { presetMenu->popup(presets_->mapToGlobal(QPoint(0, presets_->height()))); });
  commandRow->addWidget(add_, 1);
  commandRow->addWidget(detect_, 1);
  commandRow->addWidget(presets_, 1);
  commandColumn->addLayout(commandRow);

  ScrollChip::Look reportLook;
  reportLook.textSize = 10.5;
  reportLook.symbolSize = 11;
  reportLook.symbolWeight = QFont::Normal;
  reportLook.spacing = 5;
  reportLook.padX = 2;
  reportLook.foreground = SmoothTheme::accent();
  reportLook.fillColor = Qt::transparent;
  auto* report = new ScrollChip(QStringLiteral("questionmark.circle.fill"),
                                QStringLiteral("Button not recognized or need custom mouse profile? Report Hardware…"),
                                reportLook, commands);
  report->setInteractive(true);
  report->setCursor(Qt::PointingHandCursor);
  // Each click makes a new dialog that deletes itself when closed. open() returns at once and
  // blocks only the parent window, so the dialog must live on the heap.
  connect(report, &QAbstractButton::clicked, this, [this] {
    auto* dialog = new QDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Report Hardware"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // On a small screen the form scrolls instead of being cut off.
    auto* scroller = new QScrollArea(dialog);
    scroller->setFrameShape(QFrame::NoFrame);
    // Lets the form follow the width of the dialog; otherwise it would keep its own size when the
    // dialog is resized.
    scroller->setWidgetResizable(true);
    auto* sheet = new FeedbackSheet(FeedbackTopic::mouseHardwareSupport, std::nullopt, scroller);
    scroller->setWidget(sheet);
    layout->addWidget(scroller);
    // The size wanted by the form is cut to the usable screen area less 40 by 80 pixels. A form of
    // 600 by 900 on a usable area of 1280 by 800 gives a dialog of 600 by 720.
    QSize size = sheet->sizeHint();
    if (const QScreen* screen = window()->screen())
      size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
    dialog->resize(size);
    dialog->open();
  });
  report_ = report;
  auto* reportRow = new QHBoxLayout;
  reportRow->setContentsMargins(2, 2, 2, 0);
  reportRow->addWidget(report);
  reportRow->addStretch(1);
  commandColumn->addLayout(reportRow);
  section->addWidget(commands);
  return section;
}

QWidget* ButtonsSettingsView::makeBehaviorSection(QWidget* parent) {
  auto* section =
      new PremiumSection(QStringLiteral("Click Through & Pan Behaviors"), QStringLiteral("hand.tap"), parent);
  auto* grid = new QWidget(section);
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 2, 0, 2);
  layout->setHorizontalSpacing(24);
  layout->setVerticalSpacing(12);
  // Ties one box to one setting: the start value, the object name and the binding all come from
  // the same argument, so they cannot drift apart. The lambda captures by reference and is used
  // only while this method runs.
  auto checkbox = [&](const QString& label, BoolSetting& setting) {
    auto* box = new SettingsCheckbox(label, setting(), 11, grid);
    box->setObjectName(setting.name());
    return bindSetting(box, settings_, setting);
  };
  layout->addWidget(checkbox(QStringLiteral("Pan click-through"), settings_.panClickThrough), 0, 0);
  layout->addWidget(checkbox(QStringLiteral("Pan dir invert"), settings_.panDirInvert), 0, 1);
  layout->addWidget(checkbox(QStringLiteral("Pan momentum"), settings_.panMomentum), 1, 0);

  auto* holdRow = new QHBoxLayout;
  holdRow->setSpacing(6);
  auto* holdLabel = new ThemedLabel(QStringLiteral("Hold Threshold:"), ThemedLabel::Style::secondary, grid);
  holdLabel->setFont(SmoothTheme::font(11));
  holdRow->addWidget(holdLabel);
  // Twentieths of a second from 0.1 s (2) to 1.0 s (20).
  hold_ = new QSlider(Qt::Horizontal, grid);
  // The limits are in slider steps, not seconds, and both conversions below use the same factor of
  // 20; changing the step size means changing all of them together.
  hold_->setObjectName(QStringLiteral("buttonHoldThreshold"));
  hold_->setRange(2, 20);
  hold_->setMinimumWidth(90);
  holdRow->addWidget(hold_, 1);
  holdValue_ = new ThemedLabel(QString(), ThemedLabel::Style::accent, grid);
  holdValue_->setFont(SmoothTheme::font(10.5, QFont::Bold, 0, true));
  holdValue_->setFixedWidth(46);
  holdValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  holdRow->addWidget(holdValue_);
  layout->addLayout(holdRow, 1, 1);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);
  // Store to slider: 0.35 s becomes step 7 and the label shows 350 ms. Rounding matters, because a
  // product just below 7 would be cut to 6 by a plain conversion.
  followSetting(settings_, SettingKey::buttonHoldThreshold, hold_, [this] {
    const double value = settings_.buttonHoldThreshold();
    // Without the blocker, setValue() would fire valueChanged and write the rounded step back. A
    // stored 0.33 s gives 6.6, so the slider goes to 7, and the store would be changed to 0.35 s
    // just by showing it. The label still shows the stored 330 ms.
    const QSignalBlocker quiet(hold_);
    hold_->setValue(int(std::lround(value * 20)));
    holdValue_->setText(QString::asprintf("%.0f ms", value * 1000));
  });
  // Slider to store: step 7 is written as 0.35 s. The label is not set here; it follows from the
  // stored value through the function above.
  connect(hold_, &QSlider::valueChanged, this, [this](int steps) { settings_.buttonHoldThreshold.set(steps / 20.0); });
  section->addWidget(grid);
  return section;
}

// Brings the mapping widgets in line with the model and the store. It writes nothing to the store
// and can be called at any time after construction, also several times for one change.
void ButtonsSettingsView::refresh() {
  // Each list is read once per refresh.
  const std::vector<ButtonsPaneModel::Row> rows = model_->currentRows();
  // One list is shared by the rows instead of being copied into each of them. Every refresh makes
  // a new one, so a row still holding the previous list sees it unchanged.
  auto all = std::make_shared<std::vector<ButtonMapping>>();
  all->reserve(rows.size());
  for (const auto& row : rows) all->push_back(row.mapping);
  const std::vector<ButtonMapping>& mappings = *all;
  const std::optional<QString>& app = model_->selectedAppID();
  const QString name = model_->selectedAppName();

  scope_->setSelectedAppID(app);
  banner_->setVisible(app.has_value());
  if (app) {
    const std::optional<AppException> exception = model_->selectedAppException();
    // Having a dictionary is what counts, not having entries in it: an empty one is shown as a
    // count of zero, an unset one as inheriting. Deleting the last override unsets it, which
    // brings the inheriting text back.
    const bool own = exception && exception->buttonMappings;
    banner_->setContent(
        name,
        own ? QStringLiteral("(%1)").arg(counted(qsizetype(mappings.size()), QStringLiteral("override"),
                                                 QStringLiteral("overrides")))
            : QStringLiteral("(Inheriting global)"),
        own);
  }
  diagram_->setSelectedButton(model_->selectedDiagramButton());
  diagram_->setMappings(mappings);

  const std::optional<QString>& warning = model_->warning().text();
  warning_->setVisible(warning.has_value());
  if (warning) warning_->setText(*warning);
  learn_->setVisible(model_->isDetectingButton());

  auto* rowsColumn = static_cast<QVBoxLayout*>(rowsBox_->layout());
  // Row widgets are reused, and their number is adjusted at the end of the list only. A widget
  // therefore keeps its position for life, which the index captured by the delete callback below
  // depends on.
  while (rows_.size() > rows.size()) {
    delete rows_.back();
    rows_.pop_back();
  }
  while (rows_.size() < rows.size()) {
    auto* row = new ButtonMappingRow(rowsBox_);
    const int index = int(rows_.size());
    row->setOnConflict([this](const QString& text) { model_->setConflictWarning(text); });
    // The index is looked up in the model's rows at the time of the click, so it must match the
    // order shown. Inserting or removing widgets in the middle would make it delete a different
    // mapping.
    row->setOnDelete([this, index] { model_->deleteMapping(index); });
    rowsColumn->addWidget(row);
    rows_.push_back(row);
  }
  const std::optional<int>& selected = model_->selectedDiagramButton();
  // Every row gets a new binding each time, even when its widget is reused. A binding of an
  // application row holds the key it was made from, and once an edit has changed that key the old
  // binding no longer writes. The last argument marks all rows of the button selected on the
  // diagram, not just one.
  for (size_t i = 0; i < rows.size(); ++i)
    rows_[i]->setRow(model_->binding(rows[i]), all,
                     selected && *selected == rows[i].mapping.event.buttonNumber);
  rowsBox_->setVisible(!rows.empty());

  // While learning, the banner already tells the user what to do, so the empty notice stays hidden
  // until learning ends.
  empty_->setVisible(rows.empty() && !model_->isDetectingButton());
  // The texts are set on every refresh, even while hidden, so they already fit the scope when the
  // last row goes.
  if (app) {
    emptyTitle_->setText(QStringLiteral("No button overrides for ") + name);
    emptyText_->setText(QStringLiteral("Buttons currently inherit your global settings. Click '+ Add Button' "
                                       "below to create an app-specific override."));
  } else {
    emptyTitle_->setText(QStringLiteral("No extra button mappings configured"));
    emptyText_->setText(QStringLiteral("Click '+ Add Button' or click any button on the mouse diagram above."));
  }
}

}  // namespace corvane
