#pragma once

#include "model/ButtonAction.h"
#include "ui/PopupMenuButton.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <span>

namespace corvane {

class KeyShortcutRecorderSheet;

// The compact control every trigger row binds an action with: a face naming the current action
// and a menu of every choice (nothing, pass-through, the built-in actions in titled sections,
// ready-made shortcuts and a recorder for any other). The action belongs to the host: setAction()
// mirrors it (no signal); each menu choice or recorder save emits actionChangedByUser once with
// exactly the chosen value. The picker stores nothing and runs no action.
class ActionPicker : public PopupMenuButton {
  Q_OBJECT
 public:
  struct Section {
    const char* title;
    std::span<const SystemAction> actions;
  };
  struct Preset {
    const char* title;
    KeyShortcut shortcut;
  };

  explicit ActionPicker(const ButtonAction& action, bool compact = false, QWidget* parent = nullptr);

  const ButtonAction& action() const { return action_; }
  void setAction(const ButtonAction& action);
  bool isCompact() const { return compact_; }

  // The built-in actions the menu offers, in titled sections, and the ready-made shortcuts.
  static std::span<const Section> sections();
  static const QList<Preset>& presets();
  // The symbol the face shows for an action.
  static QString symbolFor(const ButtonAction& action);

  // The recorder while it is open (after "Record Custom Shortcut…"), else null.
  KeyShortcutRecorderSheet* recorder() const;
  void openRecorder();

 signals:
  void actionChangedByUser(const corvane::ButtonAction& action);

 protected:
  void paintBackground(QPainter& painter, const QRectF& rect) override;

 private:
  void buildMenu(QMenu& menu);
  void choose(const ButtonAction& action);

  ButtonAction action_;
  bool compact_;
  QPointer<KeyShortcutRecorderSheet> recorder_;
};

}  // namespace corvane
