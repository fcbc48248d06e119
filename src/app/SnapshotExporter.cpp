/*
 * Renders the settings window, the menu-bar view and the drop shelf into PNG files, then copies
 * some of them under README and web-site names. exportScreenshots() drives the run from constant
 * tables: it selects a tab or page in the settings store, waits while the event loop lets the
 * window follow, and grabs the window. Every picture goes through capture(), which notes a failed
 * name in missing_; copyKeyScreenshots() adds failed README copies. Once the window exists, that
 * list alone decides the exit status. Copying comes last because it reads the files the captures
 * wrote.
 */
#include "app/SnapshotExporter.h"

#include "app/DeveloperModeSupport.h"
#include "model/SettingsStore.h"
#include "shelf/DropShelfPanel.h"
#include "shelf/DropShelfStore.h"
#include "shelf/ShelfItem.h"
#include "ui/ApplicationPresence.h"
#include "ui/MenuBarView.h"
#include "ui/SettingsView.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/panes/exceptions/ExceptionsView.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace corvane {

using DeveloperModeSupport::filePath;

// Rows are captured in this order. The array size is repeated in the header, and a list shorter
// than the size still compiles, leaving zeroed rows at the end, so change both together. Captions
// are read as UTF-8, while log names and file names are read as Latin-1. Rows that leave out the
// last value are captured at the window's normal size.
const std::array<SnapshotExporter::TabCapture, 9> SnapshotExporter::kTabCaptures = {{
    {SettingsTab::scroll, "Scroll", "02_scrolling.png", "Smooth Scrolling Physics & Easing"},
    {SettingsTab::mouse, "Mouse", "03_mouse.png", "Cursor Speed & 1000Hz Polling Rate"},
    {SettingsTab::buttons, "Buttons", "04_buttons.png", "Button & Gesture Remapping"},
    {SettingsTab::devices, "Devices", "05_devices.png", "Multi-Device Isolation & Tuning"},
    {SettingsTab::smart, "Smart", "06_smart_features.png", "Smart Features & Drop Shelf", true},
    {SettingsTab::keyboard, "Keyboard", "07_keyboard.png", "Keyboard Navigation & Shortcuts"},
    {SettingsTab::exception, "Exceptions", "08_exceptions.png", "App Exceptions & Custom Profiles", true},
    {SettingsTab::community, "Plugins", "09_community.png", "Community Plugins & Shortcut Hub"},
    {SettingsTab::settings, "Settings", "10_general_settings.png", "General Preferences & Updates", true},
}};

// Used only while the row for SettingsTab::settings is being handled, since these pages are
// reached through that tab's subsection setting.
const std::array<SnapshotExporter::SubsectionCapture, 2> SnapshotExporter::kSettingsPageCaptures = {{
    {SettingsSubsection::updates, "11_updates_backup.png"},
    {SettingsSubsection::support, "12_system_support.png"},
}};

// Each source has to match a file name from kTabCaptures or kMenuBarFile exactly.
// copyKeyScreenshots() passes over a source that does not exist without a message, so a misspelt
// name here would drop its copies quietly.
const std::array<SnapshotExporter::KeyScreenshot, 6> SnapshotExporter::kKeyScreenshots = {{
    {"01_menu_bar.png", "Screenshot 1.png", "screenshot-1-menubar.png"},
    {"02_scrolling.png", "Screenshot 2.png", "screenshot-2-scrolling.png"},
    {"03_mouse.png", "Screenshot 3.png", "screenshot-3-cursor.png"},
    {"04_buttons.png", "Screenshot 4.png", "screenshot-4-buttons.png"},
    {"06_smart_features.png", "Screenshot 5.png", "screenshot-5-smart-features.png"},
    {"10_general_settings.png", "Screenshot 6.png", "screenshot-6-preferences.png"},
}};

namespace {

// The menu-bar view as a floating card: material fill, rounded corners, a faint white edge.
class MenuBarCard : public QWidget {
 public:
  explicit MenuBarCard(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // A mask also clips child widgets, so the square corners of the view inside are cut to the
    // card's outline, which painting alone could not do. It depends on the size and is therefore
    // rebuilt on each resize.
    setMask(QRegion(shape().toFillPolygon().toPolygon()));
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    // The material goes over the palette's window colour, so wherever it lets something through,
    // that colour shows and not the translucent window behind.
    p.fillPath(shape(), palette().color(QPalette::Window));
    p.fillPath(shape(), SmoothTheme::ultraThinMaterial(dark));
  }

 private:
  // The outline for both the mask and the fill. CardEdge repeats the radius of 13, and the two
  // must agree or the edge line leaves the card's corners.
  QPainterPath shape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 13, 13);
    return path;
  }
};

