#include "model/KeyShortcutParser.h"

#include "model/KeyCodeMapper.h"
#include "platform/InputEvent.h"

namespace corvane {

namespace {

struct ModifierMark {
  uint64_t flag;
  char16_t glyph;
  const char16_t* words[2];
};

// Tried in this order; the words are prefixes, so "control" and "command" are not marks.
constexpr ModifierMark kMarks[] = {
    {EventFlags::control, u'\u2303', {u"ctrl", nullptr}},
    {EventFlags::option, u'\u2325', {u"alt", u"opt"}},
    {EventFlags::shift, u'\u21E7', {u"shift", nullptr}},
    {EventFlags::command, u'\u2318', {u"cmd", nullptr}},
};

bool isSeparator(QChar c) {
  return c == u' ' || c == u'+' || c == u'-';
}

// The length of the modifier mark at the start of text, and its flag.
qsizetype leadingMark(QStringView text, uint64_t* flag) {
  const QString lowered = text.left(5).toString().toLower();
  for (const ModifierMark& mark : kMarks) {
    *flag = mark.flag;
    if (text.front() == QChar(mark.glyph)) return 1;
    for (const char16_t* word : mark.words) {
      if (word && lowered.startsWith(QStringView(word))) return QStringView(word).size();
    }
  }
  return 0;
}

// Separators between tokens go, but never the last character: in "cmd+-" the
// minus is the key, not a separator.
QStringView skipSeparators(QStringView text) {
  while (text.size() > 1 && isSeparator(text.front())) text = text.mid(1);
  return text;
}

std::optional<KeyShortcut> lookUp(QStringView keyText, uint64_t modifiers) {
  const QString lowered = keyText.toString().toLower();
  QString name = keyText.toString();
  if (lowered == u"⎋" || lowered == u"esc" || lowered == u"escape") {
    name = QStringLiteral("Escape");
  } else if (lowered == u"⏎" || lowered == u"↩" || lowered == u"enter" || lowered == u"return") {
    name = QStringLiteral("Return");
  } else if (lowered == u"⇥" || lowered == u"tab") {
    name = QStringLiteral("Tab");
  } else if (lowered == u"⌫" || lowered == u"backspace" || lowered == u"delete") {
    name = QStringLiteral("Delete");
  }
  if (const std::optional<uint16_t> code = KeyCodeMapper::keyCode(name)) {
    return KeyShortcut{*code, modifiers, name};
  }
  if (keyText.size() == 1) {
    const QString upper = keyText.toString().toUpper().left(1);
    if (const std::optional<uint16_t> code = KeyCodeMapper::keyCode(upper)) {
      return KeyShortcut{*code, modifiers, upper};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyShortcut> KeyShortcutParser::parse(QStringView input) {
  QStringView rest = input.trimmed();
  if (rest.isEmpty()) return std::nullopt;

  uint64_t modifiers = 0;
  while (!rest.isEmpty()) {
    uint64_t flag = 0;
    const qsizetype length = leadingMark(rest, &flag);
    if (length > 0) {
      modifiers |= flag;
      rest = rest.mid(length);
    }
    rest = skipSeparators(rest);
    if (length == 0) break;
  }

  const QStringView keyText = rest.trimmed();
  if (keyText.isEmpty()) return std::nullopt;
  if (std::optional<KeyShortcut> shortcut = lookUp(keyText, modifiers)) return shortcut;

  // Stray separators after the key ("cmd+k+") are forgiven, as long as the key
  // itself does not end in one ("Numpad -" was found above).
  QStringView trimmed = keyText;
  while (!trimmed.isEmpty() && (isSeparator(trimmed.back()) || trimmed.back().isSpace())) trimmed.chop(1);
  if (trimmed.isEmpty() || trimmed.size() == keyText.size()) return std::nullopt;
  return lookUp(trimmed, modifiers);
}

}  // namespace corvane
