#pragma once

#include <QWidget>

namespace corvane {

// The decorative studio backdrop behind the settings window in the demo recordings: a diagonal
// gradient with a soft accent glow in the middle and a faint rounded edge, dark or light.
class StudioBackdropView : public QWidget {
  Q_OBJECT
 public:
  enum class Theme { dark, light };

  explicit StudioBackdropView(Theme theme, QWidget* parent = nullptr);
  Theme theme() const { return theme_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Theme theme_;
};

}  // namespace corvane
