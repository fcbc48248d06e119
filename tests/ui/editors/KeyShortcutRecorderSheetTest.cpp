/*
 * Sends made-up key events to an ordinary widget while a recorder sheet is open, and checks that
 * the sheet takes them first. The widget counts what still gets through, so a count of zero shows
 * that a key was swallowed and a rising count that it passed. A recorded key becomes a key code, a
 * set of modifier flags and a display text, and saving hands the first two out through a signal.
 * Capture begins when the sheet is shown and must end with it, whichever way it goes away.
 */
#include "ui/editors/KeyShortcutRecorderSheet.h"

#include "ui/SmoothTheme.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace {

// A window of the application that counts the key presses that reach it.
class KeyCounter : public QWidget {
 public:
  int presses = 0;
  int overrides = 0;

 protected:
  // Counts first and then hands the event to QWidget, so counting does not change how the window
  // answers it.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) ++overrides;
    if (event->type() == QEvent::KeyPress) ++presses;
    return QWidget::event(event);
  }
};

// sendEvent delivers before it returns and lets filters on the application see the event first, so
// a test can check the result on the next line. The target needs neither focus nor to be visible.
void press(QObject* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &event);
}

class KeyShortcutRecorderSheetTest : public ::testing::Test {
 protected:
  // The tests look at visibility straight after a click or a close, without running the event
  // loop, so nothing may be left to an animation.
  KeyShortcutRecorderSheetTest() { SmoothTheme::setAnimationsEnabled(false); }
  KeyCounter other;
};

TEST_F(KeyShortcutRecorderSheetTest, RecordsEveryKeyWithTheModifiersHeldWhenItWentDown) {
  // The flags add up bit by bit: Shift 0x20000, Control 0x40000, Alt 0x80000 and Super 0x100000
  // give the 0x1E0000 of the row with all four. The keypad modifier adds no flag but changes the
  // code and the text. Key_Backtab and Key_Exclam are what Qt reports for shifted Tab and 1, and
  // they must come back to the plain key's code, 48 and 18.
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    uint16_t code;
    uint64_t flags;
    const char* shown;
  } cases[] = {
      {"command K", Qt::Key_K, Qt::MetaModifier, 40, 0x100000, "Super+K"},
      {"all four on A", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier, 0,
       0x1E0000, "Ctrl+Alt+Shift+Super+A"},
      {"F5 alone", Qt::Key_F5, Qt::NoModifier, 96, 0, "F5"},
      {"control F12", Qt::Key_F12, Qt::ControlModifier, 111, 0x40000, "Ctrl+F12"},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, 53, 0, "Escape"},
      {"Return", Qt::Key_Return, Qt::NoModifier, 36, 0, "Return"},
      {"Tab", Qt::Key_Tab, Qt::NoModifier, 48, 0, "Tab"},
      {"shift Tab", Qt::Key_Backtab, Qt::ShiftModifier, 48, 0x20000, "Shift+Tab"},
      {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, 18, 0x20000, "Shift+1"},
      {"keypad 5", Qt::Key_5, Qt::KeypadModifier, 87, 0, "Numpad 5"},
      {"arrow", Qt::Key_Left, Qt::AltModifier, 123, 0x80000, "Alt+Left"},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 51, 0, "Backspace"},
      {"Delete", Qt::Key_Delete, Qt::ControlModifier, 117, 0x40000, "Ctrl+Delete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyShortcutRecorderSheet sheet;
    std::optional<KeyShortcut> saved;
    QObject::connect(&sheet, &KeyShortcutRecorderSheet::shortcutSaved, [&](const KeyShortcut& s) { saved = s; });
    sheet.show();
    // The key reaches the recorder whichever window it was meant for, and nothing else.
    press(&other, c.key, c.modifiers);
    EXPECT_EQ(other.presses, 0);
    EXPECT_TRUE(sheet.isVisible());
    // Key A has code 0, so a recording is recognised by the optional holding a value and not by a
    // nonzero code.
    ASSERT_TRUE(sheet.recordedKeyCode());
    EXPECT_EQ(*sheet.recordedKeyCode(), c.code);
    EXPECT_EQ(sheet.recordedModifiers(), c.flags);
    EXPECT_EQ(sheet.displayText(), QString::fromUtf8(c.shown));
    ASSERT_TRUE(sheet.saveButton()->isEnabled());
    sheet.saveButton()->click();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->keyCode, c.code);
    EXPECT_EQ(saved->modifiers, c.flags);
    EXPECT_FALSE(sheet.isVisible());
  }
}

