/*
 * Builds the row for one pair of keys and keeps it in step with a binding. A choice in either
 * picker copies the pair last shown, replaces one end, writes it through the binding and reloads
 * caps and pickers from there. The pickers hold stored key names as values, while their labels and
 * the cap legends go through KeyLabels, so the two kinds of name must not be mixed. Deletion is
 * left to the host's callback.
 */
#include "ui/panes/keyboard/KeySubstitutionRow.h"

#include "model/KeyLabels.h"
#include "ui/SettingsPicker.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/keyboard/KeyCapView.h"
#include "ui/panes/keyboard/KeyboardPaneModel.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace corvane {
namespace {
// The stored key names, each shown as the desktop names the key ("Command" reads "Super"),
// in the character-code order of what is shown.
QList<SettingsPicker::Entry> keyEntries() {
  QList<SettingsPicker::Entry> entries;
  for (const QString& name : KeyboardPaneModel::keyNames()) entries.append({name, KeyLabels::keyNamed(name)});
  // keyNames() comes sorted by stored name, so relabelled keys have to move: "Command" would
  // otherwise stay among the C names although it reads "Super".
  std::sort(entries.begin(), entries.end(), [](const SettingsPicker::Entry& a, const SettingsPicker::Entry& b) {
    return a.label.toUcs4() < b.label.toUcs4();
  });
  return entries;
}
}  // namespace

KeySubstitutionRow::KeySubstitutionRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(10);
  const QList<SettingsPicker::Entry> entries = keyEntries();
  // Returns the cap, to be renamed later, and the box that goes into the row. The fixed box width
  // keeps the pickers aligned from row to row. The cap has no legend until show() names it, and
  // the box becomes its parent when the layout takes it.
  auto cap = [this] {
    auto* view = new KeyCapView(QString(), std::nullopt, false, false, KeyCapView::KeyCapSize::regular, this);
    auto* box = new QWidget(this);
    box->setFixedWidth(80);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view, 0, Qt::AlignCenter);
    return std::pair{view, box};
  };
  auto [sourceCap, sourceBox] = cap();
  sourceCap_ = sourceCap;
  row->addWidget(sourceBox);
  source_ = new SettingsPicker(entries, QString(), this);
  source_->setAccessibleName(QStringLiteral("Source key"));
  connect(source_, &SettingsPicker::valueChangedByUser, this, [this](const QString& name) {
    // The other end and the id come along with the copy. Without a binding nothing is stored, and
    // show() puts the picker back.
    KeySubstitution value = shown_;
    value.sourceKey = name;
    if (binding_) binding_->set(value);
    show();
  });
  row->addWidget(source_, 1);
  row->addWidget(new SymbolLabel(QStringLiteral("arrow.right.circle.fill"), 14, SmoothTheme::accent(), this));
  auto [targetCap, targetBox] = cap();
  targetCap_ = targetCap;
  row->addWidget(targetBox);
  target_ = new SettingsPicker(entries, QString(), this);
  target_->setAccessibleName(QStringLiteral("Target key"));
  connect(target_, &SettingsPicker::valueChangedByUser, this, [this](const QString& name) {
    KeySubstitution value = shown_;
    value.targetKey = name;
    if (binding_) binding_->set(value);
    show();
  });
  row->addWidget(target_, 1);
  auto* trash = makePaneTextButton(QStringLiteral("trash"), QString(), 10,
                                   SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), this);
  trash->setAccessibleName(QStringLiteral("Delete"));
  connect(trash, &QAbstractButton::clicked, this, [this] {
    if (onDelete_) onDelete_();
  });
  delete_ = trash;
  row->addWidget(trash);
}

// KeyboardPaneModel::substitutionBinding() refers to a position in the list. After a deletion, the
// rows behind it keep showing their old pair until this is called again.
void KeySubstitutionRow::setRow(PaneBinding<KeySubstitution> substitution) {
  binding_.emplace(std::move(substitution));
  show();
}

// Hides QWidget::show(); here it reloads the row from the binding and has no effect on visibility.
void KeySubstitutionRow::show() {
  shown_ = binding_ ? binding_->get() : KeySubstitution{};
  sourceCap_->setKeyName(KeyLabels::keyNamed(shown_.sourceKey));
  targetCap_->setKeyName(KeyLabels::keyNamed(shown_.targetKey));
  source_->setValue(shown_.sourceKey);
  target_->setValue(shown_.targetKey);
}

void KeySubstitutionRow::paintEvent(QPaintEvent*) {
  const bool dark = SmoothTheme::isDark(palette());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 15), 0.75));
  painter.setBrush(dark ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 8));
  // The inset of 0.4 is just over half the 0.75 pen, so the outline is not cut at the widget's
  // edge.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 8, 8);
}

}  // namespace corvane
