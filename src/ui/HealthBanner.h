#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

namespace corvane {

class EngineStatus;
class SymbolLabel;
class ThemedLabel;

// The settings window's strip that says why the engine cannot work and offers the fix.
class HealthBanner : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { desynced, breakerTripped, accessRequired };

  struct Content {
    QString icon;
    QColor color;
    QString title;
    QString description;
    QString actionTitle;
  };

  // Which banner the state calls for, absent when the engine can work. A desynced permission
  // outranks a tripped breaker, which outranks a missing permission.
  static std::optional<Kind> kindFor(bool hasPermission, bool desynced, bool breakerTripped);
  static std::optional<Kind> kindFor(const EngineStatus& engine);
  static Content content(Kind kind);

  explicit HealthBanner(EngineStatus& engine, QWidget* parent = nullptr);

  std::optional<Kind> kind() const { return kind_; }
  QPushButton* actionButton() const { return action_; }
  QPushButton* detailsButton() const { return details_; }
  QString title() const;
  QString description() const;

  // Re-reads the engine and updates in place; hides itself when no banner is due.
  void refresh();

 signals:
  void detailsRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void runAction();

  EngineStatus& engine_;
  std::optional<Kind> kind_;
  SymbolLabel* icon_;
  ThemedLabel* title_;
  ThemedLabel* description_;
  QPushButton* action_;
  QPushButton* details_;
};

}  // namespace corvane
