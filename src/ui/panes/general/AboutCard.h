#pragma once

#include "ui/ThemeCard.h"

#include <QString>
#include <QUrl>

class QLabel;

namespace corvane {

// The card at the foot of the general sub-tab: the logo, name and version, what Corvane does,
// and links to the web site's pages.
class AboutCard : public ThemeCard {
  Q_OBJECT
 public:
  explicit AboutCard(const QUrl& webSite, QWidget* parent = nullptr);

  // "Version 2.4 (57)"; the build is left out when empty or the same as the short version.
  static QString versionText(const QString& shortVersion, const QString& build);
  // This build's version text.
  static QString versionText();
  // The web site's base address followed by `path` ("" for the site itself).
  static QUrl linkAddress(const QUrl& webSite, const QString& path);

  QLabel* versionLabel() const { return version_; }
  // The links as shown, each with the address it opens.
  QList<QPair<QString, QUrl>> links() const { return links_; }

 protected:
  // A click on a link opens its address in the default browser; a tooltip gives the address
  // when none opened.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* version_;
  QList<QPair<QString, QUrl>> links_;
};

}  // namespace corvane
