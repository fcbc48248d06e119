#include "platform/sim/SimDisplays.h"
#include "shelf/DropShelfPlacement.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {
const QSizeF kSize(340, 240);
// Primary 1920×1080 with a 25 pt top bar; a second display to its right, 200 pt lower, with a 60 pt dock.
const DisplayInfo kPrimary = SimDisplays::make(1, QRectF(0, 0, 1920, 1080), 25);
const DisplayInfo kRight = SimDisplays::make(2, QRectF(1920, 200, 1280, 800), 0, 60);
const QList<DisplayInfo> kBoth{kPrimary, kRight};
}  // namespace

TEST(DropShelfPlacement, UnderPointStaysTwentyInsideTheVisibleFrameOfTheDisplayUnderThePoint) {
  struct Case {
    const char* name;
    QPointF point;
    QPointF origin;
  };
  const Case cases[] = {
      {"middle of primary", {960, 540}, {790, 420}},
      {"top-left corner", {3, 3}, {20, 45}},
      {"top-right corner", {1915, 30}, {1560, 45}},
      {"bottom-left corner", {10, 1075}, {20, 820}},
      {"bottom-right corner", {1919, 1079}, {1560, 820}},
      // On the second display: its own frame and visible frame, in global coordinates.
      {"middle of right display", {2560, 600}, {2390, 480}},
      {"top-left of right display", {1925, 205}, {1940, 220}},
      {"bottom-right of right display", {3199, 999}, {2840, 680}},
      // Off every display: the main display.
      {"nowhere", {5000, -400}, {1560, 45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DropShelfPlacement::underPoint(c.point, kSize, kBoth, kPrimary), c.origin);
  }
}

TEST(DropShelfPlacement, TooSmallAVisibleFrameKeepsTheLeftAndBottomMargins) {
  const DisplayInfo tiny = SimDisplays::make(1, QRectF(0, 0, 300, 200), 0);
  EXPECT_EQ(DropShelfPlacement::underPoint({150, 100}, kSize, {tiny}, tiny), QPointF(20, -60));
}

TEST(DropShelfPlacement, RestingPlaceIsTheRememberedOriginWhileItTouchesADisplay) {
  EXPECT_EQ(DropShelfPlacement::restingPlace(QPointF(2000, 300), kSize, kBoth, kPrimary), QPointF(2000, 300));
  // Partly off-screen still counts.
  EXPECT_EQ(DropShelfPlacement::restingPlace(QPointF(-300, 900), kSize, kBoth, kPrimary), QPointF(-300, 900));
  // The right display was disconnected: top-right corner of the main display, 24 pt in.
  EXPECT_EQ(DropShelfPlacement::restingPlace(QPointF(2000, 300), kSize, {kPrimary}, kPrimary),
            QPointF(1556, 49));
  // Nothing remembered: the main display, else the first.
  EXPECT_EQ(DropShelfPlacement::restingPlace(std::nullopt, kSize, kBoth, kRight), QPointF(2836, 224));
  EXPECT_EQ(DropShelfPlacement::restingPlace(std::nullopt, kSize, kBoth, std::nullopt), QPointF(1556, 49));
  EXPECT_FALSE(DropShelfPlacement::restingPlace(QPointF(10, 10), kSize, {}, std::nullopt));
}
