/*
 * Feeds ExceptionListModel successive versions of the exception list and checks what it makes of
 * the difference. The first test records the signals a view would receive, the second follows the
 * selected row's highlight while rows around it, and then the row itself, come and go. Rows are
 * matched by exception id, so the lists are derived from one common starting list.
 */
#include "ui/panes/exceptions/ExceptionsTestSupport.h"

#include "ui/SpringAnimation.h"
#include "ui/panes/exceptions/ExceptionListModel.h"

#include <QSignalSpy>

#include <functional>

namespace corvane::test {
namespace {

using List = std::vector<AppException>;

class ExceptionListModelTest : public ExceptionsFixture {
 protected:
  ~ExceptionListModelTest() override { SmoothTheme::setAnimationsEnabled(false); }
  // Wraps a separate copy in each call, so later edits to a test's own list cannot reach one the
  // model already holds.
  static std::shared_ptr<const List> shared(List list) {
    return std::make_shared<const List>(std::move(list));
  }
  // Created once per test. Copies keep the ids, which is how an edited list still counts as the
  // same exceptions.
  List four = {appException("org.example.A", "A"), appException("org.example.B", "B"),
               appException("org.example.C", "C"), appException("org.example.D", "D")};
};

// What the view hears decides whether it keeps its current row: an edit, an append or one removal
// must be passed on as such, anything else as a reset.
TEST_F(ExceptionListModelTest, ChangesReachTheViewAsTheEditsTheyAre) {
  struct Case {
    const char* name;
    std::function<List(const List&)> change;
    // An edit is expected for the full range, so changing row 2 of four is reported as "changed
    // 0-3".
    const char* expected;  // signal and rows
  };
  const AppException stranger = appException("org.example.X", "X");
  // clang-format off
  const std::vector<Case> cases = {
      {"a field edited", [](List l) { l[2].scrollSpeed = 2.0; return l; }, "changed 0-3"},
      {"two appended", [&](List l) { l.push_back(stranger); l.push_back(appException("e", "E")); return l; },
       "inserted 4-5"},
      {"the first removed", [](List l) { l.erase(l.begin()); return l; }, "removed 0-0"},
      {"one in the middle removed", [](List l) { l.erase(l.begin() + 2); return l; }, "removed 2-2"},
      {"the last removed", [](List l) { l.pop_back(); return l; }, "removed 3-3"},
      {"two swapped", [](List l) { std::swap(l[1], l[2]); return l; }, "reset"},
      {"one replaced", [&](List l) { l[1] = stranger; return l; }, "reset"},
      {"one removed and one appended", [&](List l) { l.erase(l.begin()); l.push_back(stranger); return l; },
       "reset"},
      {"all removed", [](const List&) { return List{}; }, "reset"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExceptionListModel model(platform.workspace());
    model.setExceptions(shared(four));
    // Declared and connected after the first setExceptions, so the initial fill is not heard.
    // Signals are appended without a separator, so a second one spoils the match, as in "removed
    // 0-0reset".
    QString heard;
    const auto note = [&](const char* what, int first, int last) {
      heard += QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(first).arg(last);
    };
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&](const QModelIndex& a, const QModelIndex& b) { note("changed", a.row(), b.row()); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [&](const QModelIndex&, int a, int b) { note("inserted", a, b); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                     [&](const QModelIndex&, int a, int b) { note("removed", a, b); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model,
                     [&] { heard += QStringLiteral("reset"); });
    const List after = c.change(four);
    model.setExceptions(shared(after));
    EXPECT_EQ(heard, QLatin1String(c.expected));
    ASSERT_EQ(model.rowCount(), int(after.size()));
    // The signals alone would not show that the model took over the new content, so the ids are
    // compared row by row.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(model.exceptionAt(int(i)).id, after[i].id);
  }
}

TEST_F(ExceptionListModelTest, TheSelectionsHighlightOutlivesEditsButNotItsException) {
  ExceptionListModel model(platform.workspace());
  model.setExceptions(shared(four));
  SmoothTheme::setAnimationsEnabled(true);
  model.setSelected(four[1].id, Spring{0.25, 0.8, 0});
  // Becomes null when the animation is deleted, which tells a kept animation from one that was
  // stopped and replaced.
  QPointer<SpringAnimation> lighting = model.highlightAnimation(four[1].id);
  ASSERT_FALSE(lighting.isNull());

  // Another row edited, and one removed: the lighting row keeps its course.
  List edited = four;
  // Index 3 is edited before the removal shifts the rows. The list goes from A, B, C, D to B, C,
  // D, so the selected B moves from row 1 to row 0.
  edited[3].scrollSpeed = 2.0;
  edited.erase(edited.begin());
  model.setExceptions(shared(edited));
  EXPECT_EQ(model.highlightAnimation(four[1].id), lighting.data());
  EXPECT_TRUE(model.isSelectedAt(0));

  // Its own exception gone: the animation stops with it and nothing is left highlighted.
  edited.erase(edited.begin());
  model.setExceptions(shared(edited));
  // Checked right after setExceptions, so the animation has to be deleted within that call.
  EXPECT_TRUE(lighting.isNull());
  for (int row = 0; row < model.rowCount(); ++row) {
    EXPECT_FALSE(model.isSelectedAt(row));
    EXPECT_DOUBLE_EQ(model.highlightAt(row), 0.0);
  }

  // Back in the list (the pane keeps its selection meanwhile): shown selected at once.
  edited.push_back(four[1]);
  model.setExceptions(shared(edited));
  const int back = model.rowOf(four[1].id);
  ASSERT_GE(back, 0);
  // setSelected is not called again: the model has kept the selected id while its row was gone.
  EXPECT_TRUE(model.isSelectedAt(back));
  // Animations are still on, yet the returning row starts at full highlight and does not fade in.
  EXPECT_DOUBLE_EQ(model.highlightAt(back), 1.0);
}

}  // namespace
}  // namespace corvane::test