// Draws the card's edge above its content.
class CardEdge : public QWidget {
 public:
  explicit CardEdge(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A pen 1 px wide straddles its path, so the path is moved in by half a pixel to keep the
    // whole line inside the widget. On a card 275 px wide the path runs from 0.5 to 274.5 and the
    // line fills the first and last pixel columns.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13, 13);
    p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    p.drawPath(path);
  }
};

// Qt returns an empty string when it cannot determine a location; the fallback keeps the sample
// paths absolute.
QString folderOrTmp(QStandardPaths::StandardLocation location) {
  const QString folder = QStandardPaths::writableLocation(location);
  return folder.isEmpty() ? QStringLiteral("/tmp") : folder;
}

}  // namespace

SnapshotExporter::SnapshotExporter(Environment environment) : env_(std::move(environment)) {}

SnapshotExporter::Environment SnapshotExporter::sharedEnvironment() {
  // Captures show every control at rest.
  SmoothTheme::setAnimationsEnabled(false);
  // The values follow the order in which Environment declares its fields. The first five are
  // references, so the exporter owns none of these services and they must outlive it.
  return Environment{SettingsStore::shared(),
                     SettingsWindowController::shared(),
                     ApplicationPresence::shared(),
                     DropShelfStore::shared(),
                     DropShelfPanel::shared(),
                     [](QWidget* parent) { return new MenuBarView(MenuBarView::sharedServices(), parent); },
                     &DeveloperModeSupport::waitRunningEventLoop,
                     &DeveloperModeSupport::printLine,
                     [] { return QDateTime::currentDateTime(); }};
}

// Nothing is read from disk here: names, sizes and dimensions are fixed text, and the URLs only
// say where such files would be. The ids are new on every call, so two calls never give equal
// items.
QList<ShelfItem> SnapshotExporter::sampleShelfItems(const QDateTime& now) {
  const QUrl roadmap = QUrl::fromLocalFile(
      filePath(folderOrTmp(QStandardPaths::DocumentsLocation), "Q3_Strategic_Roadmap.pdf"));
  const QUrl banner =
      QUrl::fromLocalFile(filePath(folderOrTmp(QStandardPaths::DownloadLocation), "Corvane_Hero_Banner.png"));
  return {
      ShelfItem{QUuid::createUuid(), QStringLiteral("Q3_Strategic_Roadmap.pdf"),
                QStringLiteral("PDF Document • 4.2 MB"), ShelfItemType::file(roadmap), roadmap, std::nullopt,
                std::nullopt, now},
      ShelfItem{QUuid::createUuid(), QStringLiteral("Corvane_Hero_Banner.png"),
                QStringLiteral("PNG Image • 1920 × 1080"), ShelfItemType::file(banner), banner, std::nullopt,
                std::nullopt, now},
  };
}

// Returns false for a null window, an empty rendering, a failed save or a file of zero length. The
// format is given explicitly, so it does not depend on the suffix of the path. The folder must
// already exist.
bool SnapshotExporter::captureWindow(QWidget* window, const QString& path) {
  if (!window) return false;
  const QPixmap image = window->grab();
  return !image.isNull() && image.save(path, "PNG") && QFileInfo(path).size() > 0;
}

// The callers in the run may ignore the result, because a failure is already kept in missing_ and
// turns the exit status into 1.
bool SnapshotExporter::capture(QWidget* window, const QString& folder, const QString& name) {
  const QString path = filePath(folder, name);
  if (captureWindow(window, path)) return true;
  missing_ << name;
  env_.print(QStringLiteral("  ❌ Could not write ") + path);
  return false;
}

// For example, a window 600 px high whose pane still scrolls by 250 is grown to 850 and measured
// again; if 30 px remain after the new layout, it becomes 880. After at most three rounds the
// capture is taken, even if something still scrolls.
bool SnapshotExporter::captureWholePane(QWidget* window, const QString& folder, const QString& name) {
  const QSize minimum = window->minimumSize();
  const QSize maximum = window->maximumSize();
  const QSize size = window->size();
  // The window's own scroll area (the outermost one) keeps its content; a pane's inner scroll
  // areas show all of theirs once the window is as much taller as they scroll.
  auto hiddenHeight = [window] {
    int hidden = 0;
    // A vertical scroll bar's maximum is the content height that does not fit the viewport. The
    // largest value is used and not the sum, so areas lying side by side do not add up. Hidden
    // areas are passed over, as they are not in the picture.
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
      if (!area->isVisible() || area->objectName() == QLatin1String("settingsScroll")) continue;
      hidden = std::max(hidden, area->verticalScrollBar()->maximum());
    }
    return hidden;
  };
  for (int round = 0; round < 3; ++round) {
    const int hidden = hiddenHeight();
    if (hidden <= 0) break;
    const QSize grown(window->width(), window->height() + hidden);
    // Both limits are set to the new size, because resize() is held within them and a window with
    // a fixed size would not grow otherwise.
    window->setMinimumSize(grown);
    window->setMaximumSize(grown);
    window->resize(grown);
    // The scroll ranges change only once the new layout has run, so the next round must not
    // measure before this wait.
    env_.wait(0.3);
  }
  const bool captured = capture(window, folder, name);
  // The old limits return first; while minimum and maximum still equal the grown size, resize()
  // could not shrink the window.
  window->setMinimumSize(minimum);
  window->setMaximumSize(maximum);
  window->resize(size);
  return captured;
}

