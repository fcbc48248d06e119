/*
 * Offers the actions a trigger can have and reports the one picked. The static tables of sections
 * and presets feed buildMenu(), which makes a menu entry for each action in them; an entry or a
 * saved recording goes through choose(), which updates the face by setAction() and then emits the
 * signal. A host calling setAction() itself changes the face without a signal. The recorder sheet
 * is made on demand and deleted on closing.
 */
#include "ui/editors/ActionPicker.h"

#include "ui/ActionText.h"

#include "platform/InputEvent.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/editors/KeyShortcutRecorderSheet.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace corvane {
namespace {

using A = SystemAction;

// These arrays have static storage because kSections keeps only spans into them. The order here is
// the order in the menu.
constexpr std::array kSmart = {A::showRadialMenu,    A::toggleDropShelf,   A::cycleNextTab,
                               A::cyclePreviousTab,  A::scrubVideoForward, A::scrubVideoBackward};
constexpr std::array kSnapping = {A::showWindowRadialDial, A::snapLeft,        A::snapRight,
                                  A::snapTop,              A::snapBottom,      A::snapTopLeft,
                                  A::snapTopRight,         A::snapBottomLeft,  A::snapBottomRight,
                                  A::snapMaximize,         A::snapAlmostMaximize, A::snapCenter,
                                  A::snapRestore,          A::snapNextDisplay, A::snapPrevDisplay};
constexpr std::array kWindows = {A::missionControl,       A::appExpose,
                                 A::threeFingerSwipeUp,   A::threeFingerSwipeDown,
                                 A::threeFingerSwipeLeft, A::threeFingerSwipeRight,
                                 A::switchAppWindows,     A::switchAppWindowsReverse,
                                 A::appSwitcher,          A::focusNextWindow,
                                 A::showDesktop,          A::launchpad};
constexpr std::array kNavigation = {A::spaceLeft, A::spaceRight, A::swipeBack, A::swipeForward};
constexpr std::array kMedia = {A::volumeUp,  A::volumeDown,    A::mute,         A::playPause,
                               A::nextTrack, A::previousTrack, A::brightnessUp, A::brightnessDown};
constexpr std::array kZoom = {A::smartZoom, A::zoomIn, A::zoomOut};
constexpr std::array kClipboard = {A::copy, A::paste, A::cut, A::undo, A::redo};

// The array size is written out, so a new section needs the 7 raised as well.
const std::array<ActionPicker::Section, 7> kSections = {{
    {"Smart Superpowers", kSmart},
    {"Window Snapping & Radial Dial", kSnapping},
    {"Window Management & Workspaces", kWindows},
    {"Navigation & Workspaces", kNavigation},
    {"Media & Volume", kMedia},
    {"Zoom", kZoom},
    {"Clipboard", kClipboard},
}};

// Menus read "&" as a mnemonic marker.
QString menuText(const char* text) {
  // "Zoom & Pan" becomes "Zoom && Pan", which the menu draws with one "&" instead of underlining a
  // letter.
  return QString::fromUtf8(text).replace(u'&', QStringLiteral("&&"));
}
QString menuText(QString text) {
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

std::span<const ActionPicker::Section> ActionPicker::sections() {
  return kSections;
}

const QList<ActionPicker::Preset>& ActionPicker::presets() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const QList<Preset> list = [] {
    // What applications on Linux answer to: the editing and window keys take Ctrl, the
    // application switcher Alt+Tab.
    constexpr uint64_t ctrl = EventFlags::control;
    // title is only what the menu reads; code, mods and key make up the shortcut that is chosen.
    // Nothing ties them together, so an edit has to change them in step: the two Z entries share
    // code 6 and differ only by the shift flag.
    auto preset = [](const char* title, uint16_t code, uint64_t mods, const char* key) {
      return Preset{title, KeyShortcut{code, mods, QString::fromLatin1(key)}};
    };
    return QList<Preset>{
        preset("Ctrl+C (Copy)", 8, ctrl, "C"),
        preset("Ctrl+V (Paste)", 9, ctrl, "V"),
        preset("Ctrl+X (Cut)", 7, ctrl, "X"),
        preset("Ctrl+Z (Undo)", 6, ctrl, "Z"),
        preset("Ctrl+Shift+Z (Redo)", 6, ctrl | EventFlags::shift, "Z"),
        preset("Ctrl+W (Close)", 13, ctrl, "W"),
        preset("Ctrl+T (New Tab)", 17, ctrl, "T"),
        preset("Ctrl+R (Reload)", 15, ctrl, "R"),
        preset("Ctrl+N (New)", 45, ctrl, "N"),
        preset("Ctrl+Q (Quit)", 12, ctrl, "Q"),
        preset("Alt+Tab (App Switch)", 48, EventFlags::option, "Tab"),
        // There is no Spotlight on this desktop: the entry names only the keys it posts.
        preset("Super+Space", 49, EventFlags::command, "Space"),
    };
  }();
  return list;
}

QString ActionPicker::symbolFor(const ButtonAction& action) {
  switch (action.kind()) {
    case ButtonAction::Kind::keyboardShortcut:
      return QStringLiteral("keyboard");
    case ButtonAction::Kind::systemAction:
      // asSystemAction() may be dereferenced here because the kind has just been checked.
      return systemImage(*action.asSystemAction());
    case ButtonAction::Kind::doNothing:
      return QStringLiteral("slash.circle");
    case ButtonAction::Kind::passThrough:
      return QStringLiteral("arrow.right");
  }
  return {};
}

ActionPicker::ActionPicker(const ButtonAction& action, bool compact, QWidget* parent)
    : PopupMenuButton(parent), action_(action), compact_(compact) {
  setPadding(8, 5);
  setSpacing(5);
  setSymbolStyle(10, SmoothTheme::accent(), 14);
  setTextFont(SmoothTheme::font(compact ? 10.5 : 11.5, QFont::Medium));
  setMenuBuilder([this](QMenu& menu) { buildMenu(menu); });
  // Some eighty entries are taller than most screens: the menu scrolls rather than spreading
  // into columns across the screen.
  setMenuStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
  // action_ is already set above; this call is for the face: symbol, text and accessible name.
  setAction(action);
}

void ActionPicker::setAction(const ButtonAction& action) {
  action_ = action;
  setSymbol(symbolFor(action_));
  setText(ActionText::literal(action_.displayName()));
  setAccessibleName(label());
  updateGeometry();
  update();
}

void ActionPicker::choose(const ButtonAction& action) {
  // The face changes before the signal, so a slot that reads action() gets the new value. There is
  // no comparison with the old action: picking the current one again emits too.
  setAction(action);
  emit actionChangedByUser(action_);
}

void ActionPicker::buildMenu(QMenu& menu) {
  // Adds an entry that chooses its action when triggered. The id goes into the entry's data, so an
  // entry can be told apart without reading its shown text.
  auto add = [&](const QString& text, const QString& id, const ButtonAction& action) {
    QAction* entry = menu.addAction(text);
    entry->setData(id);
    // action is copied into the lambda: the reference points to a temporary in the calls below,
    // gone long before the user picks.
    connect(entry, &QAction::triggered, this, [this, action] { choose(action); });
    return entry;
  };
  menu.addSection(QStringLiteral("General"));
  add(QStringLiteral("Do Nothing"), QStringLiteral("doNothing"), ButtonAction::doNothing());
  add(QStringLiteral("Pass Through"), QStringLiteral("passThrough"), ButtonAction::passThrough());
  // Read from the menu's palette, since the icons lie on the menu and not on the picker's face.
  const QColor iconColor = SmoothTheme::primaryText(SmoothTheme::isDark(menu.palette()));
  for (const Section& section : sections()) {
    // Section titles are drawn as they are, without mnemonics.
    menu.addSection(QString::fromUtf8(section.title));
    for (SystemAction a : section.actions) {
      QAction* entry = add(menuText(displayName(a)), toString(a), ButtonAction::systemAction(a));
      entry->setIcon(SymbolIcons::icon(systemImage(a), iconColor));
    }
  }
  menu.addSection(QStringLiteral("Keyboard Shortcuts"));
  // Made without add(), as it opens the recorder and has no action to choose yet.
  QAction* record = menu.addAction(QStringLiteral("Record Custom Shortcut…"));
  record->setData(QStringLiteral("recordCustomShortcut"));
  connect(record, &QAction::triggered, this, &ActionPicker::openRecorder);
  menu.addSeparator();
  for (const Preset& preset : presets())
    add(menuText(preset.title), QString::fromUtf8(preset.title), ButtonAction::keyboardShortcut(preset.shortcut));
}

KeyShortcutRecorderSheet* ActionPicker::recorder() const {
  return recorder_;
}

void ActionPicker::openRecorder() {
  // recorder_ is a QPointer that turns null once the closed sheet is deleted, so a second request
  // while it is open brings the same sheet forward.
  if (recorder_) {
    recorder_->raise();
    recorder_->activateWindow();
    return;
  }
  // A fresh sheet each time, so every recording starts empty.
  recorder_ = new KeyShortcutRecorderSheet(this);
  recorder_->setAttribute(Qt::WA_DeleteOnClose);
  connect(recorder_, &KeyShortcutRecorderSheet::shortcutSaved, this,
          [this](const KeyShortcut& shortcut) { choose(ButtonAction::keyboardShortcut(shortcut)); });
  recorder_->open();
}

void ActionPicker::paintBackground(QPainter& p, const QRectF& rect) {
  // A faint glass plate: white on dark windows, its black counterpart on light ones.
  const bool dark = SmoothTheme::isDark(palette());
  auto tone = [dark](qreal a) { return SmoothTheme::glassTint(dark, a); };
  QPainterPath path;
  path.addRoundedRect(rect, 6, 6);
  p.fillPath(path, tone(0.06));
  QLinearGradient outline(rect.topLeft(), rect.bottomLeft());
  outline.setColorAt(0, tone(0.18));
  outline.setColorAt(1, tone(0.04));
  // Half the 0.75 pen width, so the outline lies wholly inside rect; the corner radius shrinks
  // with it, from 6 to 5.625.
  const qreal inset = 0.375;
  p.setPen(QPen(QBrush(outline), 0.75));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 6 - inset, 6 - inset);
  // A second coat, laid over both the plate's 0.06 and the outline.
  if (isHovered()) p.fillPath(path, tone(0.04));
}

}  // namespace corvane
