#pragma once

#include "engine/RunningAppsMonitor.h"
#include "model/AppException.h"
#include "ui/panes/PaneBinding.h"
#include "ui/panes/SettingsPanes.h"
#include "ui/panes/exceptions/AddManualAppSheet.h"
#include "ui/panes/exceptions/AddRunningAppsSheet.h"
#include "ui/Spring.h"

#include <QPointer>
#include <QScrollArea>
#include <QUuid>

#include <optional>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace corvane {

class ExceptionInspector;
class ExceptionListView;
class ThemedLabel;
class Workspace;

// The Exceptions tab: the per-app exceptions in their stored order, the two ways to add one (from
// the running applications, or by bundle identifier), and below the list the inspector of the
// selected one. The selection is view state: a new pane starts with nothing selected. The pane
// only reads and rewrites the stored exceptions list; it holds no engine logic.
class ExceptionsView : public QScrollArea {
  Q_OBJECT
 public:
  using AppInfo = RunningAppsMonitor::AppInfo;
  // Select, delete and close animate what they change (the inspector appearing or leaving)
  // with this spring; the selection and the stored list change at once.
  static constexpr Spring rowActionSpring{0.25, 0.8, 0};

  explicit ExceptionsView(const SettingsPaneServices& services, QWidget* parent = nullptr);
  ~ExceptionsView() override;

  const std::optional<QUuid>& selectedExceptionId() const { return selected_; }
  // A row's click (or Space on it): selects the exception, or closes the inspector when it is the
  // selected one.
  void select(const QUuid& id);
  // A row's delete button (or Delete on it): removes the exception (one write of the list) and,
  // when it was selected, closes the inspector.
  void deleteException(const QUuid& id);
  void closeInspector();
  // One new exception per application, appended in the order given, one write each.
  void addRunningApps(const QList<AppInfo>& apps);
  void addManual(const QString& bundleIdentifier, const QString& appName);

  // The two sheets, built afresh on each presentation; null while not shown.
  AddRunningAppsSheet* presentAddRunning();
  AddManualAppSheet* presentAddManual();
  AddRunningAppsSheet* addRunningSheet() const { return addRunning_; }
  AddManualAppSheet* addManualSheet() const { return addManual_; }

  ExceptionListView* list() const { return list_; }
  ExceptionInspector* inspector() const { return inspector_; }
  QString countText() const;
  bool showsEmptyState() const;
  bool showsHint() const;
  QAbstractButton* addRunningButton() const { return addRunningButton_; }
  QAbstractButton* addManualButton() const { return addManualButton_; }

 private:
  void refresh();
  void placeInspector();
  // The inspector grows from 98 % at its top edge while it fades in.
  void animateEntrance(QWidget* inspector);
  // A space of `height` that closes along the row-action spring.
  void closeGap(int height);
  // The hint fades in where the inspector was.
  void fadeIn(QWidget* widget);
  // A removed inspector stays where it was, inert, fades out and is then deleted.
  void fadeOut(QWidget* inspector);
  PaneBinding<AppException> bindingFor(const QUuid& id);

  SettingsPaneServices services_;
  const Workspace& workspace_;
  std::optional<QUuid> selected_;
  // True while a row action runs: only the changes it makes are animated.
  bool inRowAction_ = false;
  QAbstractButton* addRunningButton_;
  QAbstractButton* addManualButton_;
  ThemedLabel* count_;
  QWidget* emptyState_;
  ExceptionListView* list_;
  QVBoxLayout* inspectorSlot_;
  ExceptionInspector* inspector_ = nullptr;
  QWidget* hint_;
  QPointer<AddRunningAppsSheet> addRunning_;
  QPointer<AddManualAppSheet> addManual_;
};

}  // namespace corvane
