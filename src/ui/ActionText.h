#pragma once

#include <QString>

namespace corvane::ActionText {

// A text for a QAction, menu, button or tab label, where "&" marks a keyboard mnemonic: every
// "&" doubled, so that the label shows it and no shortcut is made from it.
inline QString literal(QString text) {
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace corvane::ActionText
