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
  const QString needle = query.toLower();
  QStringList found;
  for (const QString& name : allSymbols()) {
    if (name.toLower().contains(needle)) found.append(name);
  }
  return found;
}

}  // namespace corvane::SymbolLibrary
