#pragma once

#include "engine/RunningAppsMonitor.h"
#include "ui/panes/exceptions/ExceptionKeySet.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace corvane {

// The sheet that adds exceptions for running applications: it lists those that have none yet,
// in the monitor's order, lets the user tick any number, and hands the ticked ones, in that order,
// to `onAdd`. Cancel (Escape) adds nothing. It never touches the store itself.
class AddRunningAppsSheet : public QDialog {
  Q_OBJECT
 public:
  using AppInfo = RunningAppsMonitor::AppInfo;

  AddRunningAppsSheet(QList<AppInfo> runningApps, ExceptionKeySet existing,
                      std::function<void(const QList<AppInfo>&)> onAdd, QWidget* parent = nullptr);

  // The running applications without an exception, in their order.
  const QList<AppInfo>& availableApps() const { return available_; }
  const QSet<QString>& selectedApps() const { return selected_; }
  void toggle(const QString& id);
  // The row of an offered application, or null.
  QAbstractButton* row(const QString& id) const;
  QPushButton* addButton() const { return add_; }
  QPushButton* cancelButton() const { return cancel_; }
  // "Add 1 App", "Add 2 Apps", "Add 0 Apps".
  static QString addTitle(qsizetype count);

  // Hands the ticked applications to onAdd in the running-apps order and closes.
  void addSelected();

 private:
  class AppRow;
  void refresh();

  QList<AppInfo> runningApps_;
  QList<AppInfo> available_;
  QSet<QString> selected_;
  std::function<void(const QList<AppInfo>&)> onAdd_;
  QList<AppRow*> rows_;
  QPushButton* add_;
  QPushButton* cancel_;
};

}  // namespace corvane
