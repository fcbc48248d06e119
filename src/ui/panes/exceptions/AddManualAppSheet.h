#pragma once

#include "ui/panes/exceptions/ExceptionKeySet.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace corvane {

// The sheet that adds an exception by bundle identifier (the application's desktop-entry id) and a
// display name, whether or not the application runs or is installed. "Add Application" is enabled
// while both fields hold text besides blanks and no exception is found under the identifier yet
// (compared the way the engine looks exceptions up: ignoring case and surrounding blanks); it hands
// both texts, trimmed, to `onAdd` and closes. Cancel (Escape) adds nothing.
class AddManualAppSheet : public QDialog {
  Q_OBJECT
 public:
  AddManualAppSheet(ExceptionKeySet existing, std::function<void(const QString&, const QString&)> onAdd,
                    QWidget* parent = nullptr);

  bool canAdd() const;
  // Adds when allowed, and closes; does nothing otherwise.
  void addApplication();

  QLineEdit* bundleIdField() const { return bundleId_; }
  QLineEdit* nameField() const { return name_; }
  QPushButton* addButton() const { return add_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  ExceptionKeySet existing_;
  std::function<void(const QString&, const QString&)> onAdd_;
  QLineEdit* bundleId_;
  QLineEdit* name_;
  QPushButton* add_;
  QPushButton* cancel_;
};

}  // namespace corvane
