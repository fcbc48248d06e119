#include "ui/SettingsRecoveryNotice.h"

#include "model/UserDefaults.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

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
    : QWidget(parent), defaults_(defaults) {
  setObjectName(QStringLiteral("settingsRecoveryNotice"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(28, 10, 28, 10);
  row->setSpacing(12);
  row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 16, SmoothTheme::orange(), this),
                 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new ThemedLabel(title(), ThemedLabel::Style::primary, this);
  title_->setFont(SmoothTheme::font(12, QFont::Bold));
  // The path is the user's own, and is shown exactly as it is.
  message_ = new ThemedLabel(message(defaults.recoveredFile()), ThemedLabel::Style::secondary, this);
  message_->setFont(SmoothTheme::font(10.5));
  message_->setWordWrap(true);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  texts->addWidget(title_);
  texts->addWidget(message_);
  row->addLayout(texts, 1);
  dismiss_ = new QPushButton(tr("Dismiss"), this);
  dismiss_->setCursor(Qt::PointingHandCursor);
  row->addWidget(dismiss_, 0, Qt::AlignVCenter);
  connect(dismiss_, &QPushButton::clicked, this, [this] {
    defaults_.clearRecoveredFile();
    hide();
  });
  setVisible(!defaults.recoveredFile().isEmpty());
}

QString SettingsRecoveryNotice::text() const {
  return message_->text();
}

}  // namespace corvane
