#pragma once

#include "ui/PremiumSection.h"

class QPushButton;

namespace corvane {

// The "Profiles & Backup" card: export, import and factory reset. The card only asks; the pane
// runs the file dialogs, the restore and the confirmation.
class ProfileBackupCard : public PremiumSection {
  Q_OBJECT
 public:
  explicit ProfileBackupCard(QWidget* parent = nullptr);

  QPushButton* exportButton() const { return export_; }
  QPushButton* importButton() const { return import_; }
  QPushButton* resetButton() const { return reset_; }

 signals:
  void exportRequested();
  void importRequested();
  void resetRequested();

 private:
  QPushButton* export_;
  QPushButton* import_;
  QPushButton* reset_;
};

}  // namespace corvane
