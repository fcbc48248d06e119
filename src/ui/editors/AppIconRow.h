#pragma once

#include "engine/RunningAppsMonitor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QScrollArea>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;

namespace corvane {

class HorizontalScrollStrip;

// The scope selector of the panes that edit settings for all applications or for one: an optional
// Global button, then one icon button per application, in a row that scrolls sideways and pages
// four entries at a time with two chevrons once it holds seven entries or more. The selection
// belongs to the host: setSelectedAppID() mirrors it (no signal) and scrolls to it; a click that
// changes it emits selectedAppIDChangedByUser with the app's id, or none for Global. The paging index always names
// an existing entry: it is brought back into range whenever the list changes and before each step.
class AppIconRow : public QWidget {
  Q_OBJECT
 public:
  using AppInfo = RunningAppsMonitor::AppInfo;
  static constexpr int kPageStep = 4;
  static constexpr int kChevronThreshold = 7;

  AppIconRow(QList<AppInfo> apps, std::optional<QString> selectedAppID, bool showGlobal,
             QWidget* parent = nullptr);

  // Takes the monitor's applications now and whenever they change.
  void followApps(RunningAppsMonitor& monitor);
  void setApps(QList<AppInfo> apps);
  const QList<AppInfo>& apps() const { return apps_; }

  const std::optional<QString>& selectedAppID() const { return selected_; }
  void setSelectedAppID(const std::optional<QString>& id);

  // "global" first when the Global button is shown, then every app's id.
  QStringList allIDs() const;
  int currentScrollIndex() const { return index_; }
  // Whether the row holds enough entries to page (the chevrons are shown).
  bool hasChevrons() const;
  QAbstractButton* leftChevron() const;
  QAbstractButton* rightChevron() const;
  // The button of an entry of allIDs(), or null.
  QAbstractButton* button(const QString& id) const;
  QScrollArea* scrollArea() const;

  void scrollLeft();
  void scrollRight();

 signals:
  void selectedAppIDChangedByUser(const std::optional<QString>& id);

 private:
  class IconButton;
  class Chevron;
  enum class Edge { leading, centre, trailing };

  void rebuild();
  void refreshSelection();
  void refreshChevrons();
  void clampIndex();
  int entryCount() const;
  void scrollTo(const QString& id, Edge edge);
  void choose(const std::optional<QString>& id);

  QList<AppInfo> apps_;
  std::optional<QString> selected_;
  bool showGlobal_;
  int index_ = 0;
  QHBoxLayout* row_;
  HorizontalScrollStrip* scroll_;
  QWidget* strip_;
  QHBoxLayout* stripRow_;
  QList<IconButton*> buttons_;
  Chevron* left_ = nullptr;
  Chevron* right_ = nullptr;
};

}  // namespace corvane
