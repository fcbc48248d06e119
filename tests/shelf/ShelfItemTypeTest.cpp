/*
 * Checks the JSON form of a shelf item's type, then its equality and hash. The four kinds go
 * through a round trip, and the decode helper feeds in hand-written JSON that must be refused with
 * an empty optional.
 */
#include "shelf/ShelfItemType.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace corvane;

namespace {
std::optional<ShelfItemType> decode(const char* json) {
  return ShelfItemType::fromJson(QJsonDocument::fromJson(json).object());
}
}  // namespace

TEST(ShelfItemType, CodesOneKeyPerCaseWithThePayloadUnderUnderscoreZero) {
  // The escaped space in the file URL must survive the round trip.
  const ShelfItemType cases[] = {ShelfItemType::file(QUrl("file:///tmp/a%20b.txt")),
                                 ShelfItemType::text("hi"), ShelfItemType::url(QUrl("https://x.y/")),
                                 ShelfItemType::image()};
  for (const ShelfItemType& type : cases) EXPECT_EQ(ShelfItemType::fromJson(type.toJson()), type);
  EXPECT_EQ(QJsonDocument(ShelfItemType::text("hi").toJson()).toJson(QJsonDocument::Compact),
            R"({"text":{"_0":"hi"}})");
  EXPECT_EQ(QJsonDocument(ShelfItemType::image().toJson()).toJson(QJsonDocument::Compact), R"({"image":{}})");

  // Refused in turn: no key, two keys, an unknown key, a missing payload, and a payload without
  // its inner object.
  EXPECT_FALSE(decode("{}"));
  EXPECT_FALSE(decode(R"({"text":{"_0":"a"},"image":{}})"));
  EXPECT_FALSE(decode(R"({"video":{}})"));
  EXPECT_FALSE(decode(R"({"text":{}})"));
  EXPECT_FALSE(decode(R"({"text":"a"})"));
}

TEST(ShelfItemType, EqualityAndHashFollowCaseThenPayload) {
  // The same address is not equal when the kinds differ.
  EXPECT_NE(ShelfItemType::file(QUrl("file:///a")), ShelfItemType::url(QUrl("file:///a")));
  EXPECT_NE(ShelfItemType::text("a"), ShelfItemType::text("b"));
  EXPECT_EQ(qHash(ShelfItemType::image()), qHash(ShelfItemType::image()));
  EXPECT_EQ(qHash(ShelfItemType::text("a")), qHash(ShelfItemType::text("a")));
}
