/*
 * Lays out the tray window's content and turns clicks in it into calls on the services it was
 * handed. Each feature switch is given its own setting in the store, while the master switch is
 * also watched here, to start and stop the engine. The Help and Open menus are built on request,
 * and their items hold closures over the view, so the view must outlive a menu it has built.
 * openSettings(), openWebPage(), runUpdateItem() and copyDiagnosticReport() close the tray window
 * before their own work.
 */
#include "ui/MenuBarView.h"

#include "diagnostics/DiagnosticReportService.h"
#include "engine/EngineStatus.h"
#include "model/AppNotifications.h"
#include "model/SettingsStore.h"
#include "platform/BrowserFailureMessage.h"
#include "platform/BuildSettings.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "ui/AppShortcuts.h"
#include "ui/MenuBarDivider.h"
#include "ui/MenuBarHeaderView.h"
#include "ui/MenuBarRowButton.h"
#include "ui/MenuBarSubmenuRow.h"
#include "ui/MenuBarToggle.h"
#include "ui/NativeMenuPresenter.h"
#include "ui/SettingsWindowController.h"
#include "ui/SmoothTheme.h"
#include "ui/UpdateStatus.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The setting is a pointer to member, so the tables name a switch without tying it to a store; the
// constructor applies it to whichever store its services hold.
struct ToggleRow {
  const char* label;
  const char* symbol;
  BoolSetting SettingsStore::*setting;
};

// The order of the entries is the order of the switches on screen and in toggles().
const ToggleRow kGroup1[] = {
    {"Smooth Scrolling", "scroll.fill", &SettingsStore::smoothScrollEnabled},
    {"Cursor Acceleration Override", "cursorarrow.motionlines", &SettingsStore::cursorControlEnabled},
    {"Touchpad Auto-Bypass", "laptopcomputer", &SettingsStore::bypassTrackpads},
};
const ToggleRow kGroup2[] = {
    {"Button Remapping", "button.programmable", &SettingsStore::buttonMappingEnabled},
    {"Function Keys (F1-F12)", "keyboard", &SettingsStore::functionKeysEnabled},
};
const ToggleRow kGroup3[] = {
    {"Window Snapping", "macwindow.on.rectangle", &SettingsStore::windowSnappingEnabled},
    {"Radial Action Dial", "circle.grid.cross.fill", &SettingsStore::radialMenuEnabled},
    {"Mouse Gestures & Trails", "scribble.variable", &SettingsStore::gesturesEnabled},
    {"Magnetic Drop Shelf", "tray.and.arrow.down.fill", &SettingsStore::dropShelfEnabled},
    {"Semantic Scrubbing", "dial.medium.fill", &SettingsStore::semanticScrubEnabled},
};

struct OpenItem {
  const char* title;
  const char* symbol;
  SettingsTab tab;
};

// The rows above the separator of the Open menu; buildOpenMenu() adds two more below it by itself.
const OpenItem kOpenItems[] = {
    {"Scroll Physics", "scroll", SettingsTab::scroll},
    {"Cursor & Pointer", "computermouse", SettingsTab::mouse},
    {"Mouse Buttons", "button.programmable", SettingsTab::buttons},
    {"Peripherals & Devices", "cable.connector.horizontal", SettingsTab::devices},
    {"Radial Dial & Smart", "wand.and.stars", SettingsTab::smart},
    {"Function Keys (F1-F12)", "keyboard", SettingsTab::keyboard},
    {"App Exceptions", "app.badge.checkmark", SettingsTab::exception},
};

}  // namespace

// The values are matched to the fields of Services by position, so both must keep the same order.
// Most fields are references, which means their objects must outlive the view. The report is
// generated only when its closure is called, not here.
MenuBarView::Services MenuBarView::sharedServices() {
  return Services{SettingsStore::shared(),
                  SettingsWindowController::sharedEngine(),
                  UpdateStatus::shared(),
                  SettingsWindowController::shared(),
                  AppNotifications::shared(),
                  Platform::current().workspace(),
                  [] { return DiagnosticReportService().generateReportText(); },
                  [] { QCoreApplication::quit(); },
                  BuildSettings::current().webSiteUrl};
}

// Drops one trailing slash before adding the page, so the path "/app/" becomes "/app/docs" and not
// "/app//docs"; an empty path and "/" both give "/docs". The rest of the address, such as its host
// and query, stays as it was.
QUrl MenuBarView::documentationUrl(const QUrl& website) {
  QUrl docs = website;
  QString path = docs.path();
  if (path.endsWith(QLatin1Char('/'))) path.chop(1);
  docs.setPath(path + QStringLiteral("/docs"));
  return docs;
}

