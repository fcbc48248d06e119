#include "ui/panes/keyboard/FunctionKeyMappingRow.h"

#include "ui/SettingsCheckbox.h"
#include "ui/SmoothTheme.h"
#include "ui/editors/ActionPicker.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/keyboard/KeyCapView.h"

#include <QHBoxLayout>
#include <QPainter>

namespace corvane {
namespace {
constexpr struct {
  const char* glyph;
  uint64_t bit;
} kChips[] = {{"⇧", 1}, {"⌃", 2}, {"⌥", 4}, {"⌘", 8}};

QWidget* cell(QWidget* content, int width, Qt::Alignment alignment, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setFixedWidth(width);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content, 0, alignment);
  return box;
}
}  // namespace

FunctionKeyMappingRow::FunctionKeyMappingRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  key_ = new KeyCapView(QStringLiteral("F1"), std::nullopt, false, false, KeyCapView::KeyCapSize::small, this);
  // The cap's shadow room overhangs its 44 pt column.
  row->addWidget(cell(key_, 44, Qt::AlignLeft, this));
  auto* chips = new QWidget(this);
  chips->setFixedWidth(86);
  auto* chipRow = new QHBoxLayout(chips);
  chipRow->setContentsMargins(0, 0, 0, 0);
  chipRow->setSpacing(2);
  for (size_t i = 0; i < std::size(kChips); ++i) {
    chips_[i] = new ModifierChip(QString::fromUtf8(kChips[i].glyph), false, chips);
    const EventModifiers bit(kChips[i].bit);
    connect(chips_[i], &QAbstractButton::clicked, this, [this, bit] {
      if (onToggle_) onToggle_(bit);
    });
    chipRow->addWidget(chips_[i]);
  }
  chipRow->addStretch(1);
  row->addWidget(chips);
  action_ = new ActionPicker(ButtonAction::doNothing(), true, this);
  connect(action_, &ActionPicker::actionChangedByUser, this, [this](const ButtonAction& action) {
    FunctionKeyMapping value = shown_;
    value.action = action;
    write(value);
  });
  row->addWidget(action_, 1);
  enabled_ = new SettingsCheckbox(QString(), true, 11, this);
  enabled_->setAccessibleName(QStringLiteral("Active"));
  connect(enabled_, &SettingsCheckbox::changedByUser, this, [this](bool on) {
    FunctionKeyMapping value = shown_;
    value.isEnabled = on;
    write(value);
  });
  row->addWidget(cell(enabled_, 44, Qt::AlignCenter, this));
  auto* trash = makePaneTextButton(QStringLiteral("trash"), QString(), 9,
                                   SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  trash->setAccessibleName(QStringLiteral("Delete"));
  connect(trash, &QAbstractButton::clicked, this, [this] {
    if (onDelete_) onDelete_();
  });
  delete_ = cell(trash, 44, Qt::AlignCenter, this);
  row->addWidget(delete_);
}

void FunctionKeyMappingRow::setRow(PaneBinding<FunctionKeyMapping> mapping, bool isHighlighted) {
  binding_.emplace(std::move(mapping));
  if (highlighted_ != isHighlighted) {
    highlighted_ = isHighlighted;
    update();
  }
  show();
}

void FunctionKeyMappingRow::show() {
  shown_ = binding_ ? binding_->get() : FunctionKeyMapping{};
  key_->setKeyName(QStringLiteral("F%1").arg(shown_.functionKey));
  key_->setSelected(highlighted_);
  for (size_t i = 0; i < std::size(kChips); ++i)
    chips_[i]->setOn(shown_.modifiers.contains(EventModifiers(kChips[i].bit)));
  action_->setAction(shown_.action);
  enabled_->setOn(shown_.isEnabled);
}

void FunctionKeyMappingRow::write(const FunctionKeyMapping& value) {
  if (binding_) binding_->set(value);
  show();
}

void FunctionKeyMappingRow::paintEvent(QPaintEvent*) {
  const bool dark = SmoothTheme::isDark(palette());
  QColor fill, outline;
  qreal width = 0.75;
  if (highlighted_) {
    fill = SmoothTheme::accent();
    fill.setAlphaF(dark ? 0.15f : 0.10f);
    outline = SmoothTheme::accent();
    outline.setAlphaF(0.4f);
    width = 1;
  } else {
    fill = dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8);
    outline = dark ? QColor(255, 255, 255, 15) : QColor(0, 0, 0, 15);
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(outline, width));
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

}  // namespace corvane
