/*
 * Checks the symbol catalogue at two levels: the categories with their names, sizes and end
 * symbols, and the flat list with its search. The flat list is the categories laid end to end, so
 * both levels expect 169 names, and adding or removing a symbol changes the counts in both tests.
 */
#include "model/SymbolCategory.h"
#include "model/SymbolLibrary.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace corvane;

TEST(SymbolCategory, CategoriesAndTheirCounts) {
  const std::tuple<SymbolCategory, const char*, int, const char*, const char*> rows[] = {
      {SymbolCategory::general, "General", 28, "star.fill", "power"},
      {SymbolCategory::navigation, "Navigation", 23, "chevron.left", "arrow.left.arrow.right"},
      {SymbolCategory::media, "Media", 26, "play.fill", "airplayvideo"},
      {SymbolCategory::window, "Window Management", 23, "rectangle.3.group", "app.badge.checkmark"},
      {SymbolCategory::clipboard, "Clipboard", 15, "doc.on.doc", "text.alignright"},
      {SymbolCategory::arrows, "Arrows", 16, "arrowshape.left.fill", "target"},
      {SymbolCategory::devices, "Devices", 18, "desktopcomputer", "externaldrive.fill"},
      {SymbolCategory::tools, "Tools", 20, "hammer.fill", "gauge.medium"},
  };
  // Stops the test before the loop, which reads allCases at each row's index and so needs equal
  // lengths.
  ASSERT_EQ(allCases<SymbolCategory>().size(), std::size(rows));
  QSet<QString> everything;
  int total = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& [category, raw, count, first, last] = rows[i];
    EXPECT_EQ(allCases<SymbolCategory>()[i], category);
    EXPECT_EQ(toString(category), raw);
    EXPECT_EQ(fromString<SymbolCategory>(QString(raw)), category);
    const QStringList& names = symbols(category);
    EXPECT_EQ(names.size(), count) << raw;
    EXPECT_EQ(names.first(), first);
    EXPECT_EQ(names.last(), last);
    // The set drops repeats while total adds up the expected counts, so a name shared by two
    // categories would leave the set smaller.
    for (const QString& name : names) everything.insert(name);
    total += count;
  }
  EXPECT_EQ(total, 169);
  EXPECT_EQ(everything.size(), 169);  // no name is listed twice
  // Only the exact raw name is accepted: this category's is "Window Management", and "general"
  // below lacks its capital.
  EXPECT_FALSE(fromString<SymbolCategory>(u"window"));
  EXPECT_FALSE(fromString<SymbolCategory>(u"general"));
}

TEST(SymbolLibrary, AllSymbolsInCatalogueOrder) {
  const QStringList& all = SymbolLibrary::allSymbols();
  ASSERT_EQ(all.size(), 169);
  EXPECT_EQ(all.first(), "star.fill");
  EXPECT_EQ(all.last(), "gauge.medium");
  // The first category fills indexes 0 to 27 with its 28 symbols, so the second one starts at 28.
  EXPECT_EQ(all.indexOf("chevron.left"), 28);
  EXPECT_EQ(SymbolLibrary::search(""), all);
}

TEST(SymbolLibrary, SearchIgnoresLetterCaseButNotSpaces) {
  const QStringList arrows = SymbolLibrary::search("arrow");
  EXPECT_EQ(SymbolLibrary::search("ARROW"), arrows);
  ASSERT_FALSE(arrows.isEmpty());
  EXPECT_EQ(arrows.first(), "arrow.left");
  EXPECT_TRUE(arrows.contains("tray.and.arrow.down.fill"));
  for (const QString& name : arrows) EXPECT_TRUE(name.contains("arrow"));
  // Catalogue order is kept.
  for (qsizetype i = 1; i < arrows.size(); ++i)
    EXPECT_LT(SymbolLibrary::allSymbols().indexOf(arrows[i - 1]),
              SymbolLibrary::allSymbols().indexOf(arrows[i]));
  EXPECT_EQ(SymbolLibrary::search("gauge"), QStringList{"gauge.medium"});
  EXPECT_TRUE(SymbolLibrary::search(" ").isEmpty());
  EXPECT_TRUE(SymbolLibrary::search("zebra").isEmpty());
  // Matches keep catalogue order, which is not alphabetical: pip.fill stands before pip.exit and
  // pip.enter.
  EXPECT_EQ(SymbolLibrary::search("Pip."), (QStringList{"pip.fill", "pip.exit", "pip.enter"}));
}
