/*
 * Drives the action picker as its user and its host would, and checks the value it holds, shows
 * and announces. The expected menu and values are written out as tables, so a change to the
 * picker's sections, order, titles or key codes has to be matched here. A triggered entry or a
 * saved recording must emit actionChangedByUser once, while a value set by the host must emit
 * nothing. The menu is empty until showMenu, and a closed recorder sheet is removed by a deferred
 * delete, so tests open the menu first and flush that delete by hand.
 */
#include "ui/editors/ActionPicker.h"

#include "platform/InputEvent.h"
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"
#include "ui/editors/KeyShortcutRecorderSheet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr uint64_t kCmd = EventFlags::command;
constexpr uint64_t kPickerCtrl = EventFlags::control;

struct ExpectedSection {
  const char* title;
  // An entry of "-" stands for an untitled divider within the section and does not count as an
  // offered action.
  std::vector<const char*> entries;  // ids: raw names, preset titles or the general entries
};

// The menu as the user meets it, top to bottom.
const std::vector<ExpectedSection>& expectedMenu() {
  static const std::vector<ExpectedSection> menu = {
      {"General", {"doNothing", "passThrough"}},
      {"Smart Superpowers",
       {"showRadialMenu", "toggleDropShelf", "cycleNextTab", "cyclePreviousTab", "scrubVideoForward",
        "scrubVideoBackward"}},
      {"Window Snapping & Radial Dial",
       {"showWindowRadialDial", "snapLeft", "snapRight", "snapTop", "snapBottom", "snapTopLeft", "snapTopRight",
        "snapBottomLeft", "snapBottomRight", "snapMaximize", "snapAlmostMaximize", "snapCenter", "snapRestore",
        "snapNextDisplay", "snapPrevDisplay"}},
      {"Window Management & Workspaces",
       {"missionControl", "appExpose", "threeFingerSwipeUp", "threeFingerSwipeDown", "threeFingerSwipeLeft",
        "threeFingerSwipeRight", "switchAppWindows", "switchAppWindowsReverse", "appSwitcher", "focusNextWindow",
        "showDesktop", "launchpad"}},
      {"Navigation & Workspaces", {"spaceLeft", "spaceRight", "swipeBack", "swipeForward"}},
      {"Media & Volume",
       {"volumeUp", "volumeDown", "mute", "playPause", "nextTrack", "previousTrack", "brightnessUp",
        "brightnessDown"}},
      {"Zoom", {"smartZoom", "zoomIn", "zoomOut"}},
      {"Clipboard", {"copy", "paste", "cut", "undo", "redo"}},
      {"Keyboard Shortcuts",
       {"recordCustomShortcut", "-", "Ctrl+C (Copy)", "Ctrl+V (Paste)", "Ctrl+X (Cut)", "Ctrl+Z (Undo)",
        "Ctrl+Shift+Z (Redo)", "Ctrl+W (Close)", "Ctrl+T (New Tab)", "Ctrl+R (Reload)", "Ctrl+N (New)",
        "Ctrl+Q (Quit)", "Alt+Tab (App Switch)", "Super+Space"}},
  };
  return menu;
}

// The title is both the entry's id in the menu and the key by which expectedValue finds the row,
// so each title must be unique: the first match wins.
struct PresetValue {
  const char* title;
  uint16_t keyCode;
  uint64_t modifiers;
  const char* keyName;
};
// Undo and redo share key code 6 and the name Z and differ only in their modifiers.
constexpr PresetValue kPresets[] = {
    // Applications on Linux copy with Ctrl+C: the presets post Ctrl, never Super.
    {"Ctrl+C (Copy)", 8, kPickerCtrl, "C"},     {"Ctrl+V (Paste)", 9, kPickerCtrl, "V"},
    {"Ctrl+X (Cut)", 7, kPickerCtrl, "X"},      {"Ctrl+Z (Undo)", 6, kPickerCtrl, "Z"},
    {"Ctrl+Shift+Z (Redo)", 6, 0x60000, "Z"}, {"Ctrl+W (Close)", 13, kPickerCtrl, "W"},
    {"Ctrl+T (New Tab)", 17, kPickerCtrl, "T"}, {"Ctrl+R (Reload)", 15, kPickerCtrl, "R"},
    {"Ctrl+N (New)", 45, kPickerCtrl, "N"},     {"Ctrl+Q (Quit)", 12, kPickerCtrl, "Q"},
    {"Alt+Tab (App Switch)", 48, 0x80000, "Tab"}, {"Super+Space", 49, kCmd, "Space"},
};

// The value each entry id must assign.
std::optional<ButtonAction> expectedValue(const QString& id) {
  // Preset titles are tried last. A title such as "Ctrl+C (Copy)" is no system action name, so
  // fromString yields nothing and the table decides.
  if (id == QLatin1String("doNothing")) return ButtonAction::doNothing();
  if (id == QLatin1String("passThrough")) return ButtonAction::passThrough();
  if (auto action = fromString<SystemAction>(id)) return ButtonAction::systemAction(*action);
  for (const PresetValue& p : kPresets)
    if (id == QString::fromUtf8(p.title))
      return ButtonAction::keyboardShortcut(KeyShortcut{p.keyCode, p.modifiers, QString::fromLatin1(p.keyName)});
  // An unknown id gives no value, which the caller turns into a failure instead of passing over
  // the entry.
  return std::nullopt;
}

