#pragma once

#include "engine/RunningAppsMonitor.h"
#include "model/AppException.h"
#include "model/ButtonMapping.h"
#include "ui/panes/PaneBinding.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace corvane {

class MainScheduler;
struct MouseHardwareProfile;
class PaneWarning;
class SettingsStore;

// The Buttons tab's state and every operation on its mapping list, over the settings store: the
// scope (global, or one application's dictionary of its exception), the list as shown, adding on
// the first free combination, row bindings, deleting, going back to the global list, the timed
// warning, the clean-up of primary-button mappings and learning a button by pressing it. Keeps no
// copy of any list: every read goes to the store and every write reads the list again first.
class ButtonsPaneModel : public QObject {
  Q_OBJECT
 public:
  // `apps` may be null: no application is running then.
  ButtonsPaneModel(SettingsStore& settings, MainScheduler& scheduler, const RunningAppsMonitor* apps,
                   QObject* parent = nullptr);
  ~ButtonsPaneModel() override;

  SettingsStore& settings() const { return settings_; }
  PaneWarning& warning() const { return *warning_; }
  QList<RunningAppsMonitor::AppInfo> runningApps() const;

  // --- tab state ---
  const std::optional<QString>& selectedAppID() const { return selectedAppID_; }
  void setSelectedAppID(const std::optional<QString>& id);
  const std::optional<int>& selectedDiagramButton() const { return selectedDiagramButton_; }
  void setSelectedDiagramButton(std::optional<int> button);
  bool isDetectingButton() const { return isDetectingButton_; }

  // --- queries ---
  QString selectedAppName() const;
  std::optional<AppException> selectedAppException() const;
  // Global scope: the stored list without buttons 0 and 1, in stored order. Application scope:
  // the readable entries of its dictionary by button number, each with the row id of its key.
  std::vector<ButtonMapping> currentMappings() const;
  // The stored key of each application row, in the order of currentMappings() (empty globally).
  struct Row {
    ButtonMapping mapping;
    QString storedKey;
  };
  std::vector<Row> currentRows() const;

  // The row id of an application's dictionary key: 48 bits of a ×127 string hash in a UUID.
  static QUuid stableUUID(const QString& storedKey);

  // --- the add search ---
  // The first free combination for the candidate buttons (none: 3, 4, 2, 5 … 10; n: only
  // max(n, 2)) and its default action, or none when every one is taken.
  static std::optional<ButtonMapping> firstFreeMapping(const std::vector<ButtonMapping>& list,
                                                       std::optional<int> buttonNumber);
  static ButtonAction defaultAction(ButtonTrigger trigger, int64_t buttonNumber);

  // --- operations ---
  void addNewMapping(std::optional<int> buttonNumber = std::nullopt);
  // Edits the row made from currentRows()[index] at the time of the call.
  PaneBinding<ButtonMapping> binding(int index) const;
  // The same for a row already read (a refresh reads the list once).
  PaneBinding<ButtonMapping> binding(Row row) const;
  void deleteMapping(int index);
  void setConflictWarning(const QString& text);
  // The application's button dictionary becomes unset; the exception stays.
  void resetToGlobal();
  void returnToGlobal();
  // A hardware profile's mappings merged into the shown scope, slot by slot: the global list, or
  // the selected application's dictionary (made when it has none).
  void applyPreset(const MouseHardwareProfile& profile);
  // A button clicked on the diagram: added unless the list already has it.
  void diagramButtonChosen(int buttonNumber);
  // Removes the stored global mappings of buttons 0 and 1 (writes the list in any case).
  void removePrimaryButtonMappings();

  // --- learn mode ---
  void startDetectingButton();
  // Ends learn mode: the engine hook and the window's monitor go, queued reports are dropped.
  void cancelDetectingButton();
  void stopMonitoring();
  // The 0-based button number of a Qt mouse button (left 0, right 1, middle 2, back 3 …).
  static int buttonNumber(Qt::MouseButton button);

 signals:
  void stateChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void learned(quint64 session, int64_t buttonNumber);
  std::vector<AppException> exceptions() const;

  SettingsStore& settings_;
  MainScheduler& scheduler_;
  const RunningAppsMonitor* apps_;
  PaneWarning* warning_;
  std::optional<QString> selectedAppID_;
  std::optional<int> selectedDiagramButton_;
  bool isDetectingButton_ = false;
  bool monitoring_ = false;
  // Each learn session has its own number; reports queued by an older one are dropped.
  quint64 learnSession_ = 0;
};

}  // namespace corvane
