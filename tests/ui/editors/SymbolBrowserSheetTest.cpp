/*
 * Opens the symbol picker, narrows its list by category or by search text, and picks a cell or
 * closes it without a choice. Search text wins over the category while there is any, and the
 * category returns once the text is cleared. Choosing a cell emits one signal and accepts the
 * dialog, while the done button closes it with no signal. Cell positions come from a static
 * function in grid coordinates, which lets the tests aim clicks by index.
 */
#include "ui/editors/SymbolBrowserSheet.h"

#include "model/SymbolLibrary.h"
#include "ui/SmoothTheme.h"
#include "ui/UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>

#include <gtest/gtest.h>

namespace corvane {
namespace {

class SymbolBrowserSheetTest : public ::testing::Test {
 protected:
  SymbolBrowserSheetTest() { SmoothTheme::setAnimationsEnabled(false); }
};

TEST_F(SymbolBrowserSheetTest, OpensWithTheSearchFieldFocused) {
  QWidget host;
  host.show();
  SymbolBrowserSheet sheet(QStringLiteral("star.fill"), &host);
  sheet.show();
  QApplication::processEvents();
  // focusWidget names the child that would have the focus, so the check does not depend on the
  // window system having activated the sheet.
  EXPECT_EQ(sheet.focusWidget(), sheet.searchField()) << "typing starts a search at once";
}

TEST_F(SymbolBrowserSheetTest, FilterByCategoryAndSearch) {
  // A count of -1 stands for some matches without fixing how many.
  struct Case {
    const char* name;
    std::optional<SymbolCategory> category;
    const char* search;
    int count;
  } cases[] = {
      {"everything", std::nullopt, "", 169},
      {"clipboard", SymbolCategory::clipboard, "", 15},
      {"general", SymbolCategory::general, "", 28},
      {"tools", SymbolCategory::tools, "", 20},
      {"search ignores the category", SymbolCategory::clipboard, "ARROW", -1},
      {"no match", std::nullopt, "zzzz", 0},
      {"one space", SymbolCategory::media, " ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The braces matter: with QString() in their place this line would declare a function instead
    // of a sheet.
    SymbolBrowserSheet sheet(QString{});
    sheet.selectCategory(c.category);
    sheet.setSearchText(QString::fromUtf8(c.search));
    const QStringList& shown = sheet.filteredSymbols();
    if (c.count >= 0) {
      EXPECT_EQ(shown.size(), c.count);
    } else {
      EXPECT_FALSE(shown.isEmpty());
    }
    EXPECT_EQ(sheet.countText(), QStringLiteral("%1 symbols").arg(shown.size()));
    // Only an empty text counts as no search. The single space is not trimmed: it is looked for as
    // it stands, is found in no name and gives 0, even though a category is set.
    if (QString::fromUtf8(c.search).isEmpty()) {
      EXPECT_EQ(shown, c.category ? symbols(*c.category) : SymbolLibrary::allSymbols());
      continue;
    }
    // Every name holding the text in any case, in catalogue order, from several categories.
    QStringList expected;
    for (const QString& name : SymbolLibrary::allSymbols())
      if (name.contains(QString::fromUtf8(c.search), Qt::CaseInsensitive)) expected << name;
    EXPECT_EQ(shown, expected);
    if (QLatin1String(c.search) == QLatin1String("ARROW")) {
      QSet<SymbolCategory> from;
      for (const QString& name : shown)
        for (SymbolCategory category : allCases<SymbolCategory>())
          if (symbols(category).contains(name)) from.insert(category);
      EXPECT_GE(from.size(), 2);
    }
  }
}

TEST_F(SymbolBrowserSheetTest, PillsHideWhileSearchingAndTheCategoryComesBack) {
  SymbolBrowserSheet sheet(QString{});
  // isVisible is true only when the parents are shown too, so the visibility checks below need an
  // open sheet.
  sheet.show();
  // Stops the test here on a wrong size, since the pills are reached by index below: 0 is All, 5
  // is Clipboard.
  ASSERT_EQ(sheet.pills().size(), 9);
  EXPECT_EQ(sheet.pills()[0]->text(), QStringLiteral("All"));
  EXPECT_TRUE(sheet.pills()[0]->isChecked());
  EXPECT_EQ(sheet.pills()[4]->text(), QStringLiteral("Window Management"));
  sheet.pills()[5]->click();  // Clipboard
  EXPECT_EQ(sheet.selectedCategory(), SymbolCategory::clipboard);
  EXPECT_TRUE(sheet.pills()[5]->isChecked());
  EXPECT_FALSE(sheet.pills()[0]->isChecked());
  EXPECT_EQ(sheet.filteredSymbols().size(), 15);
  EXPECT_FALSE(sheet.clearButton()->isVisible());

  sheet.searchField()->setText(QStringLiteral("arrow"));
  EXPECT_FALSE(sheet.pillBar()->isVisible());
  EXPECT_TRUE(sheet.clearButton()->isVisible());
  sheet.clearButton()->click();
  EXPECT_TRUE(sheet.searchText().isEmpty());
  EXPECT_TRUE(sheet.pillBar()->isVisible());
  EXPECT_FALSE(sheet.clearButton()->isVisible());
  // Back to 15 and not 169: clearing the search removes only the text and keeps the chosen
  // category.
  EXPECT_EQ(sheet.filteredSymbols().size(), 15);
  sheet.pills()[0]->click();
  EXPECT_EQ(sheet.filteredSymbols().size(), 169);
  sheet.close();
}

TEST_F(SymbolBrowserSheetTest, ACellChoosesAndCloses) {
  struct Case {
    const char* name;
    QString current;
    bool clickCurrent;
  } cases[] = {
      {"another symbol", QStringLiteral("star.fill"), false},
      {"the current symbol again", QStringLiteral("star.fill"), true},
      {"from nothing", QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SymbolBrowserSheet sheet(c.current);
    sheet.show();
    QApplication::processEvents();
    const QString target = c.clickCurrent ? c.current : sheet.filteredSymbols().at(9);
    const int index = static_cast<int>(sheet.filteredSymbols().indexOf(target));
    ASSERT_GE(index, 0);
    const QPoint centre = SymbolBrowserSheet::cellRect(index).center();
    EXPECT_EQ(sheet.symbolAt(centre), target);
    QStringList chosen;
    QObject::connect(&sheet, &SymbolBrowserSheet::selectedSymbolChangedByUser, [&](const QString& s) { chosen << s; });
    // A cell further down the list may be scrolled out of view, so it is brought into the viewport
    // before the click.
    sheet.gridArea()->ensureVisible(centre.x(), centre.y());
    test::click(sheet.grid(), centre);
    // Clicking the symbol that is already current still emits the signal and closes the sheet.
    EXPECT_EQ(chosen, QStringList{target});
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
  }
  // The gaps between cells choose nothing.
  SymbolBrowserSheet sheet(QString{});
  const QRect first = SymbolBrowserSheet::cellRect(0);
  // topRight is the last pixel column inside the cell, so 4 further right falls into the gap.
  EXPECT_TRUE(sheet.symbolAt(first.topRight() + QPoint(4, 0)).isEmpty());
  EXPECT_TRUE(sheet.symbolAt(QPoint(2, 2)).isEmpty());
}

TEST_F(SymbolBrowserSheetTest, DoneChangesNothingAndTheFooterShowsTheCurrentName) {
  // The footer repeats the name it was given, even one like no.such.symbol; only an empty name
  // hides it.
  struct Case {
    QString current;
    bool footerPart;
  } cases[] = {{QStringLiteral("scissors"), true}, {QString(), false}, {QStringLiteral("no.such.symbol"), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current.toStdString());
    SymbolBrowserSheet sheet(c.current);
    sheet.show();
    EXPECT_EQ(sheet.currentPart()->isVisible(), c.footerPart);
    if (c.footerPart) {
      EXPECT_EQ(sheet.currentText(), QStringLiteral("Current: ") + c.current);
    }
    int chosen = 0;
    QObject::connect(&sheet, &SymbolBrowserSheet::selectedSymbolChangedByUser, [&] { ++chosen; });
    sheet.doneButton()->click();
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(sheet.isVisible());
  }
}

}  // namespace
}  // namespace corvane
