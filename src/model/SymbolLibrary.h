#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The symbol catalogue as one list, with a text search over it.
namespace SymbolLibrary {

// Every category's names in category order, each name once.
const QStringList& allSymbols();
// Names containing the query, ignoring letter case, in catalogue order. An
// empty query gives everything; the query is not trimmed.
QStringList search(const QString& query);

}  // namespace SymbolLibrary

}  // namespace corvane
