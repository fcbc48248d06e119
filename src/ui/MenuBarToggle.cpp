/*
 * Ties a row to a Boolean setting in one direction at a time: a click only writes the setting, and
 * the observer then calls refresh() to update the row. The check box holds no state and paints
 * from the row's on_ and scale_.
 */
#include "ui/MenuBarToggle.h"

#include "model/SettingsStore.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QPainter>

namespace corvane {

class MenuBarToggle::CheckBox : public QWidget {
 public:
  explicit CheckBox(MenuBarToggle* row) : QWidget(row), row_(row) { setFixedSize(17, 16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre so that the box grows evenly on all sides when scaled.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(row_->scale_, row_->scale_);
    SettingsCheckbox::paintBox(p, QRectF(-8, -8, 16, 16), row_->on_, SmoothTheme::isDark(palette()));
  }

 private:
  MenuBarToggle* row_;
};

MenuBarToggle::MenuBarToggle(const QString& label, const QString& systemImage, SettingsStore& settings,
                             BoolSetting& isOn, QWidget* parent)
    : MenuBarRow(label, systemImage, parent), setting_(isOn) {
  box_ = new CheckBox(this);
  addTrailing(box_);
  connect(this, &QAbstractButton::clicked, this, [this] { setting_.set(!setting_()); });
  settings.observe(setting_.key(), this, [this] { refresh(true); });
  refresh(false);
}

void MenuBarToggle::refresh(bool animated) {
  const bool on = setting_();
  // The unanimated first call counts as a change even if the setting is false, like on_ initially,
  // so the scale is always set.
  const bool changed = on != on_ || !animated;
  on_ = on;
  icon()->setColor(on ? SmoothTheme::accent() : SmoothTheme::secondaryText(isDarkAppearance()));
  titleLabel()->setFont(SmoothTheme::font(11.5, on ? QFont::Medium : QFont::Normal));
  const qreal target = on ? 1.05 : 1.0;
  if (!changed) return;
  if (!animated) {
    scale_ = target;
    box_->update();
    return;
  }
  // Starts from the present scale, so a flip in mid-spring does not jump.
  SmoothTheme::animate(this, SmoothTheme::bouncySpring, scale_, target, [this](const QVariant& v) {
    scale_ = v.toDouble();
    box_->update();
  });
}

}  // namespace corvane
