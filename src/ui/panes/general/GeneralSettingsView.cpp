/*
 * Shows the selected settings sub-tab under a bar and carries out the export, import and reset
 * that the updates sub-tab asks for. A change of the stored selection leads to showSubsection(),
 * which drops the old content and builds the new one, inside a scroller except for plugins. The
 * cards only send signals; the view picks the file or asks for confirmation, calls ProfileBackup
 * or the store, and then brings the login item into line. File choosers and alerts answer later,
 * so their callbacks hold the view through a QPointer. Optional services left null fall back to
 * the shared ones when a sub-tab is built.
 */
#include "ui/panes/general/GeneralSettingsView.h"

#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/Platform.h"
#include "ui/MenuBarDivider.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/PaneControls.h"
#include "ui/panes/general/GeneralSubTab.h"
#include "ui/panes/general/GeneralSubsectionBar.h"
#include "ui/panes/general/LaunchAtLogin.h"
#include "ui/panes/general/ProfileBackup.h"
#include "ui/panes/general/ProfileBackupCard.h"
#include "ui/panes/general/SupportSubTab.h"
#include "ui/panes/general/UpdatesCard.h"
#include "ui/UpdateStatus.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>

namespace corvane {

namespace {

// Opens the dialog and returns at once. `done` runs later, from the dialog's finished signal, with
// the first chosen path, or with nothing when the dialog was cancelled or names no file.
void runProfileFileDialog(QWidget* window, bool save, std::function<void(std::optional<QString>)> done) {
  QWidget* parent = window ? window : QApplication::activeWindow();
  auto* dialog = new QFileDialog(parent, save ? QStringLiteral("Export Corvane Profile")
                                              : QStringLiteral("Import Corvane Profile"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("JSON (*.json)"));
  if (save) {
    // A name typed without an ending gets one: "backup" is saved as "backup.json".
    dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->selectFile(QString::fromLatin1(ProfileBackup::kDefaultFileName));
  }
  // Window modality blocks the parent's window, so without a parent the dialog has to block the
  // whole application instead.
  dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QStringList files = dialog->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) {
      done(files.first());
    } else {
      done(std::nullopt);
    }
  });
  dialog->open();
}

}  // namespace

GeneralSettingsView::GeneralSettingsView(GeneralPaneServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("generalSettingsView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* barRow = new QVBoxLayout;
  barRow->setContentsMargins(18, 12, 18, 8);
  bar_ = new GeneralSubsectionBar(services_.settings, this);
  barRow->addWidget(bar_);
  outer->addLayout(barRow);
  outer->addWidget(new MenuBarDivider(0.2, this));
  area_ = new QVBoxLayout;
  area_->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(area_, 1);
  // This stays last because showSubsection() puts its content into `area_`, which has to exist by
  // then.
  followSetting(services_.settings, SettingKey::selectedSettingsSubsection, this, [this] { showSubsection(); });
}

void GeneralSettingsView::showSubsection() {
  const SettingsSubsection selected = services_.settings.selectedSettingsSubsection();
  // `shown_` starts as general before anything is built, so the test of `content_` is what lets a
  // first general sub-tab through.
  if (content_ && selected == shown_) return;
  // The widget in the layout is the scroller where there is one, and the content sits inside it;
  // removing the outer one takes both away.
  QWidget* old = scroll_ ? static_cast<QWidget*>(scroll_) : content_;
  if (old) {
    area_->removeWidget(old);
    old->hide();
    // Deletion waits for the event loop, as the change of selection may have started in a control
    // inside the old content.
    old->deleteLater();
  }
  shown_ = selected;
  // Cleared before makeContent(), since only makeScrolling() sets it. Going from updates to
  // plugins, a pointer left over here would put the old scroller back into the layout in place of
  // the hub.
  scroll_ = nullptr;
  content_ = makeContent(selected);
  QWidget* shown = scroll_ ? static_cast<QWidget*>(scroll_) : content_;
  area_->addWidget(shown, 1);
  // Shown and laid out now, so the new content is never drawn or measured in the size it was
  // made with (a scroller that small would show a bar the content does not need).
  if (isVisible()) {
    shown->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
}

// Returns the body and not the scroller, which it leaves in `scroll_` for showSubsection() to pick
// up. The body may come without a parent: the column's widget adopts it, and the scroller in turn
// owns that widget.
QWidget* GeneralSettingsView::makeScrolling(QWidget* body) {
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("generalSettingsScroll"));
  QVBoxLayout* column = makePaneColumn(scroll_, QStringLiteral("generalSettingsContent"));
  column->addWidget(body);
  // Spare height goes below the body, which keeps it at the top.
  column->addStretch(1);
  scroll_->setWidget(column->parentWidget());
  return body;
}

QWidget* GeneralSettingsView::makeContent(SettingsSubsection subsection) {
  switch (subsection) {
    case SettingsSubsection::general:
      return makeScrolling(new GeneralSubTab(services_.settings, services_.loginItems, services_.webSite,
                                             services_.console));
    case SettingsSubsection::updates:
      return makeScrolling(makeUpdatesContent());
    case SettingsSubsection::support:
      return makeScrolling(makeSupportContent());
    case SettingsSubsection::plugins: {
      // The hub is returned without makeScrolling(), so `scroll_` stays null and the hub itself
      // goes into the layout.
      if (services_.pluginHub) return services_.pluginHub(this);
      // A view made without the hub (its own tests) names the sub-tab instead.
      auto* placeholder = new ThemedLabel(toString(subsection), ThemedLabel::Style::secondary, this);
      placeholder->setObjectName(QStringLiteral("subsectionPlaceholder"));
      placeholder->setAlignment(Qt::AlignCenter);
      placeholder->setFont(SmoothTheme::font(13, QFont::Medium));
      return placeholder;
    }
  }
  return nullptr;
}

QWidget* GeneralSettingsView::makeUpdatesContent() {
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("updatesSubTab"));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  UpdateStatus& updates = services_.updates ? *services_.updates : UpdateStatus::shared();
  column->addWidget(new UpdatesCard(updates, services_.settings, body));
  auto* card = new ProfileBackupCard(body);
  // The receiver is the view, which outlives the card; the connections end when the card is
  // deleted with its sub-tab.
  connect(card, &ProfileBackupCard::exportRequested, this, &GeneralSettingsView::exportSettings);
  connect(card, &ProfileBackupCard::importRequested, this, &GeneralSettingsView::importSettings);
  connect(card, &ProfileBackupCard::resetRequested, this, &GeneralSettingsView::confirmReset);
  column->addWidget(card);
  return body;
}

