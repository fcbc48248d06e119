#pragma once

#include <QPointer>
#include <QWidget>

namespace corvane {

class FilledButton;
class ThemedLabel;
class WindowAccessSetup;

// One line saying why other applications' windows are out of reach, with the button that sets
// up what the desktop lacks (on GNOME: installing or turning on Corvane's Shell extension) and,
// after it was pressed, the outcome. The setup's own line wins over the fallback text; the
// whole notice hides while both are empty.
class WindowAccessNotice : public QWidget {
  Q_OBJECT
 public:
  // `setup` may be null: then only the fallback text is shown.
  explicit WindowAccessNotice(WindowAccessSetup* setup, QWidget* parent = nullptr);

  // What is said when the setup has nothing to say (e.g. the window list's limitation).
  void setFallback(const QString& text);
  // Where the notice does not belong (another tab), it stays hidden whatever it has to say.
  void setApplicable(bool applicable);
  void refresh();

  ThemedLabel* note() const { return note_; }
  FilledButton* actionButton() const { return action_; }
  // What the button does, said before it is pressed.
  ThemedLabel* actionDetail() const { return detail_; }
  ThemedLabel* outcome() const { return outcome_; }

 private:
  void runSetUp();

  QPointer<WindowAccessSetup> setup_;
  QString fallback_;
  bool applicable_ = true;
  ThemedLabel* note_ = nullptr;
  FilledButton* action_ = nullptr;
  ThemedLabel* detail_ = nullptr;
  ThemedLabel* outcome_ = nullptr;
};

}  // namespace corvane
