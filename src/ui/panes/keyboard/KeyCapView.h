#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace corvane {

// One keyboard key drawn as a small physical key cap: a darker base slab below a raised top
// surface, the legend on top (with an optional accent prefix naming modifiers), a soft shadow,
// and small movements while hovered or pressed. Display only: it edits and reports nothing.
class KeyCapView : public QWidget {
  Q_OBJECT
 public:
  enum class KeyCapSize { small, regular, large };

  struct Metrics {
    qreal width, height, legendFontSize, modifiersFontSize;
  };
  // The colours of one state; where several states apply, selected wins, then pressed, then hovered.
  struct Colors {
    QColor base;
    QColor surfaceTop, surfaceBottom;
    QColor borderTop, borderBottom;
    QColor legend;
    QColor shadow;
  };
  // Where the layers sit for a state.
  struct Geometry {
    qreal baseDrop;       // the slab below the surface
    qreal surfaceOffset;  // positive is down
    qreal borderWidth;
    qreal scale;
    qreal shadowRadius, shadowOffset;
  };

  KeyCapView(const QString& keyName, const std::optional<QString>& modifiers, bool isPressed, bool isSelected,
             KeyCapSize size, QWidget* parent = nullptr);

  QString keyName() const { return keyName_; }
  void setKeyName(const QString& keyName);
  std::optional<QString> modifiers() const { return modifiers_; }
  void setModifiers(const std::optional<QString>& modifiers);
  bool isPressed() const { return pressed_; }
  void setPressed(bool pressed);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  KeyCapSize size() const { return size_; }
  bool isHovered() const { return hovered_; }

  static Metrics metrics(KeyCapSize size);
  static Colors colors(bool selected, bool pressed, bool hovered, bool dark);
  static Geometry geometry(bool selected, bool pressed, bool hovered, bool dark);
  // The prefix is shown only when present and not empty.
  bool showsModifiers() const { return modifiers_ && !modifiers_->isEmpty(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString keyName_;
  std::optional<QString> modifiers_;
  bool pressed_;
  bool selected_;
  KeyCapSize size_;
  bool hovered_ = false;
};

}  // namespace corvane