int SnapshotExporter::exportScreenshots(const QString& outputFolder) {
  // Starting empty lets the same exporter run again without failures of an earlier run counting
  // against it.
  missing_.clear();
  // A folder that cannot be made shows up as failed captures below.
  QDir().mkpath(outputFolder);
  env_.print(QStringLiteral("📸 [SnapshotExporter] Starting screenshot capture pipeline..."));
  env_.print(QStringLiteral("📁 Target directory: ") + outputFolder);
  env_.presence.setActivationPolicy(ActivationPolicy::regular);
  env_.presence.activateIgnoringOtherApps();
  // These values, like the tab selection and sample data set later, are not put back when the run
  // ends.
  env_.settings.isEnabled.set(true);
  env_.settings.smoothScrollEnabled.set(true);
  env_.settings.buttonMappingEnabled.set(true);
  env_.settings.cursorControlEnabled.set(true);
  // The captures show the panes, not the first-run tutorial (the store is a scratch copy).
  env_.settings.hasCompletedQuickTutorial.set(true);

  // The window is asked for only after it has been shown and the event loop has run. Without a
  // window the run ends at once with status 1 and writes no pictures.
  env_.windows.show(SettingsTab::scroll);
  env_.wait(0.8);
  QWidget* window = env_.windows.window();
  if (!window) {
    env_.print(QStringLiteral("❌ Error: Could not obtain settings window"));
    return 1;
  }
  // Nor the permission screen, which stands in front of every pane while the input devices
  // cannot be used.
  if (SettingsView* view = env_.windows.settingsView()) view->dismissOnboarding();
  window->raise();
  window->activateWindow();

  for (const TabCapture& row : kTabCaptures) {
    env_.print(QStringLiteral("  -> Capturing Tab: [%1] - %2...")
                   .arg(QString::fromLatin1(row.logName), QString::fromUtf8(row.caption)));
    env_.settings.selectedTab.set(row.tab);
    // This follows the tab change because it looks for the pane among the window's children, and
    // comes before the wait so that the selected exception is laid out when the picture is taken.
    if (row.tab == SettingsTab::exception) showSampleException(window);
    // The plugin hub is a page of the settings tab: the general capture shows the general page.
    if (row.tab == SettingsTab::settings)
      env_.settings.selectedSettingsSubsection.set(SettingsSubsection::general);
    env_.wait(0.6);
    if (row.wholePane)
      captureWholePane(window, outputFolder, QString::fromLatin1(row.file));
    else
      capture(window, outputFolder, QString::fromLatin1(row.file));
    // Only the settings row goes on to the extra pages; afterwards the subsection returns to the
    // general page.
    if (row.tab != SettingsTab::settings) continue;
    for (const SubsectionCapture& page : kSettingsPageCaptures) {
      env_.settings.selectedSettingsSubsection.set(page.subsection);
      env_.wait(0.6);
      captureWholePane(window, outputFolder, QString::fromLatin1(page.file));
    }
    env_.settings.selectedSettingsSubsection.set(SettingsSubsection::general);
  }
  env_.print(QStringLiteral("  -> Capturing Menu Bar Companion Popover..."));
  captureMenuBar(outputFolder);
  env_.print(QStringLiteral("  -> Capturing Drop Shelf Panel..."));
  captureDropShelf(outputFolder);
  env_.print(QStringLiteral("  -> Updating README and Website screenshots..."));
  copyKeyScreenshots(outputFolder);

  if (!missing_.isEmpty()) {
    env_.print(QStringLiteral("❌ [SnapshotExporter] %1 file(s) could not be written: %2")
                   .arg(missing_.size())
                   .arg(missing_.join(QStringLiteral(", "))));
    return 1;
  }
  env_.print(QStringLiteral("🎉 [SnapshotExporter] All screenshots captured and updated successfully!"));
  return 0;
}