MenuBarView::MenuBarView(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("menuBarView"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(0);

  header_ = new MenuBarHeaderView(
      services_.settings, services_.engine, services_.updates,
      [this](std::optional<SettingsTab> tab) { openSettings(tab); }, this);
  column->addWidget(header_);
  SettingsStore& settings = services_.settings;
  column->addWidget(new MenuBarToggle(QStringLiteral("Master Enable"), QStringLiteral("power"), settings,
                                      settings.isEnabled, this));
  // Every change of the master switch while the view exists, wherever it is made, reaches the
  // engine; the value found when the view is made does not.
  settings.observe(SettingKey::isEnabled, this, [this] {
    // The callback gets no value, so the switch is read from the store at the moment of the
    // change.
    if (services_.settings.isEnabled())
      services_.engine.start();
    else
      services_.engine.stop();
  });

  // The parameter is a reference to an array of deduced length, because the groups hold three, two
  // and five rows; passed as a plain pointer, the loop below could not tell where a group ends.
  auto addGroup = [&](const auto& rows, qreal dividerBefore) {
    column->addWidget(new MenuBarDivider(dividerBefore, this));
    auto* group = new QWidget(this);
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 3, 0, 3);
    stack->setSpacing(1);
    // The switches become children of the group widget, not of the view itself, which is why
    // toggles() has to search deeper than the direct children.
    for (const ToggleRow& row : rows)
      stack->addWidget(new MenuBarToggle(QString::fromUtf8(row.label), QString::fromUtf8(row.symbol),
                                         settings, settings.*(row.setting), group));
    column->addWidget(group);
  };
  addGroup(kGroup1, 0.4);
  addGroup(kGroup2, 0.3);
  addGroup(kGroup3, 0.3);
  column->addWidget(new MenuBarDivider(0.4, this));

  // The row gets a function that builds the menu, not a finished menu, so texts that depend on the
  // present state are chosen when it is called.
  column->addWidget(new MenuBarSubmenuRow(
      QStringLiteral("Help"), QStringLiteral("questionmark.circle"), [this] { return buildHelpMenu(); },
      this));
  column->addWidget(new MenuBarSubmenuRow(
      QStringLiteral("Open"), QStringLiteral("square.grid.2x2"), [this] { return buildOpenMenu(); }, this));
  const QColor secondary = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  column->addWidget(new MenuBarRowButton(
      QStringLiteral("Settings…"), QStringLiteral("gearshape.fill"), secondary, QStringLiteral("Ctrl+,"), false,
      [this] { openSettings(std::nullopt); }, this));
  column->addWidget(new MenuBarDivider(0.4, this));
  column->addWidget(new MenuBarRowButton(
      QStringLiteral("Quit Corvane"), QStringLiteral("power"), secondary, QStringLiteral("Ctrl+Q"), true,
      [this] {
        // An empty function would throw std::bad_function_call when called, so services without a
        // quit action make this row do nothing.
        if (services_.quit) services_.quit();
      },
      this));
  // The keys the two rows list, while the tray window is the active one.
  AppShortcuts::install(
      this, [this] { openSettings(std::nullopt); },
      [this] {
        if (services_.quit) services_.quit();
      });
}

// Searches the whole widget tree in child order, which here is the order of construction. Creating
// the groups before the master switch in the constructor would therefore change the result.
QList<MenuBarToggle*> MenuBarView::toggles() const {
  return findChildren<MenuBarToggle*>();
}

void MenuBarView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The palette is asked at every paint, so a change between light and dark shows with the next
  // repaint.
  p.fillRect(rect(), SmoothTheme::ultraThinMaterial(SmoothTheme::isDark(palette())));
}

void MenuBarView::closeMenuBarWindow() {
  // The host is the outermost window around the view, or the view itself when it has no parent.
  // The popovers are dismissed even if that window is already hidden.
  if (QWidget* host = window(); host && host->isVisible()) host->hide();
  services_.windows.dismissMenuBarPopovers();
}

// Without a tab, as from the Settings… row, the empty value is passed on to the settings window
// unchanged.
void MenuBarView::openSettings(std::optional<SettingsTab> tab) {
  closeMenuBarWindow();
  services_.windows.show(tab);
}

