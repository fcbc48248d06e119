/*
 * Decides what the export sheet may package and turns the chosen scope and form into a checked
 * document. The scope is an optional id: unset until one is picked, the null id for the global
 * profile, otherwise an exception that is looked up in the settings store on each use. Summary,
 * notice and export permission are computed afresh from the store, so they follow its changes.
 * prepare must succeed before write, which takes the document it returned.
 */
#include "ui/panes/plugins/ExportPluginSheetModel.h"

#include "model/SettingsStore.h"
#include "model/UserDefaults.h"
#include "plugins/PluginManager.h"
#include "plugins/PluginValidator.h"
#include "ui/CountText.h"

namespace corvane {

namespace {

constexpr char kGlobalTitle[] = "Global Power Dial & Tuning";

// select recognises a generated application title by the word "Shortcuts", so that word has to
// stay in this text.
QString appTitle(const AppException& exception) {
  return exception.appName + QStringLiteral(" Shortcuts & Dial");
}

}  // namespace

ExportPluginSheetModel::ExportPluginSheetModel(SettingsStore& settings, std::optional<QUuid> preselectedExceptionId)
    : settings_(settings), selected_(std::move(preselectedExceptionId)) {
  const UserDefaults& defaults = settings_.userDefaults();
  form.authorName = defaults.string(QString::fromLatin1(kAuthorNameKey)).value_or(QString());
  form.authorUrl = defaults.string(QString::fromLatin1(kAuthorUrlKey)).value_or(QString());
}

// The store is searched on every call and a copy returned, so a deleted exception simply stops
// being found while its id remains selected.
std::optional<AppException> ExportPluginSheetModel::activeException() const {
  if (!selected_ || isGlobalSelected()) return std::nullopt;
  for (const AppException& exception : settings_.exceptions())
    if (exception.id == *selected_) return exception;
  return std::nullopt;
}

void ExportPluginSheetModel::appear() {
  // A preselected scope counts as already chosen and is left as it is, title included.
  if (selected_) return;
  const std::vector<AppException> exceptions = settings_.exceptions();
  if (!exceptions.empty()) {
    select(exceptions.front().id);
    if (form.pluginTitle.isEmpty()) form.pluginTitle = appTitle(exceptions.front());
  } else {
    select(globalProfileId());
    if (form.pluginTitle.isEmpty()) form.pluginTitle = QString::fromUtf8(kGlobalTitle);
  }
}

// Choosing the current scope again changes nothing, so an edited title survives. Moving to an
// exception always replaces the title.
void ExportPluginSheetModel::select(std::optional<QUuid> exceptionId) {
  if (exceptionId == selected_) return;
  selected_ = std::move(exceptionId);
  if (!selected_) return;
  if (isGlobalSelected()) {
    // Only an empty or application-style title gives way to the global one: "Figma Shortcuts &
    // Dial" is replaced, while a typed "My Dial" stays.
    if (form.pluginTitle.isEmpty() || form.pluginTitle.contains(QLatin1String("Shortcuts")))
      form.pluginTitle = QString::fromUtf8(kGlobalTitle);
    return;
  }
  if (const std::optional<AppException> exception = activeException()) form.pluginTitle = appTitle(*exception);
}

// The global profile lists its three items even when a count is zero; an exception lists only what
// it overrides, possibly nothing.
std::vector<ExportPluginSheetModel::SummaryItem> ExportPluginSheetModel::summary() const {
  std::vector<SummaryItem> items;
  if (isGlobalSelected()) {
    items.push_back({counted(qsizetype(settings_.radialMenuItems().size()), QStringLiteral("Radial Slice"),
                             QStringLiteral("Radial Slices")),
                     QStringLiteral("circle.grid.cross.fill"), Tint::accent});
    items.push_back({counted(qsizetype(PluginExportBuilder::exportedGlobalMappings(settings_).size()),
                             QStringLiteral("Button Action"), QStringLiteral("Button Actions")),
                     QStringLiteral("button.programmable"), Tint::cyan});
    items.push_back({QStringLiteral("Global Scroll Physics"), QStringLiteral("scroll"), Tint::green});
    return items;
  }
  const std::optional<AppException> exception = activeException();
  if (!exception) return items;
  if (exception->radialMenuItems && !exception->radialMenuItems->empty())
    items.push_back({counted(qsizetype(exception->radialMenuItems->size()), QStringLiteral("Radial Slice"),
                             QStringLiteral("Radial Slices")),
                     QStringLiteral("circle.grid.cross.fill"), Tint::accent});
  if (exception->buttonMappings && !exception->buttonMappings->empty())
    items.push_back({counted(qsizetype(exception->buttonMappings->size()), QStringLiteral("Button Action"),
                             QStringLiteral("Button Actions")),
                     QStringLiteral("button.programmable"), Tint::cyan});
  if (exception->smoothScrollEnabled || exception->scrollSpeed)
    items.push_back({QStringLiteral("Scroll Tuning"), QStringLiteral("scroll"), Tint::green});
  return items;
}

std::optional<QString> ExportPluginSheetModel::nothingToExport() const {
  const std::optional<AppException> exception = activeException();
  // Asks the builder for the real document instead of repeating its rules, so the notice agrees
  // with what would be packaged. The global profile and a deleted exception give no notice.
  if (!exception || !PluginExportBuilder::buildForException(*exception, form).contents.holdsNothing())
    return std::nullopt;
  return QStringLiteral("Nothing to export: %1 has no radial slices, button actions or scroll settings of its own.")
      .arg(exception->appName);
}

bool ExportPluginSheetModel::canExport() const {
  // Refuses an unset scope and a deleted exception, which nothingToExport lets through.
  if (!isGlobalSelected() && !activeException()) return false;
  if (nothingToExport()) return false;
  return !PluginExportBuilder::trimBlanks(form.pluginTitle).isEmpty();
}

std::optional<ExportPluginSheetModel::Prepared> ExportPluginSheetModel::prepare() {
  const std::optional<AppException> exception = activeException();
  if (!isGlobalSelected() && !exception) return std::nullopt;
  if (nothingToExport()) return std::nullopt;
  UserDefaults& defaults = settings_.userDefaults();
  // Saved before validation, so the author is remembered even when the document is then refused.
  defaults.setString(QString::fromLatin1(kAuthorNameKey), form.authorName);
  defaults.setString(QString::fromLatin1(kAuthorUrlKey), form.authorUrl);

  CorvPlugin plugin = exception ? PluginExportBuilder::buildForException(*exception, form)
                                : PluginExportBuilder::buildGlobal(settings_, form);
  // A file the recipient's install would refuse is no use to anyone.
  const PluginValidationResult verdict = PluginValidator::validate(plugin);
  if (!verdict.errors.isEmpty()) {
    errorMessage = QStringLiteral("Export failed: ") + verdict.errors.join(u'\n');
    return std::nullopt;
  }
  // The name is worked out first because the next line moves the plugin away.
  QString name = PluginExportBuilder::proposedFileName(plugin, exception);
  return Prepared{std::move(plugin), std::move(name)};
}

bool ExportPluginSheetModel::write(PluginManager& manager, const CorvPlugin& plugin, const QString& path) {
  if (const std::optional<PluginError> error = manager.exportPluginToFile(plugin, path)) {
    errorMessage = QStringLiteral("Export failed: ") + error->description;
    return false;
  }
  return true;
}

}  // namespace corvane
