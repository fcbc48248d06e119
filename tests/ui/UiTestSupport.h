#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace corvane::test {

// What a menu, button or tab shows for a label text: "&&" as "&", and the "&" that marks a
// mnemonic dropped.
inline QString shownText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// A left click at pos (widget coordinates), delivered the way a real press and release arrive.
inline void click(QWidget* widget, QPoint pos = {-1, -1}) {
  if (pos == QPoint(-1, -1)) pos = widget->rect().center();
  const QPointF local(pos);
  const QPointF global(widget->mapToGlobal(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

}  // namespace corvane::test
