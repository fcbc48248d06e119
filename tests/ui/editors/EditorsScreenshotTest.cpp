/*
 * Puts the editors, filled with sample content, into states worth a picture and saves each one,
 * with clipping checks on some of them. Embedded editors go through a helper that wraps them in a
 * window which then owns them, while the sheets are windows themselves and live on the stack.
 * Every widget is shown and its pending events are processed before it is captured, because sizes
 * and positions are not settled earlier. One test draws nothing and only looks up symbol names.
 */
#include "ui/ScreenshotSupport.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/editors/ActionPicker.h"
#include "ui/editors/AppIconRow.h"
#include "ui/editors/KeyShortcutRecorderSheet.h"
#include "ui/editors/MouseHardwareDiagram.h"
#include "ui/editors/SymbolBrowserSheet.h"

#include "model/SymbolLibrary.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Renders each editor the way a pane shows it, on the dark window the settings use, into PNGs
// next to the test program (editor-*.png), checking that every symbol the editors draw resolves
// and that no text is cut.
class EditorsScreenshotTest : public ::testing::Test {
 protected:
  EditorsScreenshotTest() { SmoothTheme::setAnimationsEnabled(false); }

  // A window holding the editor, shown and laid out; dark unless asked for the light look.
  static std::unique_ptr<QWidget> host(QWidget* editor, QSize size, bool dark = true) {
    // The layout makes the editor a child of this window, so whoever holds the returned pointer
    // owns both. Callers pass a bare new editor, must not delete it, and can use it only while the
    // window lives.
    auto window = std::make_unique<QWidget>();
    if (dark) window->setPalette(test::darkPalette());
    window->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(editor);
    // The stretch takes the spare height, so the editor stays at the top instead of being pulled
    // tall.
    column->addStretch(1);
    window->resize(size);
    window->show();
    QApplication::processEvents();
    return window;
  }
};

TEST_F(EditorsScreenshotTest, EverySymbolTheEditorsDrawResolves) {
  // These names are listed by hand, so a symbol newly drawn by an editor has to be added here to
  // be checked.
  QStringList names = {"chevron.up.chevron.down", "command", "slash.circle", "arrow.right", "globe", "app.fill",
                       "chevron.left", "chevron.right", "hand.tap.fill", "character.book.closed.fill",
                       "magnifyingglass", "xmark.circle.fill"};
  // Asks the picker itself for each action's symbol, so a change to that mapping is followed
  // without a second list.
  for (SystemAction a : allCases<SystemAction>()) names << ActionPicker::symbolFor(ButtonAction::systemAction(a));
  names << SymbolLibrary::allSymbols();
  for (const QString& name : names) EXPECT_TRUE(SymbolIcons::resolves(name)) << name.toStdString();
}

// The pickers a pane shows: long, plain, shortcut and compact faces.
QWidget* pickerColumn() {
  // Returned without a parent, for host to take over. Each call builds new widgets, so two windows
  // can show the column at once.
  auto* column = new QWidget;
  auto* rows = new QVBoxLayout(column);
  rows->setSpacing(8);
  for (const ButtonAction& action :
       {ButtonAction::systemAction(SystemAction::snapAlmostMaximize), ButtonAction::doNothing(),
        ButtonAction::keyboardShortcut(KeyShortcut{6, 0x120000, QStringLiteral("Z")}), ButtonAction::passThrough()})
    rows->addWidget(new ActionPicker(action, false, column));
  auto* compact = new ActionPicker(ButtonAction::systemAction(SystemAction::volumeUp), true, column);
  compact->setFixedWidth(120);
  rows->addWidget(compact);
  return column;
}

TEST_F(EditorsScreenshotTest, ActionPickerAndItsMenu) {
  QWidget* column = pickerColumn();
  auto window = host(column, QSize(300, 230));
  test::expectNothingClipped(window.get());
  test::saveScreenshot(window.get(), QStringLiteral("editor-action-picker.png"));
  // Needs a second column, because the first already belongs to the dark window and a widget has
  // one parent at most.
  auto light = host(pickerColumn(), QSize(300, 230), false);
  test::saveScreenshot(light.get(), QStringLiteral("editor-action-picker-light.png"));

  auto* picker = column->findChild<ActionPicker*>();
  // A menu is a window of its own, and Qt does not pass a parent's palette on to windows by
  // default, so the menu gets the dark palette directly.
  picker->menu()->setPalette(test::darkPalette());
  picker->showMenu();
  QApplication::processEvents();
  test::saveScreenshot(picker->menu(), QStringLiteral("editor-action-picker-menu.png"));
  picker->menu()->hide();
}

