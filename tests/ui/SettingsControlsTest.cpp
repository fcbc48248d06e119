/*
 * Drives small controls of the settings window one at a time: a checkbox, a picker, an eliding
 * label and the adaptive backgrounds. Tests build a widget on the stack, act on it with synthetic
 * events or setters, and read back its state, its signals or its painted pixels. The checkbox and
 * picker tests keep two paths apart: a value set by code must stay silent, while a click, key or
 * menu entry must be reported. The size tests compare hints with the text that is shown after a
 * resize.
 */
#include "ui/AdaptiveControlBackground.h"
#include "ui/AdaptiveSubtlePill.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsPicker.h"
#include "ui/SmoothTheme.h"
#include "ui/ThemedLabel.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The Window colour is what makes a palette dark for these controls; WindowText is set too so that
// text and background agree.
QPalette darkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(30, 30, 32));
  palette.setColor(QPalette::WindowText, Qt::white);
  return palette;
}

TEST(SettingsCheckboxTest, ClickAndSpaceReportTheUsersValueOnly) {
  SettingsCheckbox box(QStringLiteral("Pan dir invert"));
  box.resize(box.sizeHint());
  QList<bool> reported;
  QObject::connect(&box, &SettingsCheckbox::changedByUser, [&](bool on) { reported << on; });
  // Setting the value from code, whether it changes anything or repeats the current one, must not
  // emit changedByUser. It also leaves the box on, which is why the click below reports false.
  box.setOn(true);
  box.setOn(true);
  EXPECT_TRUE(reported.isEmpty());
  test::click(&box, QPoint(box.width() - 3, box.height() / 2));  // the label takes clicks too
  EXPECT_EQ(reported, QList<bool>{false});
  EXPECT_FALSE(box.isOn());
  // The key goes in as a press and a release, as a real keyboard sends it, so the test holds
  // whichever of the two does the toggling.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&box, &press);
  QApplication::sendEvent(&box, &release);
  EXPECT_EQ(reported, (QList<bool>{false, true}));
}

TEST(SettingsCheckboxTest, AnEmptyLabelLeavesTheBoxAlone) {
  SettingsCheckbox bare{QString()};
  SettingsCheckbox labelled(QStringLiteral("Zoom dir invert"));
  EXPECT_LE(bare.sizeHint().width(), 20);
  // Without text the hint has room for little more than the box. With text it must grow by clearly
  // more than a small margin, so a hint that ignored the label would fail.
  EXPECT_GT(labelled.sizeHint().width(), bare.sizeHint().width() + 30);
  // The box is drawn: accent when on.
  bare.setPalette(darkPalette());
  bare.resize(bare.sizeHint());
  bare.setOn(true);
  const QImage on = bare.grab().toImage();
  // The pixel is taken two in from the top left corner of the box, so it reads the fill and not
  // whatever is drawn in the middle. High blue with low red then tells a blue accent from white or
  // grey, where the two channels are about equal.
  const QColor centre = on.pixelColor(bare.boxRect().toRect().topLeft() + QPoint(2, 2));
  EXPECT_GT(centre.blue(), 200);
  EXPECT_LT(centre.red(), 80);
}

TEST(SettingsPickerTest, FaceFollowsTheValueAndTheMenuIsBuiltOnShow) {
  SettingsPicker picker({{QStringLiteral("option"), QStringLiteral("Alt (Recommended)")},
                         {QStringLiteral("shift"), QStringLiteral("Shift")},
                         {QStringLiteral("none"), QStringLiteral("Tom & Jerry")}},
                        QStringLiteral("shift"));
  EXPECT_EQ(picker.text(), QStringLiteral("Shift"));
  EXPECT_EQ(picker.currentIndex(), 1);
  // Nothing is built until the menu opens.
  EXPECT_TRUE(picker.menu()->actions().isEmpty());
  QStringList reported;
  QObject::connect(&picker, &SettingsPicker::valueChangedByUser, [&](const QString& tag) { reported << tag; });

  picker.showMenu();
  // The menu is still open here, which lets the test read and trigger its entries. It has to be
  // hidden again by hand.
  QList<QAction*> actions = picker.menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[1]->isChecked());
  EXPECT_FALSE(actions[0]->isChecked());
  // "&" is shown, not taken as a mnemonic.
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Tom && Jerry"));
  actions[1]->trigger();  // the current entry again changes nothing
  EXPECT_TRUE(reported.isEmpty());
  actions[2]->trigger();
  picker.menu()->hide();
  EXPECT_EQ(reported, QStringList{QStringLiteral("none")});
  // label() gives the entry's text as it was passed in, while text() is what the button draws. Qt
  // reads a single "&" there as a shortcut marker, so it has to be doubled.
  EXPECT_EQ(picker.label(), QStringLiteral("Tom & Jerry"));
  EXPECT_EQ(picker.text(), QStringLiteral("Tom && Jerry")) << "a button label: no mnemonic";

  // Each opening rebuilds the entries once, marking the current one.
  picker.setValue(QStringLiteral("option"));
  // The list still holds just the "none" from the menu: setValue() moved the picker to "option"
  // without a report.
  EXPECT_TRUE(reported.size() == 1);
  picker.showMenu();
  // The actions are fetched again because the rebuild replaces the entries, and pointers from the
  // first opening must not be used any more. A size of 3 and not 6 shows that the old entries were
  // removed.
  actions = picker.menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[0]->isChecked());
  picker.menu()->hide();
}

