#pragma once

#include <QString>
#include <QUrl>

namespace corvane {

// What a view tells the user when the desktop could not open a web address (no browser is set
// up, or none could be started), so the address is not lost without a word.
struct BrowserFailureMessage {
  static QString text(const QUrl& url) {
    return QStringLiteral("Could not open a web browser. The address is: ") + url.toString();
  }
};

}  // namespace corvane
