#pragma once

#include <QWidget>

#include <array>

namespace corvane {

class FilledButton;
class RepairSheetController;
class RoundedPanel;
class SymbolLabel;
class ThemedLabel;

// The repair sheet's content: the engine's health, three guided recovery steps with live done
// marks, the outcome line and the repairs. Its controller is its child; closing goes through the
// controller's dismiss action, and Escape presses "Close".
class AccessibilityRepairSheet : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 520;

  // Takes ownership of the controller.
  explicit AccessibilityRepairSheet(RepairSheetController* controller, QWidget* parent = nullptr);

  RepairSheetController& controller() const { return *controller_; }
  QString title() const;
  QString description() const;
  QString statusIcon() const;
  // Whether step 1, 2 or 3 shows its done mark.
  bool stepShowsDone(int number) const;
  bool outcomeVisible() const;
  QString outcomeText() const;

  FilledButton* grantButton() const { return grant_; }
  FilledButton* fixButton() const { return fix_; }
  FilledButton* verifyButton() const { return verify_; }
  FilledButton* restartButton() const { return restart_; }
  FilledButton* exportButton() const { return export_; }
  FilledButton* closeButton() const { return close_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  RepairSheetController* controller_;
  RoundedPanel* header_ = nullptr;
  QWidget* badge_ = nullptr;
  ThemedLabel* title_ = nullptr;
  ThemedLabel* description_ = nullptr;
  std::array<QWidget*, 3> steps_{};
  RoundedPanel* outcome_ = nullptr;
  SymbolLabel* outcomeIcon_ = nullptr;
  ThemedLabel* outcomeText_ = nullptr;
  FilledButton* grant_ = nullptr;
  FilledButton* fix_ = nullptr;
  FilledButton* verify_ = nullptr;
  FilledButton* restart_ = nullptr;
  FilledButton* export_ = nullptr;
  FilledButton* close_ = nullptr;
};

}  // namespace corvane
