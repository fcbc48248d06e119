#pragma once

#include "ui/PillButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvane::test {

// The dark window colours the settings use on a dark desktop.
inline QPalette darkPalette(QPalette palette = {}) {
  palette.setColor(QPalette::Window, QColor(30, 30, 34));
  palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
  palette.setColor(QPalette::Base, QColor(40, 40, 44));
  palette.setColor(QPalette::Button, QColor(52, 52, 58));
  palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
  palette.setColor(QPalette::Text, QColor(235, 235, 240));
  return palette;
}

// Every visible label and button of the window has the room its text needs.
inline void expectNothingClipped(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    const QFontMetrics fm(label->font());
    if (label->wordWrap()) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
    } else {
      EXPECT_GE(label->width(), fm.horizontalAdvance(label->text())) << label->text().toStdString();
      EXPECT_GE(label->height(), fm.height() - 1) << label->text().toStdString();
    }
  }
  for (PillButton* pill : window->findChildren<PillButton*>()) {
    EXPECT_GE(pill->width(), pill->sizeHint().width()) << pill->text().toStdString();
    EXPECT_GE(pill->height(), pill->sizeHint().height()) << pill->text().toStdString();
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
  }
}

// Writes the widget as it is drawn to a PNG next to the test program.
inline void saveScreenshot(QWidget* widget, const QString& name) {
  const QPixmap shot = widget->grab();
  EXPECT_EQ(shot.size(), widget->size() * shot.devicePixelRatio());
  EXPECT_TRUE(shot.save(QDir::current().filePath(name)));
}

// Lays the widget out at `width` and as tall as its content asks there (as a scrolling pane
// would), checks that nothing is cut and writes it to `file`.
inline void expectWholeAtWidth(QWidget* widget, int width, const QString& file) {
  widget->resize(width, widget->height());
  QCoreApplication::processEvents();
  if (const int tall = widget->heightForWidth(width); tall > 0) widget->resize(width, tall);
  QCoreApplication::processEvents();
  expectNothingClipped(widget);
  saveScreenshot(widget, file);
}

}  // namespace corvane::test
