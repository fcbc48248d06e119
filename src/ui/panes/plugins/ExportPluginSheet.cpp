/*
 * Builds the dialog that packages settings as a plugin file and keeps its widgets in step with
 * model_, which holds the form, the chosen scope and the export rules. An edit goes from a
 * widget's signal into model_, and where it can affect other widgets, refresh redraws them from
 * the model. syncing_ marks the moments when code moves the scope picker, so that its handler
 * takes only the user's choices. Saving has two halves: the model prepares a checked document,
 * then a file chooser calls back with a path and the model writes it.
 */
#include "ui/panes/plugins/ExportPluginSheet.h"

#include "model/SettingsStore.h"
#include "plugins/PluginManager.h"
#include "ui/ActionText.h"
#include "ui/AdaptiveControlBackground.h"
#include "ui/MenuBarDivider.h"
#include "ui/SettingBinding.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/PluginFileDialogs.h"
#include "ui/panes/plugins/PluginHubStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

namespace {

QColor tintColor(ExportPluginSheetModel::Tint tint) {
  switch (tint) {
    case ExportPluginSheetModel::Tint::accent:
      return SmoothTheme::accent();
    case ExportPluginSheetModel::Tint::cyan:
      return SmoothTheme::cyan();
    case ExportPluginSheetModel::Tint::green:
      return SmoothTheme::green();
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler can
  // still warn when a new tint is left out of the switch.
  return SmoothTheme::accent();
}

// The returned layout already holds the caption and sits in column, so the caller only adds its
// field beneath.
QVBoxLayout* section(QVBoxLayout* column, const QString& title, QWidget* parent, int gap = 6) {
  auto* box = new QVBoxLayout;
  box->setSpacing(gap);
  auto* label = new ThemedLabel(title, ThemedLabel::Style::secondary, parent);
  label->setFont(SmoothTheme::font(11.5, QFont::DemiBold));
  box->addWidget(label);
  column->addLayout(box);
  return box;
}

}  // namespace

// services_ is declared before model_, so model_ can be built from services_.settings once the
// parameter has been moved from; swapping the two members would break that. Without a preselection
// the scope is still unset when construction ends, and the first show settles it.
ExportPluginSheet::ExportPluginSheet(PluginHubServices services, std::optional<QUuid> preselectedExceptionId,
                                     QWidget* parent)
    : QDialog(parent), services_(std::move(services)), model_(services_.settings, preselectedExceptionId) {
  setObjectName(QStringLiteral("exportPluginSheet"));
  setWindowTitle(QStringLiteral("Export Community Plugin"));
  setFixedSize(480, 490);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QVBoxLayout;
  header->setContentsMargins(18, 18, 18, 18);
  header->setSpacing(4);
  auto* title = new ThemedLabel(QStringLiteral("Export Community Plugin"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(16, QFont::Bold));
  header->addWidget(title);
  auto* subtitle = new ThemedLabel(
      QStringLiteral("Package your app shortcuts, radial dial, or global settings into a .corvplugin bundle"),
      ThemedLabel::Style::secondary, this);
  subtitle->setFont(SmoothTheme::font(11.5));
  subtitle->setWordWrap(true);
  header->addWidget(subtitle);
  outer->addLayout(header);
  outer->addWidget(new MenuBarDivider(0.3, this));

  // The sheet has a fixed size, so the form scrolls between header and footer when a long notice
  // or error needs more height.
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(18, 18, 18, 18);
  column->setSpacing(14);

  scope_ = new QComboBox(body);
  scope_->setObjectName(QStringLiteral("exportScopePicker"));
  section(column, QStringLiteral("Source Scope / Profile"), body)->addWidget(scope_);

  name_ = new QLineEdit(body);
  name_->setObjectName(QStringLiteral("exportPluginName"));
  name_->setPlaceholderText(QStringLiteral("e.g. Figma SuperDial & Shortcuts"));
  section(column, QStringLiteral("Plugin Name"), body)->addWidget(name_);

  auto* pair = new QHBoxLayout;
  pair->setSpacing(12);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  pair->addLayout(left, 1);
  pair->addLayout(right, 1);
  column->addLayout(pair);
  author_ = new QLineEdit(body);
  author_->setObjectName(QStringLiteral("exportAuthorName"));
  author_->setPlaceholderText(QStringLiteral("Your name or handle"));
  section(left, QStringLiteral("Author Name"), body)->addWidget(author_);
  category_ = new QComboBox(body);
  category_->setObjectName(QStringLiteral("exportCategoryPicker"));
  // The item data is a plain int, which refresh searches for and the change handler casts back.
  for (PluginCategory category : allPluginCategories())
    category_->addItem(displayName(category), QVariant::fromValue(int(category)));
  section(right, QStringLiteral("Category"), body)->addWidget(category_);

  description_ = new QLineEdit(body);
  description_->setObjectName(QStringLiteral("exportDescription"));
  description_->setPlaceholderText(QStringLiteral("What does this plugin do for creators?"));
  section(column, QStringLiteral("Description"), body)->addWidget(description_);

  auto* box = new AdaptiveControlBackground(8, body);
  summaryBox_ = box;
  summaryBox_->setObjectName(QStringLiteral("exportSummary"));
  summaryRow_ = new QHBoxLayout(box);
  summaryRow_->setContentsMargins(10, 10, 10, 10);
  summaryRow_->setSpacing(12);
  // Keeps the box at a usable height when the summary has no items, as when the chosen exception
  // has been deleted.
  box->setMinimumHeight(36);
  section(column, QStringLiteral("Contents Being Packaged"), body, 8)->addWidget(box);

  error_ = new ThemedLabel(QString(), ThemedLabel::Style::custom, body);
  error_->setObjectName(QStringLiteral("exportError"));
  error_->setColor(SmoothTheme::red());
  error_->setFont(SmoothTheme::font(11.5));
  error_->setWordWrap(true);
  column->addWidget(error_);
  column->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  outer->addWidget(new MenuBarDivider(0.3, this));
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(16, 16, 16, 16);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Push buttons in a dialog are auto-default unless told otherwise, and Return would then click
  // this one while it has the focus.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  footer->addWidget(cancel_);
  footer->addStretch(1);
  export_ = PluginHubStyle::prominentButton(QStringLiteral("Save & Export .corvplugin"), this);
  export_->setObjectName(QStringLiteral("exportPluginButton"));
  connect(export_, &QPushButton::clicked, this, &ExportPluginSheet::exportPlugin);
  footer->addWidget(export_);
  outer->addLayout(footer);

  // Set once, before the signals are connected: the model does not change the author after its
  // construction, so refresh leaves this field alone.
  author_->setText(model_.form.authorName);
  fillScopes();
  connect(scope_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index -1 is a blank picker and carries no id. Without the syncing_ test, refilling the list
    // would count as choosing a scope.
    if (syncing_ || index < 0) return;
    model_.select(scope_->itemData(index).value<QUuid>());
    refresh();
  });
  // textEdited fires for typing but not for setText, so refresh can write this field without
  // coming back here. Each edit needs a refresh because a blank name disables the export button.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.form.pluginTitle = text;
    refresh();
  });
  connect(author_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.form.authorName = text; });
  connect(description_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.form.descriptionText = text; });
  // Also runs when refresh moves this picker, which is harmless: it stores the category the model
  // already has and does not call refresh.
  connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) model_.form.category = PluginCategory(category_->itemData(index).toInt());
  });
  // The list can change under the open sheet (an exception deleted elsewhere).
  followSetting(services_.settings, SettingKey::exceptionsData, this, [this] {
    // Refilling loses the picker's position, so refresh must follow to restore it from the model.
    // If the chosen exception is the one deleted, the picker goes blank and export is disabled.
    fillScopes();
    refresh();
  });
  refresh();
}