class ActionPickerTest : public ::testing::Test {
 protected:
  ActionPickerTest() { SmoothTheme::setAnimationsEnabled(false); }

  QList<QAction*> openMenu(ActionPicker& picker) {
    // showMenu must return while the menu is open, since the actions are read straight afterwards.
    // The first test triggers them after the menu is hidden, so hiding must not delete them.
    picker.showMenu();
    QList<QAction*> actions = picker.menu()->actions();
    picker.menu()->hide();
    return actions;
  }
};

TEST_F(ActionPickerTest, EveryMenuEntryAssignsExactlyItsValue) {
  ActionPicker picker(ButtonAction::systemAction(SystemAction::middleClick));
  const QList<QAction*> actions = openMenu(picker);

  // The structure: one titled section header per section, the entries in order, a divider after
  // the recorder entry. No entry carries a check mark.
  int at = 0;
  int offered = 0;
  for (const ExpectedSection& section : expectedMenu()) {
    ASSERT_LT(at, actions.size());
    EXPECT_TRUE(actions[at]->isSeparator()) << section.title;
    EXPECT_EQ(actions[at]->text(), QString::fromUtf8(section.title));
    ++at;
    for (const char* id : section.entries) {
      ASSERT_LT(at, actions.size());
      if (QLatin1String(id) == QLatin1String("-")) {
        EXPECT_TRUE(actions[at]->isSeparator() && actions[at]->text().isEmpty());
      } else {
        EXPECT_EQ(actions[at]->data().toString(), QString::fromUtf8(id));
        EXPECT_FALSE(actions[at]->isCheckable());
        ++offered;
      }
      ++at;
    }
  }
  // The walk must end exactly at the last action, so surplus entries at the bottom are caught too.
  EXPECT_EQ(at, actions.size());
  // Two general entries, 53 system actions (6 + 15 + 12 + 4 + 8 + 3 + 5), the recorder entry and
  // 12 presets make 68. Nine headers and one divider bring the menu to 78 actions.
  EXPECT_EQ(offered, 2 + 53 + 1 + 12);

  // Each entry assigns its value, once, through the signal; the face follows.
  for (QAction* action : actions) {
    const QString id = action->data().toString();
    if (action->isSeparator() || id == QLatin1String("recordCustomShortcut")) continue;
    SCOPED_TRACE(id.toStdString());
    const std::optional<ButtonAction> expected = expectedValue(id);
    ASSERT_TRUE(expected);
    // Resets to a value the menu does not offer, so every trigger is a real change. This comes
    // before the connection is made, so it cannot add to the recorded values.
    picker.setAction(ButtonAction::systemAction(SystemAction::middleClick));
    QList<ButtonAction> assigned;
    // The slot captures a list that lives for one iteration, so the connection is cut before the
    // next entry.
    auto connection = QObject::connect(&picker, &ActionPicker::actionChangedByUser,
                                       [&](const ButtonAction& a) { assigned << a; });
    action->trigger();
    QObject::disconnect(connection);
    ASSERT_EQ(assigned.size(), 1);
    EXPECT_EQ(assigned[0], *expected);
    EXPECT_EQ(picker.action(), *expected);
    EXPECT_EQ(picker.text(), expected->displayName());
    // System entries show the action's name and symbol.
    if (auto system = expected->asSystemAction()) {
      // Qt menus read a single ampersand as a mnemonic mark, so a literal one is stored doubled
      // and has to be undone before comparing.
      EXPECT_EQ(action->text().replace(QStringLiteral("&&"), QStringLiteral("&")), displayName(*system));
      EXPECT_FALSE(action->icon().isNull());
    }
    // A ready-made shortcut's entry names exactly the keys it posts.
    if (expected->shortcut()) {
      // Only the start is compared, because a title may go on with a hint, like the "(Copy)" in
      // "Ctrl+C (Copy)".
      EXPECT_TRUE(action->text().startsWith(expected->displayName())) << action->text().toStdString();
    }
  }
  // The six click and scroll actions are never offered.
  for (SystemAction hidden : {SystemAction::doubleClick, SystemAction::middleClick, SystemAction::scrollUp,
                              SystemAction::scrollDown, SystemAction::horizontalScrollLeft,
                              SystemAction::horizontalScrollRight}) {
    for (QAction* action : actions) EXPECT_NE(action->data().toString(), toString(hidden));
  }
}

