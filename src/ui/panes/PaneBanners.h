#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

class AppIconRow;
class RunningAppsMonitor;
class ScrollChip;

// The tinted lines the Buttons and Keyboard tabs show above their lists. Each updates in place.

// "Profile: <name> (<status>)" of the selected application, with "Reset to Global" and the
// return-to-global button.
class PaneProfileBanner : public QWidget {
  Q_OBJECT
 public:
  explicit PaneProfileBanner(QWidget* parent = nullptr);
  void setContent(const QString& appName, const QString& status, bool showsReset);
  QLabel* nameLabel() const { return name_; }
  QLabel* statusLabel() const { return status_; }
  QAbstractButton* resetButton() const { return reset_; }
  QAbstractButton* returnButton() const { return return_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* name_;
  QLabel* status_;
  QAbstractButton* reset_;
  QAbstractButton* return_;
};

// An orange warning with a close button.
class PaneWarningLine : public QWidget {
  Q_OBJECT
 public:
  explicit PaneWarningLine(QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const;
  QAbstractButton* closeButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* text_;
  QAbstractButton* close_;
};

// Sets up a per-app tab as a frameless scroll area (bars only as needed) around a content column
// of the given minimum width, padded like every pane, and returns the column.
QVBoxLayout* setUpPaneColumn(QScrollArea* pane, int minimumWidth);
// The scope row at the top of the column: Global and every running application, following them.
AppIconRow* addScopeRow(QVBoxLayout* column, const RunningAppsMonitor* apps);

// A small flat button of a symbol and/or a text in one colour, for the banners and headers.
QAbstractButton* makePaneTextButton(const QString& symbol, const QString& text, qreal size, const QColor& color,
                                    QWidget* parent);

}  // namespace corvane
