/*
 * Holds one optional warning text and schedules its removal, with every change going through
 * setText.
 */
#include "ui/panes/PaneWarning.h"

#include "platform/MainScheduler.h"

namespace corvane {

PaneWarning::PaneWarning(MainScheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

void PaneWarning::show(const QString& text) {
  setText(text);
  scheduler_.postAfter(
      kLifetimeSeconds,
      [this, text] {
        if (text_ == text) setText(std::nullopt);
      },
      this);
}

void PaneWarning::clear() {
  setText(std::nullopt);
}

void PaneWarning::setText(std::optional<QString> text) {
  // Equal values stop here, so clearing an already empty warning emits nothing.
  if (text_ == text) return;
  text_ = std::move(text);
  emit changed();
}

}  // namespace corvane
