/*
 * Builds the software updates card once, with a box for each result the updater can report, and
 * afterwards only shows, hides and refills those widgets. Control runs in a circle: a button calls
 * the updater, the updater signals a change, and refresh() derives the whole content again and
 * applies it. The click handlers therefore never touch the boxes themselves. The constructor has
 * to create all widgets before its first refresh(), which uses them without null checks.
 */
#include "ui/panes/general/UpdatesCard.h"

#include "model/SettingsStore.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/UpdateStatus.h"
#include "ui/panes/PaneControls.h"
#include "ui/panes/general/GeneralPaneControls.h"
#include "ui/panes/general/TintedBox.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace corvane {

// The architecture is the one Qt was built for, not the one the processor reports, so the text
// reads for instance " • Linux x86_64" after the version.
QString UpdatesCard::platformSuffix() {
  return QStringLiteral(" • Linux ") + QSysInfo::buildCpuArchitecture();
}

// The updater is kept by reference and used by the click handlers and refresh(), so it must
// outlive the card.
UpdatesCard::UpdatesCard(UpdateStatus& updates, SettingsStore& settings, QWidget* parent)
    : PremiumSection(QStringLiteral("Software Updates"), QStringLiteral("arrow.triangle.2.circlepath.circle"), parent),
      updates_(updates) {
  setObjectName(QStringLiteral("updatesCard"));
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* versionRow = new QHBoxLayout;
  auto* versionTexts = new QVBoxLayout;
  versionTexts->setSpacing(2);
  versionTexts->addWidget(GeneralPaneControls::text(QStringLiteral("Current Version"), ThemedLabel::Style::primary, 11,
                                   QFont::DemiBold, body));
  version_ = GeneralPaneControls::text(updates_.currentDisplayVersion() + platformSuffix(), ThemedLabel::Style::secondary, 10,
                      QFont::Normal, body);
  version_->setObjectName(QStringLiteral("updatesVersion"));
  version_->setFont(GeneralPaneControls::monospaced(10, QFont::Normal));
  versionTexts->addWidget(version_);
  versionRow->addLayout(versionTexts);
  versionRow->addStretch(1);
  check_ = GeneralPaneControls::small(QStringLiteral("arrow.clockwise"), QStringLiteral("Check for Updates"), 11,
                                     QFont::Normal, body);
  check_->setObjectName(QStringLiteral("checkForUpdatesButton"));
  versionRow->addWidget(check_, 0, Qt::AlignVCenter);
  column->addLayout(versionRow);

  // The toggle gets the store and the setting's member directly, so the card connects no handler
  // of its own for it.
  automatic_ = makeSettingToggle(settings,
                                 {"Automatically check for updates", &SettingsStore::automaticallyCheckForUpdates,
                                  "Silently checks for new versions on launch via the public Corvane release feed."},
                                 body);
  column->addWidget(automatic_);

  // The five state boxes are created with the card as parent, and adding them to this column moves
  // them under the body, which then owns them. All five stay in the layout for good; hidden ones
  // take up no space.
  upToDate_ = makeStatusRow(QStringLiteral("checkmark.circle.fill"), SmoothTheme::green(), &upToDateText_,
                            &lastChecked_);
  upToDate_->setObjectName(QStringLiteral("upToDateRow"));
  column->addWidget(upToDate_);
  error_ = makeStatusRow(QStringLiteral("exclamationmark.triangle.fill"), SmoothTheme::orange(), &errorText_,
                         nullptr);
  error_->setObjectName(QStringLiteral("updateErrorRow"));
  errorText_->setColor(SmoothTheme::orange());
  errorText_->setFont(SmoothTheme::font(10));
  column->addWidget(error_);
  available_ = makeAvailableBox();
  column->addWidget(available_);
  downloading_ = makeDownloadBox();
  column->addWidget(downloading_);
  ready_ = makeInstallBox();
  column->addWidget(ready_);
  addWidget(body);

  connect(check_, &QPushButton::clicked, this, [this] { updates_.checkForUpdates(false); });
  // Naming the card as receiver ends the connection when the card is destroyed.
  connect(&updates_, &UpdateStatus::changed, this, &UpdatesCard::refresh);
  // The signal only tells of later changes. Without this first call a new card would show all five
  // boxes at once, with empty texts.
  refresh();
}

// Hands the created labels back through the pointers, so that refresh() can fill them later.
// `text` is written unchecked and must not be null; `detail` may be null, as for the error row,
// and then no second label is made.
QWidget* UpdatesCard::makeStatusRow(const QString& symbol, const QColor& color, ThemedLabel** text,
                                    ThemedLabel** detail) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 0, 2);
  layout->setSpacing(6);
  layout->addWidget(new SymbolLabel(symbol, 11, color, row), 0, Qt::AlignVCenter);
  *text = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 10.5, QFont::Normal, row);
  (*text)->setWordWrap(true);
  // The stretch gives the wrapping text the spare width, while the detail label keeps its natural
  // size at the right edge.
  layout->addWidget(*text, 1);
  if (detail) {
    *detail = GeneralPaneControls::text(QString(), ThemedLabel::Style::tertiary, 9.5, QFont::Normal, row);
    layout->addWidget(*detail, 0, Qt::AlignVCenter);
  }
  return row;
}

