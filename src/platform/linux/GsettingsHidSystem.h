#pragma once

#include "platform/HidSystem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// The pointer acceleration of desktops that keep it in GSettings
// (org.gnome.desktop.peripherals.mouse, read by GNOME and others through
// libinput). libinput knows two profiles, not an acceleration amount: −1
// selects the flat profile (no acceleration), any other value the adaptive one.
// The tool runs with an argument vector, never through a shell.
class GsettingsHidSystem : public HidSystem {
 public:
  explicit GsettingsHidSystem(QString program = QStringLiteral("gsettings"));

  bool isAccelerationSettable() const override;
  bool setPointerAcceleration(int64_t value) override;

 private:
  // Exit code and standard output; absent when the tool did not run to the end.
  std::optional<std::pair<int, QByteArray>> runTool(const QStringList& arguments) const;

  QString program_;
  mutable std::optional<bool> settable_;
};

}  // namespace corvane
