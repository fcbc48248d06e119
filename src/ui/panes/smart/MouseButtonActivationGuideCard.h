#pragma once

#include <QWidget>

namespace corvane {

class PlainSymbolButton;
class SettingsStore;
class SymbolLabel;
class ThemedLabel;

// Tells how to open the window dial with a mouse button, with a shortcut to the Buttons tab,
// and names the buttons that already open it (read again whenever the mappings change).
class MouseButtonActivationGuideCard : public QWidget {
  Q_OBJECT
 public:
  explicit MouseButtonActivationGuideCard(SettingsStore& settings, QWidget* parent = nullptr);

  PlainSymbolButton* configureButton() const { return configure_; }
  QString statusText() const;
  bool isAssigned() const { return assigned_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  SettingsStore& settings_;
  PlainSymbolButton* configure_;
  SymbolLabel* statusSymbol_;
  ThemedLabel* status_;
  bool assigned_ = false;
};

}  // namespace corvane
