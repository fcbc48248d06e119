#pragma once

#include "model/SettingsSubsection.h"
#include "model/SettingsTab.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace corvane {

class ApplicationPresence;
class DropShelfPanel;
class DropShelfStore;
class SettingsStore;
class SettingsWindowController;
struct ShelfItem;

// The unattended screenshot run: every settings tab, the menu-bar view and the drop shelf as
// PNGs in a folder, plus the README and web-site copies of six of them. Windows are rendered
// with QWidget::grab(), so it works under the offscreen platform too. Each capture and copy is
// checked; the run reports every missing file and succeeds only when all exist.
class SnapshotExporter {
 public:
  struct Environment {
    SettingsStore& settings;
    SettingsWindowController& windows;
    ApplicationPresence& presence;
    DropShelfStore& shelf;
    DropShelfPanel& shelfPanel;
    // The menu-bar view, new for the capture.
    std::function<QWidget*(QWidget* parent)> makeMenuBarView;
    // Waits while the main loop runs.
    std::function<void(double seconds)> wait;
    std::function<void(const QString&)> print;
    std::function<QDateTime()> now;
  };

  struct TabCapture {
    SettingsTab tab;
    const char* logName;
    const char* file;
    const char* caption;
    // The window grows for this capture until the pane's own content needs no scrolling.
    bool wholePane = false;
  };
  struct KeyScreenshot {
    const char* source;
    const char* readmeCopy;
    const char* websiteCopy;
  };

  static const std::array<TabCapture, 9> kTabCaptures;
  // The Settings tab's other pages, captured whole after its general page.
  struct SubsectionCapture {
    SettingsSubsection subsection;
    const char* file;
  };
  static const std::array<SubsectionCapture, 2> kSettingsPageCaptures;
  static const std::array<KeyScreenshot, 6> kKeyScreenshots;
  static constexpr char kMenuBarFile[] = "01_menu_bar.png";
  static constexpr char kDropShelfFile[] = "10_drop_shelf.png";

  explicit SnapshotExporter(Environment environment);
  // On the process-wide services, waiting in real time and printing to standard output.
  static Environment sharedEnvironment();

  // The whole run into `outputFolder`. Returns the process's exit status: 0 when every capture
  // and README copy exists, 1 otherwise.
  int exportScreenshots(const QString& outputFolder);

  // Renders the window into a PNG at `path`; true when the file exists afterwards.
  static bool captureWindow(QWidget* window, const QString& path);
  // The two staged shelf items, dated `now`.
  static QList<ShelfItem> sampleShelfItems(const QDateTime& now);

 private:
  bool capture(QWidget* window, const QString& folder, const QString& name);
  // Captures the window grown until no scroll area inside the pane scrolls, then restores its size.
  bool captureWholePane(QWidget* window, const QString& folder, const QString& name);
  void captureMenuBar(const QString& folder);
  void captureDropShelf(const QString& folder);
  // The Exceptions tab shows a few sample applications (when none are configured) with the
  // first one open in the inspector.
  void showSampleException(QWidget* window);
  void copyKeyScreenshots(const QString& folder);

  Environment env_;
  QStringList missing_;
};

}  // namespace corvane
