#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace corvane {

class MainScheduler;

// The warning line of the Buttons and Keyboard tabs: a text that clears itself 3.5 s after it was
// set, unless a newer text has replaced it by then (an older timer never cuts a newer text short).
class PaneWarning : public QObject {
  Q_OBJECT
 public:
  static constexpr double kLifetimeSeconds = 3.5;

  explicit PaneWarning(MainScheduler& scheduler, QObject* parent = nullptr);

  const std::optional<QString>& text() const { return text_; }
  void show(const QString& text);
  void clear();

 signals:
  void changed();

 private:
  void setText(std::optional<QString> text);

  MainScheduler& scheduler_;
  std::optional<QString> text_;
};

}  // namespace corvane
