/*
 * Keeps one shared record of the activation policy and signals only real changes. The hook set by
 * connectTo() captures this object by pointer, so the presence must outlive the hook's last call.
 */
#include "ui/ApplicationPresence.h"

#include "model/SettingsStore.h"

#include <QApplication>
#include <QWidget>

namespace corvane {

ApplicationPresence& ApplicationPresence::shared() {
  static ApplicationPresence instance;
  return instance;
}

void ApplicationPresence::connectTo(SettingsStore& settings) {
  settings.hooks().setActivationPolicy = [this](ActivationPolicy policy) { setActivationPolicy(policy); };
}

void ApplicationPresence::setActivationPolicy(ActivationPolicy policy) {
  if (policy == policy_) return;
  policy_ = policy;
  emit activationPolicyChanged(policy);
}

void ApplicationPresence::activateIgnoringOtherApps() {
  ++activations_;
  // With no active window only the counter moves.
  if (QWidget* active = QApplication::activeWindow()) active->activateWindow();
}

}  // namespace corvane