TEST_F(EditorsScreenshotTest, RecorderSheet) {
  KeyShortcutRecorderSheet sheet;
  sheet.setPalette(test::darkPalette());
  sheet.show();
  QApplication::processEvents();
  test::expectNothingClipped(&sheet);
  test::saveScreenshot(&sheet, QStringLiteral("editor-recorder-empty.png"));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
  QApplication::sendEvent(&sheet, &press);
  QApplication::processEvents();
  test::saveScreenshot(&sheet, QStringLiteral("editor-recorder-recorded.png"));
  sheet.reject();
}

TEST_F(EditorsScreenshotTest, AppIconRow) {
  QList<RunningAppsMonitor::AppInfo> apps;
  const QColor colours[] = {QColor(230, 80, 60), QColor(60, 160, 90), QColor(70, 110, 220), QColor(200, 150, 40)};
  for (int i = 0; i < 9; ++i) {
    QIcon icon;
    // Apps 2, 5 and 8 are left without an icon, so the picture also shows how the row draws a
    // missing one.
    if (i % 3 != 2) {
      QPixmap pixmap(56, 56);
      // A new pixmap has undefined content, so it is cleared first; the 4 pixel border around the
      // 48 pixel shape stays transparent.
      pixmap.fill(Qt::transparent);
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(colours[i % 4]);
      p.setPen(Qt::NoPen);
      p.drawRoundedRect(QRectF(4, 4, 48, 48), 12, 12);
      icon = QIcon(pixmap);
    }
    const QString id = QStringLiteral("org.example.app%1").arg(i);
    apps << RunningAppsMonitor::AppInfo{id, QStringLiteral("App %1").arg(i), id, icon, std::nullopt};
  }
  auto* row = new AppIconRow(apps, QStringLiteral("org.example.app1"), true);
  auto window = host(row, QSize(360, 80));
  // The row starts at index 2, as app1 follows the global entry and app0. One step of four puts it
  // at 6, between the ends 0 and 9, so paging is possible both ways.
  row->scrollRight();
  QApplication::processEvents();
  test::saveScreenshot(window.get(), QStringLiteral("editor-app-icon-row.png"));
}

TEST_F(EditorsScreenshotTest, MouseHardwareDiagram) {
  ButtonMapping back;
  back.event.buttonNumber = 3;
  auto* diagram = new MouseHardwareDiagram(2, {back});
  auto window = host(diagram, QSize(560, 220));
  diagram->setHoveredButton(4);
  test::expectNothingClipped(window.get());
  test::saveScreenshot(window.get(), QStringLiteral("editor-mouse-diagram.png"));
  // Passes no value as the first argument and sets no hover, so the light picture differs from the
  // dark one in content as well as colour.
  auto* plain = new MouseHardwareDiagram(std::nullopt, {back});
  auto light = host(plain, QSize(560, 220), false);
  test::saveScreenshot(light.get(), QStringLiteral("editor-mouse-diagram-light.png"));
}

TEST_F(EditorsScreenshotTest, SymbolBrowser) {
  SymbolBrowserSheet sheet(QStringLiteral("scissors"));
  sheet.setPalette(test::darkPalette());
  sheet.show();
  QApplication::processEvents();
  test::expectNothingClipped(&sheet);
  test::saveScreenshot(&sheet, QStringLiteral("editor-symbol-browser.png"));
  sheet.selectCategory(SymbolCategory::clipboard);
  QApplication::processEvents();
  test::saveScreenshot(&sheet, QStringLiteral("editor-symbol-browser-clipboard.png"));
  // The clipboard category is still the last one selected when the search text is set, so the
  // picture shows the search coming after a category choice.
  sheet.setSearchText(QStringLiteral("arrow"));
  QApplication::processEvents();
  test::saveScreenshot(&sheet, QStringLiteral("editor-symbol-browser-search.png"));
  sheet.reject();
}

}  // namespace
}  // namespace corvane