void SnapshotExporter::showSampleException(QWidget* window) {
  // Sample entries are added only to an empty list, so existing exceptions are shown as they are.
  // Either way the list has at least one entry below, which front() relies on.
  if (env_.settings.exceptions().empty()) {
    auto sample = [](const char* bundleIdentifier, const char* name) {
      AppException exception;
      exception.id = QUuid::createUuid();
      exception.bundleIdentifier = QString::fromLatin1(bundleIdentifier);
      exception.appName = QString::fromLatin1(name);
      return exception;
    };
    AppException browser = sample("firefox-esr", "Firefox ESR");
    browser.smoothScrollEnabled = true;
    browser.scrollSpeed = 1.5;
    browser.scrollDuration = 24;
    browser.buttonMappings = std::map<QString, ButtonAction>{
        {QStringLiteral("3-click-0"), ButtonAction::systemAction(SystemAction::swipeBack)}};
    AppException files = sample("org.gnome.Nautilus", "Files");
    files.cursorSpeed = 1.2;
    AppException editor = sample("gimp", "GIMP");
    editor.disableAcceleration = true;
    editor.verticalInvert = false;
    env_.settings.exceptions.set({browser, files, editor});
  }
  if (auto* pane = window->findChild<ExceptionsView*>()) {
    // A selection already made in the pane is kept.
    if (!pane->selectedExceptionId()) pane->select(env_.settings.exceptions().front().id);
  }
}

// The capture window lives on the stack and owns the host, which owns the card with its view and
// edge, so everything is destroyed on return. With x = 12 and a width of 275 the card ends at 287,
// inside the window's 290.
void SnapshotExporter::captureMenuBar(const QString& folder) {
  QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  window.setObjectName(QStringLiteral("menuBarCaptureWindow"));
  window.setAttribute(Qt::WA_TranslucentBackground);
  window.setGeometry(200, 200, 290, 490);
  // The host is larger than the window; what falls outside is cut, as on screen.
  auto* host = new QWidget(&window);
  host->setGeometry(0, 0, 299, 500);
  host->setAttribute(Qt::WA_TranslucentBackground);
  auto* card = new MenuBarCard(host);
  QWidget* view = env_.makeMenuBarView ? env_.makeMenuBarView(card) : nullptr;
  if (view) {
    // The width is fixed before the card's size hint is read below, so that the height belongs to
    // this width. A hint of 520 would put the card's bottom at 532, and the window shows it down
    // to 490.
    view->setFixedWidth(275);
    card->layout()->addWidget(view);
  }
  // Padded 12 px and at its natural height: a view taller than the window is cut at the bottom.
  card->setGeometry(12, 12, 275, card->sizeHint().height());
  // Created after the view, the edge is stacked above it. It is not part of the layout, so it
  // takes its size by hand once the card has its final one.
  auto* edge = new CardEdge(card);
  edge->setGeometry(card->rect());
  window.show();
  env_.wait(0.6);
  capture(&window, folder, QString::fromLatin1(kMenuBarFile));
  window.hide();
}

void SnapshotExporter::captureDropShelf(const QString& folder) {
  // Whatever the shelf held is replaced by the samples, which stay in it after the panel is
  // hidden.
  env_.shelf.clearAll();
  env_.shelf.setItems(sampleShelfItems(env_.now ? env_.now() : QDateTime::currentDateTime()));
  env_.shelfPanel.show(std::nullopt);
  env_.wait(0.6);
  capture(&env_.shelfPanel, folder, QString::fromLatin1(kDropShelfFile));
  env_.shelfPanel.hide();
}

void SnapshotExporter::copyKeyScreenshots(const QString& folder) {
  for (const KeyScreenshot& row : kKeyScreenshots) {
    const QString source = filePath(folder, QString::fromLatin1(row.source));
    // A missing capture was reported already.
    if (!QFileInfo::exists(source)) continue;
    if (DeveloperModeSupport::replaceWithCopy(source, filePath(folder, QString::fromLatin1(row.readmeCopy))))
      continue;
    missing_ << QString::fromLatin1(row.readmeCopy);
    env_.print(QStringLiteral("  ❌ Could not write ") +
               filePath(folder, QString::fromLatin1(row.readmeCopy)));
  }
  // The web site's copies are optional: made only where its folder exists.
  const QString website = DeveloperModeSupport::websiteFolder(folder);
  if (!QFileInfo(website).isDir()) return;
  for (const KeyScreenshot& row : kKeyScreenshots) {
    const QString source = filePath(folder, QString::fromLatin1(row.source));
    if (QFileInfo::exists(source))
      DeveloperModeSupport::replaceWithCopy(source, filePath(website, QString::fromLatin1(row.websiteCopy)));
  }
}

}  // namespace corvane
