#include "ui/SettingsSaveNotice.h"

#include "model/UserDefaults.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

QString SettingsSaveNotice::title() {
  return QStringLiteral("Settings Cannot Be Saved");
}

QString SettingsSaveNotice::message(const QString& reason) {
  return QStringLiteral(
             "Corvane could not write its settings file: %1. Your changes apply now and are saved as "
             "soon as writing works again; the file on disk keeps the settings saved before.")
      .arg(reason);
}

SettingsSaveNotice::SettingsSaveNotice(UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), defaults_(defaults) {
  setObjectName(QStringLiteral("settingsSaveNotice"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(28, 10, 28, 10);
  row->setSpacing(12);
  row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), 16, SmoothTheme::orange(), this),
                 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto* heading = new ThemedLabel(title(), ThemedLabel::Style::primary, this);
  heading->setFont(SmoothTheme::font(12, QFont::Bold));
  message_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  message_->setFont(SmoothTheme::font(10.5));
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);
  texts->addWidget(heading);
  texts->addWidget(message_);
  row->addLayout(texts, 1);
  defaults_.addSaveFailureObserver(this, [this] { sync(); });
  sync();
}

void SettingsSaveNotice::sync() {
  const QString reason = defaults_.saveFailure();
  message_->setText(message(reason));
  setVisible(!reason.isEmpty());
}

QString SettingsSaveNotice::text() const {
  return message_->text();
}

}  // namespace corvane