QWidget* UpdatesCard::makeAvailableBox() {
  // No fill is given, so the box takes the faint one that follows the appearance; only the outline
  // carries the accent.
  auto* box = new TintedBox({.outlined = true, .outline = SmoothTheme::withAlpha(SmoothTheme::accent(), 0.3)}, this);
  box->setObjectName(QStringLiteral("updateAvailableBox"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(8);
  auto* header = new QHBoxLayout;
  header->setSpacing(6);
  header->addWidget(new SymbolLabel(QStringLiteral("sparkles"), 12, SmoothTheme::accent(), box), 0, Qt::AlignVCenter);
  releaseHeader_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::primary, 11.5, QFont::Bold, box);
  releaseHeader_->setWordWrap(true);
  header->addWidget(releaseHeader_, 1);
  size_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 10, QFont::Medium, box);
  header->addWidget(size_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  highlightList_ = new QWidget(box);
  auto* list = new QVBoxLayout(highlightList_);
  list->setContentsMargins(0, 2, 0, 2);
  list->setSpacing(4);
  // The rows are made in advance, as many as UpdateCardContent lets through, so refresh() never
  // has to add or delete widgets. Both lists are appended together: index i must mean the same row
  // in each.
  for (int i = 0; i < UpdateCardContent::kMaxHighlights; ++i) {
    auto* row = new QWidget(highlightList_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* bullet = GeneralPaneControls::text(QStringLiteral("•"), ThemedLabel::Style::accent, 10, QFont::Normal, row);
    // Aligned to the top, the bullet stays beside the first line when a note wraps.
    line->addWidget(bullet, 0, Qt::AlignTop);
    auto* text = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 10, QFont::Normal, row);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    list->addWidget(row);
    highlightRows_.append(row);
    highlightTexts_.append(text);
  }
  column->addWidget(highlightList_);

  refusal_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::custom, 10, QFont::Normal, box);
  refusal_->setObjectName(QStringLiteral("updateRefusal"));
  refusal_->setColor(SmoothTheme::orange());
  refusal_->setWordWrap(true);
  column->addWidget(refusal_);

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  download_ = GeneralPaneControls::small(QStringLiteral("arrow.down.circle.fill"),
                                        QStringLiteral("Download & Install Update"), 11, QFont::DemiBold, box);
  download_->setObjectName(QStringLiteral("downloadUpdateButton"));
  GeneralPaneControls::makeProminent(download_, SmoothTheme::accent());
  actions->addWidget(download_);
  column->addLayout(actions);
  // The state is read again at the click rather than taken from the last refresh, and nothing
  // starts unless an update is still on offer with its release. Working on a copy keeps the
  // release passed on valid even if the updater changes its own state during the call.
  connect(download_, &QPushButton::clicked, this, [this] {
    const UpdateStatus::State state = updates_.state();
    if (state.phase == UpdateStatus::Phase::updateAvailable && state.release) updates_.startDownload(*state.release);
  });
  return box;
}

QWidget* UpdatesCard::makeDownloadBox() {
  auto* box = new TintedBox({}, this);
  box->setObjectName(QStringLiteral("downloadBox"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(6);
  auto* row = new QHBoxLayout;
  row->addWidget(GeneralPaneControls::text(QStringLiteral("Downloading update…"), ThemedLabel::Style::primary, 10.5, QFont::Medium, box));
  row->addStretch(1);
  percentage_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::accent, 10, QFont::Bold, box);
  percentage_->setFont(GeneralPaneControls::monospaced(10, QFont::Bold));
  percentage_->setObjectName(QStringLiteral("downloadPercentage"));
  row->addWidget(percentage_);
  cancel_ = GeneralPaneControls::small(QString(), QStringLiteral("Cancel"), 9.5, QFont::Normal, box);
  cancel_->setObjectName(QStringLiteral("cancelDownloadButton"));
  row->addWidget(cancel_);
  column->addLayout(row);
  progress_ = new QProgressBar(box);
  // A thousand steps move the bar in tenths of a percent, finer than the whole percentages of the
  // label. The factor in refresh() must match this range.
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  progress_->setFixedHeight(6);
  // The track's colour is written with its alpha, since the plain name() would drop it and paint
  // an opaque grey. The radius of 3 is half the fixed height of 6, which gives round ends.
  progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: %1; }"
                                          "QProgressBar::chunk { border-radius: 3px; background: %2; }")
                               .arg(SmoothTheme::withAlpha(QColor(128, 128, 128), 0.25).name(QColor::HexArgb),
                                    SmoothTheme::accent().name()));
  column->addWidget(progress_);
  // The click only asks the updater to cancel; this box goes away once a change to another phase
  // reaches refresh().
  connect(cancel_, &QPushButton::clicked, this, [this] { updates_.cancelDownload(); });
  return box;
}

