/*
 * Checks that a segmented picker reports the index when the user changes it by click or arrow key,
 * and stays silent when code sets it or the choice does not change.
 */
#include "ui/UiTestSupport.h"
#include "ui/panes/scroll/SegmentedPicker.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SegmentedPickerTest, OnlyTheUsersChoiceIsReported) {
  SegmentedPicker picker({{"ruler", "Ruler"}, {"newspaper", "Code"}, {"newspaper", "Feed"}});
  picker.resize(210, picker.sizeHint().height());
  QList<int> chosen;
  QObject::connect(&picker, &SegmentedPicker::currentIndexChangedByUser, [&](int i) { chosen << i; });

  picker.setCurrentIndex(2);  // mirrored silently
  EXPECT_EQ(picker.currentIndex(), 2);
  test::click(&picker, picker.segmentRect(0).center().toPoint());
  test::click(&picker, picker.segmentRect(0).center().toPoint());  // already chosen
  test::click(&picker, picker.segmentRect(1).center().toPoint());
  // The key goes straight to the picker, so the test needs neither a shown window nor keyboard
  // focus.
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&picker, &press);
  };
  // From segment 1, Right reports 2, the second Right reports nothing, and Left reports 1. After
  // the clicks on 0 and 1 that makes 0, 1, 2, 1.
  key(Qt::Key_Right);
  key(Qt::Key_Right);  // no segment past the last
  key(Qt::Key_Left);
  EXPECT_EQ(chosen, (QList<int>{0, 1, 2, 1}));
  EXPECT_EQ(picker.currentIndex(), 1);
  // The segments share the width.
  EXPECT_NEAR(picker.segmentRect(1).width(), (210 - 4) / 3.0, 0.01);
}

}  // namespace
}  // namespace corvane