QWidget* GeneralSettingsView::makeSupportContent() {
  // The values are matched to the fields by position, so their order must follow the struct that
  // SupportSubTab takes. Each null pointer is replaced here, so a shared object is asked for only
  // when this sub-tab is built and no own one was given.
  return new SupportSubTab(
      {services_.settings, services_.engine ? *services_.engine : SettingsWindowController::sharedEngine(),
       services_.scheduler ? *services_.scheduler : Platform::current().mainScheduler(),
       services_.notifications ? *services_.notifications : AppNotifications::shared(),
       services_.windows ? *services_.windows : SettingsWindowController::shared(),
       services_.updates ? *services_.updates : UpdateStatus::shared(), services_.support, services_.webSite});
}

void GeneralSettingsView::log(const QString& line) const {
  if (services_.console) {
    services_.console(line);
    return;
  }
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  // Flushed so that the line shows at once even when standard output is a pipe or a file, where it
  // would otherwise wait in the buffer.
  std::fflush(stdout);
}

void GeneralSettingsView::alignLoginItem() {
  // A restored profile or a reset writes the setting only; the desktop's entry follows here.
  LaunchAtLogin(services_.settings, services_.loginItems, services_.console).alignWithSetting();
}

// One alert is up at a time: the one before is closed first. The box deletes itself on closing,
// and `alert_`, a QPointer, then turns null by itself. Plain text keeps a message that quotes a
// path or an error from being read as markup.
void GeneralSettingsView::showAlert(const QString& title, const QString& message) {
  if (alert_) alert_->close();
  auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::Ok,
                              window());
  box->setObjectName(QStringLiteral("profileAlert"));
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  alert_ = box;
  box->open();
}

// Cancelling and a successful export both end silently; only a failure is logged and shown. The
// answer may come after the view is gone, so `self` is tested before anything is touched.
void GeneralSettingsView::exportSettings() {
  QPointer<GeneralSettingsView> self(this);
  auto done = [self](std::optional<QString> path) {
    if (!self || !path) return;
    if (const std::optional<QString> failure = ProfileBackup::exportTo(self->services_.settings, *path)) {
      self->log(QStringLiteral("[Corvane] ") + QString::fromLatin1(ProfileBackup::kExportFailedPrefix) + *failure);
      self->showAlert(QString::fromLatin1(kExportTitle),
                      QString::fromLatin1(ProfileBackup::kExportFailedPrefix) + *failure);
    }
  };
  if (services_.chooseExportFile) {
    services_.chooseExportFile(window(), done);
  } else {
    runProfileFileDialog(window(), true, done);
  }
}

void GeneralSettingsView::importSettings() {
  QPointer<GeneralSettingsView> self(this);
  auto done = [self](std::optional<QString> path) {
    if (!self || !path) return;
    const ProfileBackup::ImportOutcome outcome = ProfileBackup::importFrom(self->services_.settings, *path);
    // A refused file leaves the login item alone, but its message is shown all the same, as the
    // alert tells either outcome.
    if (outcome.applied) self->alignLoginItem();
    self->showAlert(QString::fromLatin1(kRestoreTitle), outcome.message);
  };
  if (services_.chooseImportFile) {
    services_.chooseImportFile(window(), done);
  } else {
    runProfileFileDialog(window(), false, done);
  }
}

void GeneralSettingsView::confirmReset() {
  if (alert_) alert_->close();
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kResetTitle),
                              QStringLiteral("This will restore default scroll curves, button mappings, key "
                                             "substitutions, and per-app profiles."),
                              QMessageBox::NoButton, window());
  box->setObjectName(QStringLiteral("resetConfirmationAlert"));
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  QPushButton* reset = box->addButton(QStringLiteral("Reset to Defaults"), QMessageBox::DestructiveRole);
  reset->setObjectName(QStringLiteral("resetToDefaultsButton"));
  // A stray Return must not wipe every setting: the safe answer is the default.
  reset->setAutoDefault(false);
  box->setDefaultButton(cancel);
  // Escape, or closing the box by its window frame, counts as Cancel.
  box->setEscapeButton(cancel);
  QPointer<GeneralSettingsView> self(this);
  // Only the reset button is connected, so every other way of closing the box changes nothing.
  connect(reset, &QPushButton::clicked, this, [self] {
    if (!self) return;
    self->services_.settings.resetToDefaults();
    // This must follow the reset, because it brings the login item into line with the value the
    // setting has now.
    self->alignLoginItem();
  });
  alert_ = box;
  box->open();
}

}  // namespace corvane
