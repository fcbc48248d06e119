/*
 * Joins controls to stored settings in two directions. The read direction runs a refresh at once
 * and again from the store's observer; the write direction listens to the control's user signal,
 * sets the value and reads it back. The control is the context of both, while the lambdas hold the
 * setting by reference, so the setting must outlive the control.
 */
#include "ui/SettingBinding.h"

#include "ui/ElasticToggle.h"
#include "ui/SettingsCheckbox.h"
#include "ui/SettingsPicker.h"
#include "ui/SettingsSlider.h"

namespace corvane {

void followSetting(SettingsStore& store, SettingKey key, QObject* context, std::function<void()> refresh) {
  // Must run before the next line, which moves the function away.
  refresh();
  store.observe(key, context, std::move(refresh));
}

ElasticToggle* bindSetting(ElasticToggle* toggle, SettingsStore& store, BoolSetting& setting) {
  followSetting(store, setting.key(), toggle, [toggle, &setting] { toggle->setOn(setting()); });
  QObject::connect(toggle, &ElasticToggle::changedByUser, toggle, [toggle, &setting](bool on) {
    setting.set(on);
    // Read back at once, so the control is right even if the setter kept another value, without
    // relying on the observer being called.
    toggle->setOn(setting());
  });
  return toggle;
}

SettingsCheckbox* bindSetting(SettingsCheckbox* checkbox, SettingsStore& store, BoolSetting& setting) {
  followSetting(store, setting.key(), checkbox, [checkbox, &setting] { checkbox->setOn(setting()); });
  QObject::connect(checkbox, &SettingsCheckbox::changedByUser, checkbox, [checkbox, &setting](bool on) {
    setting.set(on);
    checkbox->setOn(setting());
  });
  return checkbox;
}

SettingsSlider* bindSetting(SettingsSlider* slider, SettingsStore& store, DoubleSetting& setting) {
  followSetting(store, setting.key(), slider, [slider, &setting] { slider->setValue(setting()); });
  QObject::connect(slider, &SettingsSlider::valueChangedByUser, slider, [slider, &setting](double value) {
    setting.set(value);
    slider->setValue(setting());
  });
  return slider;
}

SettingsPicker* bindPicker(SettingsPicker* picker, SettingsStore& store, SettingKey key,
                           std::function<QString()> read, std::function<void(const QString&)> write) {
  // Both directions need read, so each lambda holds its own copy; write is used by one only and is
  // moved.
  followSetting(store, key, picker, [picker, read] { picker->setValue(read()); });
  QObject::connect(picker, &SettingsPicker::valueChangedByUser, picker,
                   [picker, read, write = std::move(write)](const QString& tag) {
                     write(tag);
                     // After a tag that the enumeration pickers can't parse, nothing was written,
                     // and this returns the face to the stored entry.
                     picker->setValue(read());
                   });
  return picker;
}

SettingsPicker* bindSetting(SettingsPicker* picker, SettingsStore& store, TextSetting& setting) {
  return bindPicker(
      picker, store, setting.key(), [&setting] { return setting(); },
      [&setting](const QString& tag) { setting.set(tag); });
}

}  // namespace corvane
