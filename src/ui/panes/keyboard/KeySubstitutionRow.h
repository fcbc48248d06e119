#pragma once

#include "model/KeySubstitution.h"
#include "ui/panes/PaneBinding.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

class KeyCapView;
class SettingsPicker;

// One key substitution: the source key cap and picker, an arrow, the target key cap and picker,
// and delete. Pickers write through the binding; refreshed in place with setRow().
class KeySubstitutionRow : public QWidget {
  Q_OBJECT
 public:
  explicit KeySubstitutionRow(QWidget* parent = nullptr);

  void setRow(PaneBinding<KeySubstitution> substitution);
  void setOnDelete(std::function<void()> handler) { onDelete_ = std::move(handler); }

  const KeySubstitution& substitution() const { return shown_; }
  SettingsPicker* sourcePicker() const { return source_; }
  SettingsPicker* targetPicker() const { return target_; }
  KeyCapView* sourceCap() const { return sourceCap_; }
  KeyCapView* targetCap() const { return targetCap_; }
  QWidget* deleteButton() const { return delete_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void show();

  std::optional<PaneBinding<KeySubstitution>> binding_;
  KeySubstitution shown_;
  std::function<void()> onDelete_;
  KeyCapView* sourceCap_;
  SettingsPicker* source_;
  KeyCapView* targetCap_;
  SettingsPicker* target_;
  QWidget* delete_;
};

}  // namespace corvane
