/*
 * Builds a small modal form whose two text fields feed one rule, canAdd(). Edits in either field
 * run the rule again to enable or disable the add button, and addApplication() asks it once more
 * before it passes the texts on and accepts the dialog. The sheet keeps the callback and the set
 * of taken identifiers it was given, and stores no exception itself.
 */
#include "ui/panes/exceptions/AddManualAppSheet.h"

#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
ThemedLabel* fieldLabel(const QString& text, QWidget* parent) {
  auto* label = new ThemedLabel(text, ThemedLabel::Style::secondary, parent);
  label->setFont(SmoothTheme::font(11, QFont::Bold));
  return label;
}
}  // namespace

AddManualAppSheet::AddManualAppSheet(ExceptionKeySet existing,
                                     std::function<void(const QString&, const QString&)> onAdd,
                                     QWidget* parent)
    : QDialog(parent), existing_(std::move(existing)), onAdd_(std::move(onAdd)) {
  setObjectName(QStringLiteral("addManualAppSheet"));
  setWindowTitle(QStringLiteral("Add Application by ID"));
  setFixedWidth(380);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  auto* title = new ThemedLabel(QStringLiteral("Add Application by ID"),
                                ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(14, QFont::Bold));
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  auto* fields = new QVBoxLayout;
  fields->setSpacing(10);
  fields->addWidget(fieldLabel(QStringLiteral("Application ID"), this));
  bundleId_ = new QLineEdit(this);
  bundleId_->setObjectName(QStringLiteral("bundleIdentifierField"));
  // The id is the application's desktop-file name without ".desktop".
  bundleId_->setPlaceholderText(QStringLiteral("e.g. org.gnome.Nautilus or firefox-esr"));
  fields->addWidget(bundleId_);
  fields->addWidget(fieldLabel(QStringLiteral("Display Name"), this));
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("displayNameField"));
  name_->setPlaceholderText(QStringLiteral("e.g. Files"));
  fields->addWidget(name_);
  column->addLayout(fields);

  auto* bar = new QHBoxLayout;
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // A push button in a dialog is auto-default and would take over Return on gaining focus;
  // switching that off leaves Return with the add button.
  cancel_->setAutoDefault(false);
  bar->addWidget(cancel_);
  bar->addStretch(1);
  add_ = new QPushButton(QStringLiteral("Add Application"), this);
  add_->setObjectName(QStringLiteral("addApplicationButton"));
  add_->setDefault(true);
  bar->addWidget(add_);
  column->addLayout(bar);

  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(add_, &QPushButton::clicked, this, &AddManualAppSheet::addApplication);
  // Both fields share this lambda because the rule spans both texts. It also has to run once by
  // hand below, since textChanged does not fire for the initial empty texts and the button would
  // start enabled.
  auto refresh = [this] { add_->setEnabled(canAdd()); };
  connect(bundleId_, &QLineEdit::textChanged, this, refresh);
  connect(name_, &QLineEdit::textChanged, this, refresh);
  // Return presses the default button, which the dialog skips while it is disabled.
  refresh();
}

// Blanks are trimmed before the tests, so "  " counts as empty and " firefox-esr " is looked up as
// "firefox-esr". Only the identifier is checked for duplicates; a display name already in use does
// not block adding.
bool AddManualAppSheet::canAdd() const {
  const QString id = bundleId_->text().trimmed();
  return !id.isEmpty() && !name_->text().trimmed().isEmpty() && !existing_.contains(id);
}

// Public, so it can run without the button and has to repeat the check. The callback runs before
// accept(), so the receiver has the texts by the time the dialog reports acceptance.
void AddManualAppSheet::addApplication() {
  if (!canAdd()) return;
  // Stored trimmed: the engine looks the identifier up as the desktop reports it, without blanks.
  if (onAdd_) onAdd_(bundleId_->text().trimmed(), name_->text().trimmed());
  accept();
}

}  // namespace corvane
