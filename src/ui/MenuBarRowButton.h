#pragma once

#include "ui/MenuBarRow.h"

#include <functional>
#include <optional>

namespace corvane {

// A menu-bar row that runs an action on click, with an optional shortcut text at its trailing
// edge. The text is a label only: the row registers no key. A destructive row is drawn in red.
class MenuBarRowButton : public MenuBarRow {
  Q_OBJECT
 public:
  MenuBarRowButton(const QString& title, const QString& systemImage, const QColor& iconColor,
                   const std::optional<QString>& shortcutText, bool isDestructive,
                   std::function<void()> action, QWidget* parent = nullptr);

  bool isDestructive() const { return destructive_; }
  std::optional<QString> shortcutText() const { return shortcut_; }
  QColor iconColor() const;
  QColor titleColor() const;
  QColor hoverColor() const override;

 private:
  bool destructive_;
  std::optional<QString> shortcut_;
  QColor iconColor_;
};

}  // namespace corvane
