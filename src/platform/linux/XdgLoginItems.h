#pragma once

#include "platform/LoginItems.h"

namespace corvane {

// The login item as an XDG autostart entry: a desktop file under
// $XDG_CONFIG_HOME/autostart that starts this program.
class XdgLoginItems : public LoginItems {
 public:
  // configHome: empty for the user's configuration folder.
  explicit XdgLoginItems(QString executable, QString configHome = {});

  bool isEnabled() const override;
  std::optional<QString> setEnabled(bool enabled) override;

  QString entryPath() const;
  // One Exec argument, quoted and escaped for a desktop file.
  static QString quoteExecArgument(const QString& argument);

 private:
  QString executable_;
  QString configHome_;
};

}  // namespace corvane