TEST_F(KeyShortcutRecorderSheetTest, ModifiersAloneRecordNothingAndPassOn) {
  KeyShortcutRecorderSheet sheet;
  sheet.show();
  for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_CapsLock, Qt::Key_AltGr,
                  Qt::Key_Super_L}) {
    press(&other, key, Qt::ShiftModifier);
  }
  EXPECT_EQ(other.presses, 7);
  EXPECT_FALSE(sheet.recordedKeyCode());
  EXPECT_FALSE(sheet.saveButton()->isEnabled());
  EXPECT_EQ(sheet.displayText(), QStringLiteral("Type keys now..."));
}

TEST_F(KeyShortcutRecorderSheetTest, LastKeyWinsAndLaterModifierChangesKeepTheRecording) {
  KeyShortcutRecorderSheet sheet;
  sheet.show();
  press(&other, Qt::Key_K, Qt::MetaModifier);
  // Letting go of command, then pressing shift on its own: the recording stays Super+K.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Meta, Qt::NoModifier);
  QApplication::sendEvent(&other, &release);
  press(&other, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(sheet.displayText(), QStringLiteral("Super+K"));
  // Caps Lock is no modifier of Qt's: a letter typed with it on records no extra flag.
  press(&other, Qt::Key_J, Qt::NoModifier);
  // A new key replaces both parts of the recording: K's 0x100000 is gone and not merged into J's
  // flags.
  EXPECT_EQ(*sheet.recordedKeyCode(), 38);
  EXPECT_EQ(sheet.recordedModifiers(), 0u);
  EXPECT_EQ(sheet.displayText(), QStringLiteral("J"));
}

TEST_F(KeyShortcutRecorderSheetTest, NoShortcutFiresWhileRecording) {
  QAction action(QStringLiteral("Quit"));
  action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  other.addAction(&action);
  int fired = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++fired; });
  KeyShortcutRecorderSheet sheet;
  sheet.show();
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier);
  // Starts as not accepted, so the accepted state found below can only have been set during
  // delivery.
  override.ignore();
  QApplication::sendEvent(&other, &override);
  // Accepted: the shortcut map leaves the key to the press, which the recorder takes.
  EXPECT_TRUE(override.isAccepted());
  EXPECT_EQ(other.overrides, 0);
  press(&other, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(sheet.displayText(), QStringLiteral("Ctrl+Q"));
}

TEST_F(KeyShortcutRecorderSheetTest, CaptureEndsOnEveryWayTheSheetCloses) {
  struct Path {
    const char* name;
    // Takes the owning pointer by reference so that the last path can destroy the sheet and leave
    // the pointer null for the checks after it.
    std::function<void(std::unique_ptr<KeyShortcutRecorderSheet>&)> close;
  } paths[] = {
      {"save", [](auto& s) { s->saveButton()->click(); }},
      {"save with nothing recorded", [](auto& s) { s->saveShortcut(); }},
      {"cancel", [](auto& s) { s->cancelButton()->click(); }},
      {"window closed", [](auto& s) { s->close(); }},
      {"hidden by the host", [](auto& s) { s->hide(); }},
      {"rejected", [](auto& s) { s->reject(); }},
      {"destroyed while shown", [](auto& s) { s.reset(); }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    other.presses = 0;
    auto sheet = std::make_unique<KeyShortcutRecorderSheet>();
    int saves = 0;
    QObject::connect(sheet.get(), &KeyShortcutRecorderSheet::shortcutSaved, [&] { ++saves; });
    sheet->show();
    EXPECT_TRUE(sheet->isMonitoring());
    // Only this path has a key to save; the second one asks for a save with no recording and must
    // close without the signal.
    if (QLatin1String(path.name) == QLatin1String("save")) press(&other, Qt::Key_S, Qt::MetaModifier);
    path.close(sheet);
    if (sheet) {
      EXPECT_FALSE(sheet->isMonitoring());
      EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_EQ(saves, QLatin1String(path.name) == QLatin1String("save") ? 1 : 0);
    // Works for the destroyed sheet as well, where there is no object left to ask: a capture left
    // behind would keep this key from the window.
    press(&other, Qt::Key_A);
    EXPECT_EQ(other.presses, 1);
    // Showing the sheet again captures again, once.
    if (sheet) {
      sheet->show();
      EXPECT_TRUE(sheet->isMonitoring());
      sheet->hide();
      press(&other, Qt::Key_A);
      // One more than before. A capture left over from either showing would hold the count at 1.
      EXPECT_EQ(other.presses, 2);
    }
  }
}

}  // namespace
}  // namespace corvane