QMenu* MenuBarView::buildHelpMenu() {
  auto* menu = new QMenu(QStringLiteral("Help"));
  menu->setObjectName(QStringLiteral("helpMenu"));
  NativeMenuPresenter& presenter = NativeMenuPresenter::shared();
  presenter.createItem(menu, QStringLiteral("Quick Start Tutorial…"), QStringLiteral("sparkles"), {}, [this] {
    closeMenuBarWindow();
    // The request is stored before the window is shown, so it is already in place while show()
    // runs; the signal follows only once show() has returned.
    services_.windows.shouldPresentTutorialSheet = true;
    services_.windows.show();
    emit services_.notifications.showQuickTutorial();
  });
  presenter.createItem(menu, QStringLiteral("User Guide & Documentation"), QStringLiteral("book"), {},
                       [this] { openWebPage(documentationUrl(services_.website)); });
  menu->addSeparator();
  presenter.createItem(menu, QStringLiteral("Send Feedback & Hardware Report"), QStringLiteral("paperplane"),
                       {}, [this] {
                         closeMenuBarWindow();
                         services_.windows.showFeedback(QStringLiteral("general"));
                       });
  // The title is fixed when the menu is built, but runUpdateItem() reads the phase again at the
  // click. If the phase moves on while the menu is open, the click follows the new phase, not the
  // title.
  const bool offered = UpdateStatus::offersUpdate(services_.updates.state().phase);
  presenter.createItem(
      menu, offered ? QStringLiteral("Install Update Available") : QStringLiteral("Check for Updates"),
      QStringLiteral("arrow.triangle.2.circlepath"), {}, [this] { runUpdateItem(); });
  menu->addSeparator();
  presenter.createItem(menu, QStringLiteral("Copy Diagnostic Report"), QStringLiteral("doc.on.doc"), {},
                       [this] { copyDiagnosticReport(); });
  presenter.createItem(menu, QStringLiteral("Reset Event Engine"), QStringLiteral("arrow.counterclockwise"),
                       {}, [this] {
                         // The breaker is reset before the engine is started again. This is the
                         // one Help item that leaves the tray window open.
                         services_.engine.resetCircuitBreaker();
                         services_.engine.start();
                       });
  menu->addSeparator();
  presenter.createItem(menu, QStringLiteral("Corvane Website"), QStringLiteral("safari"), {},
                       [this] { openWebPage(services_.website); });
  return menu;
}

QMenu* MenuBarView::buildOpenMenu() {
  auto* menu = new QMenu(QStringLiteral("Open"));
  menu->setObjectName(QStringLiteral("openMenu"));
  NativeMenuPresenter& presenter = NativeMenuPresenter::shared();
  // The helper itself may capture by reference because it runs only inside this method. The
  // closure it hands to the item runs later, so that one must copy the tab: a reference would
  // dangle by then.
  auto add = [&](const char* title, const char* symbol, SettingsTab tab) {
    presenter.createItem(menu, QString::fromUtf8(title), QString::fromUtf8(symbol), {},
                         [this, tab] { openSettings(tab); });
  };
  for (const OpenItem& item : kOpenItems) add(item.title, item.symbol, item.tab);
  menu->addSeparator();
  add("Community Plugins", "puzzlepiece.extension", SettingsTab::community);
  add("General Settings", "gearshape", SettingsTab::settings);
  return menu;
}

// Chooses the step by the present phase: a staged update is applied, an offered one leads to its
// settings page, and any other phase starts a check.
void MenuBarView::runUpdateItem() {
  closeMenuBarWindow();
  // A staged or offered update is taken further, never checked for again: a new check would
  // forget the staged files.
  switch (services_.updates.state().phase) {
    case UpdateStatus::Phase::readyToInstall:
      services_.updates.applyUpdateAndRelaunch();
      return;
    case UpdateStatus::Phase::updateAvailable:
      // The subsection is chosen before the window is shown, so the settings tab can come up on
      // the updates at once.
      services_.settings.selectedSettingsSubsection.set(SettingsSubsection::updates);
      services_.windows.show(SettingsTab::settings);
      return;
    default:
      services_.updates.checkForUpdates(false);
  }
}

void MenuBarView::copyDiagnosticReport() {
  closeMenuBarWindow();
  // Without a report function the text is empty, so the clipboard ends up without its earlier
  // content either way.
  const QString report = services_.diagnosticReport ? services_.diagnosticReport() : QString();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(report);
}

void MenuBarView::openWebPage(const QUrl& url) {
  closeMenuBarWindow();
  // A missing or malformed address ends here without a signal, after the window has closed;
  // webPageNotOpened is kept for addresses the workspace failed to open.
  if (!url.isValid() || url.isEmpty()) return;
  if (!services_.workspace.openUrl(url)) emit webPageNotOpened(BrowserFailureMessage::text(url));
}

}  // namespace corvane