// The sheet deletes itself when it closes, so a caller that keeps the returned pointer should hold
// it in a QPointer. open returns at once rather than waiting for the sheet to finish.
ExportPluginSheet* ExportPluginSheet::present(QWidget* parent, PluginHubServices services,
                                              std::optional<QUuid> preselectedExceptionId) {
  auto* sheet = new ExportPluginSheet(std::move(services), preselectedExceptionId, parent);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  sheet->open();
  return sheet;
}

// Clearing the picker moves its index to -1 and the first item added moves it to 0, the global
// profile. syncing_ keeps both out of the model, where they would replace the user's scope and
// perhaps the plugin's name.
void ExportPluginSheet::fillScopes() {
  syncing_ = true;
  scope_->clear();
  // The globe as an icon: an emoji needs a colour-emoji font, which many desktops lack.
  scope_->addItem(SymbolIcons::icon(QStringLiteral("globe"), SmoothTheme::accent()),
                  QStringLiteral("Global Configuration (System-Wide)"),
                  QVariant::fromValue(ExportPluginSheetModel::globalProfileId()));
  for (const AppException& exception : services_.settings.exceptions())
    scope_->addItem(exception.appName + QStringLiteral(" (") + exception.bundleIdentifier + u')',
                    QVariant::fromValue(exception.id));
  syncing_ = false;
}

void ExportPluginSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, for example when restored after being minimised; the
  // default scope is chosen only the first time.
  if (appeared_) return;
  appeared_ = true;
  model_.appear();
  refresh();
}

void ExportPluginSheet::refresh() {
  syncing_ = true;
  const std::optional<QUuid>& selected = model_.selectedExceptionId();
  // findData gives -1 for an exception no longer in the list, which blanks the picker just as
  // having no scope does.
  scope_->setCurrentIndex(selected ? scope_->findData(QVariant::fromValue(*selected)) : -1);
  syncing_ = false;
  // Writing only a different text matters while the user types: setText would move the cursor to
  // the end on every keystroke.
  if (name_->text() != model_.form.pluginTitle) name_->setText(model_.form.pluginTitle);
  const int category = category_->findData(int(model_.form.category));
  if (category_->currentIndex() != category) category_->setCurrentIndex(category);
  refreshSummary();
  error_->setText(model_.errorMessage.value_or(QString()));
  error_->setVisible(model_.errorMessage.has_value());
  export_->setEnabled(model_.canExport());
}

void ExportPluginSheet::refreshSummary() {
  // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
  // trailing stretch is an item without a widget.
  while (QLayoutItem* item = summaryRow_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();  // out of the layout: it must not show over the new items until it is gone
      widget->deleteLater();
    }
    delete item;
  }
  for (const ExportPluginSheetModel::SummaryItem& item : model_.summary()) {
    auto* label = new QWidget(summaryBox_);
    label->setObjectName(QStringLiteral("summaryItem"));
    label->setAccessibleName(item.text);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolLabel(item.symbol, 11, tintColor(item.tint), label));
    auto* text = new ThemedLabel(item.text, ThemedLabel::Style::custom, label);
    text->setColor(tintColor(item.tint));
    text->setFont(SmoothTheme::font(11, QFont::Medium));
    row->addWidget(text);
    summaryRow_->addWidget(label);
  }
  if (const std::optional<QString> notice = model_.nothingToExport()) {
    auto* text = new ThemedLabel(*notice, ThemedLabel::Style::secondary, summaryBox_);
    text->setObjectName(QStringLiteral("exportNothingNotice"));
    // The notice contains the application's name, which must appear as written and not be
    // interpreted as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setFont(SmoothTheme::font(11, QFont::Medium));
    text->setWordWrap(true);
    // The notice takes the whole row so that it can wrap, which is why the closing stretch is
    // skipped.
    summaryRow_->addWidget(text, 1);
    return;
  }
  summaryRow_->addStretch(1);
}

// The document is fixed before the chooser opens: done carries its own copy, so what was checked
// is what gets written. When prepare refuses, the refresh shows its error, if it set one.
void ExportPluginSheet::exportPlugin() {
  std::optional<ExportPluginSheetModel::Prepared> prepared = model_.prepare();
  if (!prepared) {
    refresh();
    return;
  }
  // The chooser may answer after the sheet has been destroyed, so the callback holds a guarded
  // pointer instead of a bare this.
  QPointer<ExportPluginSheet> self(this);
  auto done = [self, plugin = prepared->plugin](std::optional<QString> path) {
    // No path means that no file was chosen; the sheet stays open with its form as it was.
    if (!self || !path) return;
    PluginManager& manager = self->services_.plugins ? self->services_.plugins() : PluginManager::shared();
    if (self->model_.write(manager, plugin, *path)) {
      self->accept();
      return;
    }
    // A failed write leaves the sheet open with the reason shown, so the user can try again with
    // another path.
    self->refresh();
  };
  // A chooser supplied through the services takes precedence over the standard dialog, and both
  // receive the same callback.
  if (services_.chooseExportFile)
    services_.chooseExportFile(this, prepared->proposedFileName, done);
  else
    PluginFileDialogs::chooseExportFile(this, prepared->proposedFileName, done);
}

void ExportPluginSheet::keyPressEvent(QKeyEvent* event) {
  // The sheet has no keys of its own: Return does not export and Escape does not cancel.
  switch (event->key()) {
    // QDialog would click its default button on Return and reject on Escape. Accepting the event
    // here also stops it from travelling on to a parent.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace corvane
