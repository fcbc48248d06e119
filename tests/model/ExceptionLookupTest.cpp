/*
 * Compares a reusable exception lookup with a plain scan of the same list. One lookup object
 * answers a whole series of questions that switch between lists and keys, and each answer must
 * equal what the scan gives at that moment. An answer carried over from an earlier list or key
 * would show up as a difference.
 */
#include "model/ExceptionLookup.h"

#include "model/SettingsStore.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Each call makes a fresh id, so rows with the same bundle identifier in two lists are still
// different rows.
AppException exception(const QString& bundle, const QString& name) {
  AppException e;
  e.id = QUuid::createUuid();
  e.bundleIdentifier = bundle;
  e.appName = name;
  return e;
}

using List = ExceptionLookup::List;

TEST(ExceptionLookup, AnswersAsTheListScanForEveryListAndKeyItIsAskedInTurn) {
  // The first and third identifiers differ only in case, so which row is found depends on how case
  // is treated and on row order.
  const List first = std::make_shared<const std::vector<AppException>>(std::vector<AppException>{
      exception(QStringLiteral("org.kde.kate"), QStringLiteral("Kate")),
      exception(QStringLiteral("xeyes"), QStringLiteral("XEyes")),
      exception(QStringLiteral("org.kde.Kate"), QStringLiteral("Kate again"))});
  // The same rows published again after an edit: a new list, whose rows are its own.
  const List second = std::make_shared<const std::vector<AppException>>(
      std::vector<AppException>{exception(QStringLiteral("xeyes"), QStringLiteral("XEyes"))});
  const List empty = std::make_shared<const std::vector<AppException>>();
  struct Ask {
    const List* list;
    QString key;
  };
  // The order matters. The same key is asked twice in a row, then in another case; "xeyes" moves
  // from the first list to the second and back. A null and an empty string follow each other, and
  // the empty list comes right after a filled one.
  const Ask asks[] = {{&first, QStringLiteral("org.kde.kate")}, {&first, QStringLiteral("org.kde.kate")},
                      {&first, QStringLiteral("ORG.KDE.KATE")}, {&first, QStringLiteral("xeyes")},
                      {&second, QStringLiteral("xeyes")},       {&first, QStringLiteral("xeyes")},
                      {&first, QStringLiteral("kate")},         {&first, QString()},
                      {&first, QStringLiteral("")},             {&empty, QStringLiteral("xeyes")},
                      {&first, QStringLiteral("nobody")},       {&second, QStringLiteral("XEYES")}};
  // Created once outside the loop, because a new object for each question would have nothing to
  // carry over.
  ExceptionLookup lookup;
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.key.toStdString());
    // The scan defines the right answer, so no expected row is written out and a change in its
    // matching rules must be followed by the lookup.
    EXPECT_EQ(lookup.find(*ask.list, ask.key), SettingsStore::exceptionIn(**ask.list, ask.key));
  }
}

}  // namespace
}  // namespace corvane