TEST(SettingsPickerTest, LongLabelsAreCutAtTheEnd) {
  SettingsPicker picker({{QStringLiteral("a"), QStringLiteral("A very long entry label that cannot fit")}},
                        QStringLiteral("a"));
  // 90 pixels are too few for this label, so the face has to cut it. The minimum hint stays below
  // that width, or a layout could never make the picker this narrow.
  picker.resize(90, picker.sizeHint().height());
  EXPECT_TRUE(picker.shownText().endsWith(u'…'));
  EXPECT_LE(picker.minimumSizeHint().width(), 60);
}

TEST(ThemedLabelTest, AnElidingLabelNeverWidensWhatHoldsIt) {
  const QString name = QStringLiteral("GNU Image Manipulation Program (Development Snapshot, Flatpak Beta)");
  ThemedLabel plain(name);
  ThemedLabel eliding(name);
  eliding.setElideMode(Qt::ElideRight);
  EXPECT_EQ(eliding.sizeHint(), plain.sizeHint()) << "it still asks for the whole text";
  // A label that does not elide needs its whole text as its minimum width, so a long name would
  // push its container wider. The eliding one gives that up and keeps just the preferred size.
  EXPECT_GE(plain.minimumSizeHint().width(), plain.fontMetrics().horizontalAdvance(name));
  EXPECT_LT(eliding.minimumSizeHint().width(), 40);
  eliding.resize(160, eliding.sizeHint().height());
  EXPECT_TRUE(eliding.shownText().endsWith(QChar(0x2026)));
  EXPECT_LE(eliding.fontMetrics().horizontalAdvance(eliding.shownText()), 160);
  EXPECT_EQ(eliding.text(), name) << "the text itself stays whole";
  // The shown text is worked out from the full text for the current width, so growing back to the
  // size hint brings the whole name back.
  eliding.resize(eliding.sizeHint());
  EXPECT_EQ(eliding.shownText(), name);
}

TEST(AdaptiveBackgroundTest, HoverFollowsThePointerOnlyWhenTracked) {
  AdaptiveControlBackground background(8);
  // The layout belongs to the background, and adding the label to it makes the label a child of
  // the background, so neither needs deleting.
  auto* row = new QHBoxLayout(&background);
  row->addWidget(new QLabel(QStringLiteral("content")));
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&background, &enter);
  EXPECT_FALSE(background.isHovered());
  background.setTracksHover(true);
  QApplication::sendEvent(&background, &enter);
  EXPECT_TRUE(background.isHovered());
  QApplication::sendEvent(&background, &leave);
  EXPECT_FALSE(background.isHovered());
  // Hover can also be set by hand. Turning tracking off has to clear it, because later leave
  // events are ignored and the background would stay lit.
  background.setHovered(true);
  background.setTracksHover(false);
  EXPECT_FALSE(background.isHovered());
}

TEST(AdaptiveBackgroundTest, BackgroundsFollowTheAppearance) {
  // Dark windows get a white-tinted fill, light ones a black-tinted one.
  for (bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(240, 240, 242));
    AdaptiveSubtlePill pill(6);
    AdaptiveControlBackground control(6);
    for (QWidget* w : {static_cast<QWidget*>(&pill), static_cast<QWidget*>(&control)}) {
      w->setPalette(palette);
      w->setAttribute(Qt::WA_TranslucentBackground);
      w->resize(60, 24);
      QImage image(w->size(), QImage::Format_ARGB32);
      image.fill(Qt::transparent);
      // DrawChildren without DrawWindowBackground keeps the palette's window colour out of the
      // image, so what lands on the transparent pixels is the widget's own painting.
      w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
      const QColor inside = image.pixelColor(30, 12);
      // The alpha check carries the next one: an untouched pixel has red 0 and would pass as a
      // black tint in the light case. Format_ARGB32 is not premultiplied, so red shows the tint
      // itself even when the fill is faint.
      EXPECT_GT(inside.alpha(), 0);
      EXPECT_EQ(inside.red() > 128, dark);
    }
  }
}

}  // namespace
}  // namespace corvane
