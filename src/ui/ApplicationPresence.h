#pragma once

#include "model/SettingsHooks.h"

#include <QObject>

namespace corvane {

class SettingsStore;

// Whether the application presents itself as a regular app (a taskbar entry, active) or as an
// accessory living in the tray. Linux has no Dock and no activation policy, so the policy is
// recorded here for the rules that depend on it, and the one real effect is raising our windows
// when activated. Main thread only.
class ApplicationPresence : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  static ApplicationPresence& shared();
  // Lets the settings' Dock and menu-bar change handlers switch this presence.
  void connectTo(SettingsStore& settings);

  ActivationPolicy activationPolicy() const { return policy_; }
  void setActivationPolicy(ActivationPolicy policy);
  // Brings the application forward ignoring other applications.
  void activateIgnoringOtherApps();
  int activationCount() const { return activations_; }

 signals:
  void activationPolicyChanged(corvane::ActivationPolicy policy);

 private:
  ActivationPolicy policy_ = ActivationPolicy::accessory;
  int activations_ = 0;
};

}  // namespace corvane
