#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace corvane {

class ThemedLabel;

// A strip across the settings window that warns about something the user should know: a warning
// sign, a bold title and a wrapped message, with room at the end for the strip's own buttons.
class NoticeStrip : public QWidget {
  Q_OBJECT
 public:
  NoticeStrip(const QString& title, QWidget* parent);

  QString text() const;

 protected:
  ThemedLabel* messageLabel() const { return message_; }
  QHBoxLayout* row() const { return row_; }

 private:
  QHBoxLayout* row_;
  ThemedLabel* message_;
};

}  // namespace corvane
