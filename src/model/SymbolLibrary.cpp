/*
 * Joins the category lists into one catalogue without duplicates, built on first use, and searches
 * it by substring through a lower-case copy kept in step with it.
 */
#include "model/SymbolLibrary.h"

#include "model/SymbolCategory.h"

#include <QSet>

namespace corvane::SymbolLibrary {

const QStringList& allSymbols() {
  static const QStringList all = [] {
    QStringList list;
    QSet<QString> seen;
    for (SymbolCategory category : allCases<SymbolCategory>()) {
      for (const QString& name : symbols(category)) {
        if (!seen.contains(name)) {
          seen.insert(name);
          list.append(name);
        }
      }
    }
    return list;
  }();
  return all;
}

QStringList search(const QString& query) {
  if (query.isEmpty()) return allSymbols();
  // The names in lower case, made once: a keystroke then only compares.
  static const QStringList lowered = [] {
    QStringList list;
    for (const QString& name : allSymbols()) list.append(name.toLower());
    return list;
  }();
  const QString needle = query.toLower();
  const QStringList& all = allSymbols();
  QStringList found;
  for (qsizetype i = 0; i < all.size(); ++i) {
    // Index i is the same symbol in both lists, so the lower-case form is compared and the
    // original spelling is returned.
    if (lowered[i].contains(needle)) found.append(all[i]);
  }
  return found;
}

}  // namespace corvane::SymbolLibrary
