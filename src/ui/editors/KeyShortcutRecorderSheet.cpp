/*
 * Turns live key presses into one KeyShortcut and hands it out by signal. Showing the dialog makes
 * it an event filter on the application; a press then runs from eventFilter() to record(), which
 * translates it into keyCode_ and modifiers_, and refresh() carries those to the framed field and
 * to the enabled state of the Save button. saveShortcut() reads the same two fields, emits them
 * and closes. The two are written together, and an empty keyCode_ is the sign that nothing has
 * been recorded, so modifiers_ means nothing without it.
 */
#include "ui/editors/KeyShortcutRecorderSheet.h"

#include "model/KeyCodeMapper.h"
#include "model/KeyCodeTranslator.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Shared by eventFilter() and record(). Key_unknown is in the list so that a press Qt cannot
// identify passes on instead of being swallowed.
bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_unknown:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The framed field that shows the placeholder or the recorded combination.
class KeyShortcutRecorderSheet::Display : public QWidget {
 public:
  explicit Display(QWidget* parent) : QWidget(parent) { setFixedSize(260, 60); }

  // An empty text doubles as the "nothing recorded" state: paintEvent() picks the outline, colour
  // and font from it.
  void setRecording(const QString& text) {
    text_ = text;
    update();
  }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    // Half the 1.5 pen width, so the outline's outer edge falls on the widget's border and is not
    // cut off.
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(frame, 8, 8);
    p.fillPath(path, palette().color(QPalette::Base));
    QColor outline = SmoothTheme::accent();
    if (text_.isEmpty()) {
      outline = SmoothTheme::secondaryText(dark);
      // Scales the alpha the colour already has: 0.5 would become 0.15.
      outline.setAlphaF(outline.alphaF() * 0.3f);
    }
    p.setPen(QPen(outline, 1.5));
    p.drawPath(path);
    if (text_.isEmpty()) {
      QColor quaternary = SmoothTheme::primaryText(dark);
      quaternary.setAlphaF(0.25f);
      p.setPen(quaternary);
      p.setFont(SmoothTheme::font(13));
      p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Type keys now..."));
    } else {
      p.setPen(SmoothTheme::accent());
      p.setFont(SmoothTheme::font(20, QFont::DemiBold));
      p.drawText(rect(), Qt::AlignCenter, text_);
    }
  }

 private:
  QString text_;
};

KeyShortcutRecorderSheet::KeyShortcutRecorderSheet(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Record Custom Shortcut"));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(340);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(20);
  column->setSizeConstraint(QLayout::SetFixedSize);

  auto* title = new ThemedLabel(QStringLiteral("Record Custom Shortcut"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(15, QFont::Bold));
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  // Where the line wraps, the last words go together rather than "keyboard…" alone.
  auto* hint =
      new ThemedLabel(QStringLiteral("Press any combination of keys on\u00A0your\u00A0keyboard\u2026"),
                      ThemedLabel::Style::secondary, this);
  hint->setFont(SmoothTheme::font(12));
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  texts->addWidget(hint);
  // The desktop keeps some combinations for itself (workspace switching, the launcher, lock);
  // those never reach any application, so they cannot be recorded here.
  auto* reserved = new ThemedLabel(
      QStringLiteral("Combinations your desktop reserves for itself never reach Corvane and cannot be "
                     "recorded."),
      ThemedLabel::Style::tertiary, this);
  reserved->setFont(SmoothTheme::font(10.5));
  reserved->setAlignment(Qt::AlignCenter);
  reserved->setWordWrap(true);
  // The sheet's 340 less the two side margins of 24. It also holds the column at that width when
  // the layout sizes the sheet from its contents.
  reserved->setFixedWidth(292);
  texts->addWidget(reserved);
  column->addLayout(texts);

  display_ = new Display(this);
  column->addWidget(display_, 0, Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addStretch(1);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  // Push buttons in a dialog are auto-default, so a focused Cancel would take the default role
  // from Save Shortcut.
  cancel_->setAutoDefault(false);
  save_ = new QPushButton(QStringLiteral("Save Shortcut"), this);
  save_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(save_);
  buttons->addStretch(1);
  column->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, this, [this] {
    stopMonitoring();
    reject();
  });
  connect(save_, &QPushButton::clicked, this, &KeyShortcutRecorderSheet::saveShortcut);
  refresh();
}

// Needed for a sheet deleted while shown: once the base destructors hide it, this class's
// hideEvent() is no longer reached.
KeyShortcutRecorderSheet::~KeyShortcutRecorderSheet() {
  stopMonitoring();
}

// The field holds an empty string before the first key and paints its placeholder itself, so the
// words are repeated here; both literals must stay equal.
QString KeyShortcutRecorderSheet::displayText() const {
  return keyCode_ ? display_->text() : QStringLiteral("Type keys now...");
}

// Stopping first keeps it to one installation. Qt runs the filter installed last before the
// others, so a fresh start also puts this one in front.
void KeyShortcutRecorderSheet::startMonitoring() {
  stopMonitoring();
  qApp->installEventFilter(this);
  monitoring_ = true;
}

// May be called repeatedly: closing by Cancel gets here from the click, from done() and from
// hideEvent(), and the flag makes the later calls do nothing.
void KeyShortcutRecorderSheet::stopMonitoring() {
  if (!monitoring_) return;
  qApp->removeEventFilter(this);
  monitoring_ = false;
}

void KeyShortcutRecorderSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  startMonitoring();
}

void KeyShortcutRecorderSheet::hideEvent(QHideEvent* event) {
  stopMonitoring();
  QDialog::hideEvent(event);
}

void KeyShortcutRecorderSheet::done(int result) {
  stopMonitoring();
  QDialog::done(result);
}

bool KeyShortcutRecorderSheet::eventFilter(QObject* watched, QEvent* event) {
  if (!monitoring_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepted, so no shortcut of any window takes the key; the press then comes here.
      event->accept();
      return true;
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // A modifier alone passes on, as modifier changes do.
      if (isModifierKey(key->key())) return false;
      // The result is ignored on purpose of the capture: a key that cannot be translated is still
      // consumed and acts on no widget.
      record(*key);
      return true;
    }
    // Mouse events pass through here, so both buttons stay clickable during the capture.
    default:
      return false;
  }
}

bool KeyShortcutRecorderSheet::record(const QKeyEvent& event) {
  if (isModifierKey(event.key())) return false;
  // Translated before any field is touched, so a failure leaves the previous recording and its
  // display intact.
  const std::optional<KeyShortcut> shortcut =
      KeyCodeTranslator::shortcutFromQt(QKeyCombination(event.modifiers(), static_cast<Qt::Key>(event.key())));
  if (!shortcut) return false;
  keyCode_ = shortcut->keyCode;
  modifiers_ = shortcut->modifiers;
  refresh();
  return true;
}

// Tests whether a code is present, not its value, so key code 0 counts as recorded and can be
// saved.
void KeyShortcutRecorderSheet::refresh() {
  display_->setRecording(keyCode_ ? KeyCodeMapper::shortcutString(*keyCode_, modifiers_) : QString());
  save_->setEnabled(keyCode_.has_value());
}

// With nothing recorded it emits nothing but still closes as accepted. The signal goes out before
// accept(), so directly connected receivers run while the sheet is still open.
void KeyShortcutRecorderSheet::saveShortcut() {
  if (keyCode_) emit shortcutSaved(KeyShortcut{*keyCode_, modifiers_, KeyCodeMapper::name(*keyCode_)});
  stopMonitoring();
  accept();
}

}  // namespace corvane
