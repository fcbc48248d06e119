#pragma once

#include "ui/PremiumSection.h"
#include "ui/panes/general/UpdateCardContent.h"

#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

class SettingsStore;
class SettingsToggle;
class SymbolLabel;
class ThemedLabel;
class UpdateStatus;

// "Software Updates": the running version, the check button, the switch of the check at launch,
// and the updater's state with what it offers: download, cancel, restart and install. It renders
// the updater and calls its operations; it fetches nothing itself. Every part is made once and
// updated in place, so a button may change the state it sits in.
class UpdatesCard : public PremiumSection {
  Q_OBJECT
 public:
  UpdatesCard(UpdateStatus& updates, SettingsStore& settings, QWidget* parent = nullptr);

  const UpdateCardContent& content() const { return content_; }
  QPushButton* checkButton() const { return check_; }
  SettingsToggle* automaticCheckToggle() const { return automatic_; }
  QPushButton* downloadButton() const { return download_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* installButton() const { return install_; }
  // The visible state box (none: idle or checking).
  QWidget* shownStateView() const;
  QLabel* versionLabel() const { return version_; }

  // " • Linux x86_64": the platform this build runs on, after the version.
  static QString platformSuffix();

 private:
  void refresh();
  QWidget* makeStatusRow(const QString& symbol, const QColor& color, ThemedLabel** text, ThemedLabel** detail);
  QWidget* makeAvailableBox();
  QWidget* makeDownloadBox();
  QWidget* makeInstallBox();

  UpdateStatus& updates_;
  UpdateCardContent content_;
  QLabel* version_;
  QPushButton* check_;
  SettingsToggle* automatic_;
  QWidget* upToDate_;
  ThemedLabel* upToDateText_;
  ThemedLabel* lastChecked_;
  QWidget* error_;
  ThemedLabel* errorText_;
  QWidget* available_;
  ThemedLabel* releaseHeader_;
  ThemedLabel* size_;
  QWidget* highlightList_;
  QList<QWidget*> highlightRows_;
  QList<ThemedLabel*> highlightTexts_;
  ThemedLabel* refusal_;
  QPushButton* download_;
  QWidget* downloading_;
  ThemedLabel* percentage_;
  QPushButton* cancel_;
  QProgressBar* progress_;
  QWidget* ready_;
  ThemedLabel* readyText_;
  QPushButton* install_;
};

}  // namespace corvane
