#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace corvane {

class AppNotifications;
class MainScheduler;
class PluginManager;
class SettingsStore;
struct SettingsPaneServices;

// What the plugin hub and its sheets read and write besides the plugin manager's own state.
struct PluginHubServices {
  // Asks for a file to open (nothing: cancelled) and answers through `done`, maybe later.
  using OpenFileChooser = std::function<void(QWidget* window, std::function<void(std::optional<QString>)> done)>;
  // Asks where to save, proposing a bare file name in the dialog's start folder.
  using SaveFileChooser = std::function<void(QWidget* window, const QString& proposedFileName,
                                             std::function<void(std::optional<QString>)> done)>;

  SettingsStore& settings;
  // Resolved when first used: the shared manager starts a catalogue fetch when it is made.
  std::function<PluginManager&()> plugins;
  AppNotifications& notifications;
  OpenFileChooser chooseImportFile;  // empty: an open dialog
  SaveFileChooser chooseExportFile;  // empty: a save dialog
  std::function<bool(const QUrl&)> openUrl;  // empty: the desktop's browser; false: none opened
  QUrl repositoryUrl;  // the public repository of the plugin collection
  QUrl webSiteUrl;     // the maker's web site; the directory is its "/plugins" page
  MainScheduler* scheduler = nullptr;  // times the hub's notices; none: the current platform's

  // The panes' services with the build's addresses.
  static PluginHubServices from(const SettingsPaneServices& services);
};

}  // namespace corvane