TEST_F(ActionPickerTest, FaceNamesTheBoundValue) {
  struct Case {
    ButtonAction action;
    // Null stands for the image of doubleClick, looked up in the loop below, so it suits that one
    // row only.
    const char* symbol;
    QString text;
  } cases[] = {
      {ButtonAction::keyboardShortcut(KeyShortcut{6, 0x120000, QStringLiteral("Z")}), "keyboard",
       QStringLiteral("Shift+Super+Z")},
      {ButtonAction::keyboardShortcut(KeyShortcut{49, kCmd, QStringLiteral("Space")}), "keyboard",
       QStringLiteral("Super+Space")},
      {ButtonAction::systemAction(SystemAction::doubleClick), nullptr, displayName(SystemAction::doubleClick)},
      {ButtonAction::doNothing(), "slash.circle", QStringLiteral("Do Nothing")},
      {ButtonAction::passThrough(), "arrow.right", QStringLiteral("Pass Through")},
  };
  ActionPicker picker(ButtonAction::doNothing());
  int emitted = 0;
  QObject::connect(&picker, &ActionPicker::actionChangedByUser, [&] { ++emitted; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    picker.setAction(c.action);  // the host changing its value
    EXPECT_EQ(picker.text(), c.text);
    EXPECT_EQ(picker.symbol(), c.symbol ? QString::fromLatin1(c.symbol) : systemImage(SystemAction::doubleClick));
  }
  // A signal here would echo the host's own writes back to it.
  EXPECT_EQ(emitted, 0);
}

TEST_F(ActionPickerTest, CompactChangesOnlyTheNameSizeAndLongNamesAreCut) {
  ActionPicker regular(ButtonAction::systemAction(SystemAction::snapAlmostMaximize), false);
  ActionPicker compact(ButtonAction::systemAction(SystemAction::snapAlmostMaximize), true);
  EXPECT_EQ(regular.textFont().pixelSize(), 12);  // 11.5 pt
  EXPECT_EQ(compact.textFont().pixelSize(), 11);  // 10.5 pt
  EXPECT_EQ(regular.textFont().weight(), compact.textFont().weight());
  EXPECT_EQ(regular.symbol(), compact.symbol());
  // This name does not fit into 110 pixels, so it must be cut with an ellipsis and stay on one
  // line; at the size hint it fits whole.
  regular.resize(110, regular.sizeHint().height());
  EXPECT_TRUE(regular.shownText().endsWith(u'…'));
  EXPECT_FALSE(regular.shownText().contains(u'\n'));
  regular.resize(regular.sizeHint());
  EXPECT_EQ(regular.shownText(), regular.text());
}

TEST_F(ActionPickerTest, MenuIsBuiltOnlyWhenOpenedAndOncePerOpening) {
  ActionPicker picker(ButtonAction::doNothing());
  EXPECT_TRUE(picker.menu()->actions().isEmpty());
  const int first = static_cast<int>(openMenu(picker).size());
  EXPECT_GT(first, 70);
  // If an opening added to the old entries instead of replacing them, the second count would be
  // 156, not 78.
  EXPECT_EQ(openMenu(picker).size(), first);
}

TEST_F(ActionPickerTest, RecorderSavesReplacingTheValueAndCancelChangesNothing) {
  ActionPicker picker(ButtonAction::systemAction(SystemAction::copy));
  QList<ButtonAction> assigned;
  QObject::connect(&picker, &ActionPicker::actionChangedByUser, [&](const ButtonAction& a) { assigned << a; });
  // actions() returns its list by value, so the loop walks its own copy while the triggered entry
  // opens the sheet.
  auto recordEntry = [&] {
    picker.showMenu();
    for (QAction* action : picker.menu()->actions())
      if (action->data().toString() == QLatin1String("recordCustomShortcut")) action->trigger();
    picker.menu()->hide();
  };

  recordEntry();
  // The sheet must exist and be visible once trigger has returned, so it cannot be run as a
  // blocking dialog.
  ASSERT_NE(picker.recorder(), nullptr);
  EXPECT_TRUE(picker.recorder()->isVisible());
  // Meta and Shift held with K must be stored as key code 40 with mask 0x120000 and read as
  // Shift+Super+K.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
  QApplication::sendEvent(picker.recorder(), &press);
  picker.recorder()->saveButton()->click();
  ASSERT_EQ(assigned.size(), 1);
  EXPECT_EQ(assigned[0], ButtonAction::keyboardShortcut(KeyShortcut{40, 0x120000, QStringLiteral("K")}));
  EXPECT_EQ(picker.text(), QStringLiteral("Shift+Super+K"));
  // Deferred deletes wait for an event loop and none is running here, so they are delivered by
  // hand; without this, recorder() could still return the closed sheet.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(picker.recorder(), nullptr);

  // A second presentation starts empty; cancelling assigns nothing.
  recordEntry();
  ASSERT_NE(picker.recorder(), nullptr);
  EXPECT_FALSE(picker.recorder()->recordedKeyCode());
  EXPECT_FALSE(picker.recorder()->saveButton()->isEnabled());
  // Gives the sheet a key first, so cancel is tried after input and not just on an untouched
  // sheet.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(picker.recorder(), &other);
  picker.recorder()->cancelButton()->click();
  EXPECT_EQ(assigned.size(), 1);
  EXPECT_EQ(picker.text(), QStringLiteral("Shift+Super+K"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace corvane