QWidget* UpdatesCard::makeInstallBox() {
  auto* box = new TintedBox({.fill = SmoothTheme::withAlpha(SmoothTheme::green(), 0.08),
                             .outlined = true,
                             .outline = SmoothTheme::withAlpha(SmoothTheme::green(), 0.3)},
                            this);
  box->setObjectName(QStringLiteral("installBox"));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(8);
  row->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), 16, SmoothTheme::green(), box), 0,
                 Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  texts->addWidget(GeneralPaneControls::text(QStringLiteral("Update Ready to Install"), ThemedLabel::Style::primary, 11.5, QFont::Bold, box));
  readyText_ = GeneralPaneControls::text(QString(), ThemedLabel::Style::secondary, 10, QFont::Normal, box);
  readyText_->setWordWrap(true);
  texts->addWidget(readyText_);
  row->addLayout(texts, 1);
  install_ = GeneralPaneControls::small(QStringLiteral("arrow.clockwise.circle.fill"), QStringLiteral("Restart & Update"),
                                       11, QFont::Bold, box);
  install_->setObjectName(QStringLiteral("restartAndUpdateButton"));
  GeneralPaneControls::makeProminent(install_, SmoothTheme::green());
  row->addWidget(install_, 0, Qt::AlignVCenter);
  connect(install_, &QPushButton::clicked, this, [this] { updates_.applyUpdateAndRelaunch(); });
  return box;
}

// Tests isHidden() and not isVisible(), because the latter is false for every box while the window
// itself is not on screen. Gives null when idle or checking, as no box is shown then. The order of
// the list does not matter, since refresh() leaves at most one box unhidden.
QWidget* UpdatesCard::shownStateView() const {
  for (QWidget* view : {upToDate_, error_, available_, downloading_, ready_})
    if (!view->isHidden()) return view;
  return nullptr;
}

// Sets every widget on each call, whatever the phase, so nothing from the previous state lingers.
// It can be called at any time after construction and any number of times.
void UpdatesCard::refresh() {
  using View = UpdateCardContent::View;
  content_ = UpdateCardContent::of(updates_.state(), updates_.lastCheckedDate(), updates_.installRefusal());
  version_->setText(updates_.currentDisplayVersion() + platformSuffix());

  check_->setEnabled(content_.checkEnabled);
  check_->setText(content_.checkSpinning ? QStringLiteral("Checking…") : QStringLiteral("Check for Updates"));

  upToDate_->setVisible(content_.view == View::upToDate);
  // The same field carries the up-to-date sentence and the error message; the visibility of the
  // two rows decides which one is read.
  upToDateText_->setText(content_.statusText);
  lastChecked_->setText(content_.lastChecked.value_or(QString()));
  lastChecked_->setVisible(content_.lastChecked.has_value());

  error_->setVisible(content_.view == View::error);
  errorText_->setText(content_.view == View::error ? content_.statusText : QString());

  available_->setVisible(content_.view == View::updateAvailable);
  releaseHeader_->setText(content_.releaseHeader);
  size_->setText(content_.size.value_or(QString()));
  size_->setVisible(content_.size.has_value());
  // With no notes the whole list is hidden, so that its margins and the column's spacing leave no
  // gap above the button.
  highlightList_->setVisible(!content_.highlights.isEmpty());
  for (int i = 0; i < highlightRows_.size(); ++i) {
    highlightRows_[i]->setVisible(i < content_.highlights.size());
    // value(i) gives an empty string past the end, where indexing would be invalid. With two
    // notes, rows 0 and 1 show them, and rows 2 and 3 are hidden and emptied.
    highlightTexts_[i]->setText(content_.highlights.value(i));
  }
  refusal_->setVisible(content_.refusal.has_value());
  refusal_->setText(content_.refusal.value_or(QString()));
  // A refusal leaves the button in place but disabled, beneath the text that explains why. In the
  // other phases there is no refusal and the button is enabled, but its box is hidden.
  download_->setEnabled(!content_.refusal);

  downloading_->setVisible(content_.view == View::downloading);
  percentage_->setText(content_.percentage);
  // A progress of 0.25 becomes 250. The value arrives already limited to 0 to 1, which matters
  // because QProgressBar ignores a value outside its range and would stay where it was.
  progress_->setValue(static_cast<int>(content_.progress * 1000));

  ready_->setVisible(content_.view == View::readyToInstall);
  readyText_->setText(content_.readyText);
}

}  // namespace corvane
