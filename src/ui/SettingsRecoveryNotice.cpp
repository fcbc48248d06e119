/*
 * Fills a notice strip from the store's recovered-file path, read once when the strip is built,
 * and lets the Dismiss button clear that path.
 */
#include "ui/SettingsRecoveryNotice.h"

#include "model/UserDefaults.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace corvane {

QString SettingsRecoveryNotice::title() {
  return QStringLiteral("Settings Were Reset");
}

QString SettingsRecoveryNotice::message(const QString& keptFile) {
  return QStringLiteral(
             "The settings file could not be read, so Corvane started with its default settings. The "
             "unreadable file was kept as %1.")
      .arg(keptFile);
}

SettingsRecoveryNotice::SettingsRecoveryNotice(UserDefaults& defaults, QWidget* parent)
    : NoticeStrip(title(), parent), defaults_(defaults) {
  setObjectName(QStringLiteral("settingsRecoveryNotice"));
  // The path is the user's own, and is shown exactly as it is.
  messageLabel()->setText(message(defaults.recoveredFile()));
  messageLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
  dismiss_ = new QPushButton(tr("Dismiss"), this);
  dismiss_->setCursor(Qt::PointingHandCursor);
  row()->addWidget(dismiss_, 0, Qt::AlignVCenter);
  connect(dismiss_, &QPushButton::clicked, this, [this] {
    // Cleared in the store as well as hidden here, because the next strip built over the same
    // store reads the path again to decide whether to show.
    defaults_.clearRecoveredFile();
    hide();
  });
  // An empty path means there is nothing to report.
  setVisible(!defaults.recoveredFile().isEmpty());
}

}  // namespace corvane
