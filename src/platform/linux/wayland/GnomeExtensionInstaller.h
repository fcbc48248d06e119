#pragma once

#include "platform/WindowAccessSetup.h"

#include <QDBusConnection>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

namespace corvane {

class GnomeSession;

// Corvane's GNOME Shell extension for the user: copies the files bundled with the program into
// the user's extensions folder and turns the extension on, when the user asks for it.
// GNOME Shell 43 reads its extensions folder only when it starts: an extension installed while
// it runs is unknown to it until the next login, so the installer also adds it to the shell's
// list of enabled extensions, and the user is told to log out and back in. An extension the
// shell already knows (installed for every user, or turned off by the user) is turned on at once
// through the shell's Extensions interface. Without a GNOME session nothing is needed.
class GnomeExtensionInstaller : public WindowAccessSetup {
  Q_OBJECT
 public:
  struct Options {
    QString dataHome;  // $XDG_DATA_HOME; empty: the user's, as Qt finds it
    QDBusConnection bus = QDBusConnection::sessionBus();
    double callTimeout = 5.0;  // seconds each call to the shell or to gsettings may take
    // For gsettings, which writes the shell's settings through the session's dconf.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The shell's major version, which picks the variant installed; 0: the running shell's, as
    // the session read it.
    int shellMajor = 0;
    // Where the variants are (GnomeExtensionVariant): the ones inside the program.
    QString bundledRoot;
  };

  // `session`: the running GNOME session's window adapter, whose view of the extension says
  // what is needed; null: not a GNOME session.
  GnomeExtensionInstaller(GnomeSession* session, Options options, QObject* parent = nullptr);

  // <dataHome>/gnome-shell/extensions/<uuid>
  QString targetFolder() const;
  // Puts the bundled files in place of whatever the folder held, all at once (a new folder is
  // renamed over the old one). Refuses a symbolic link in the folder's place. The failure's
  // description, or absent. Old copies (the one replaced, and any an earlier install left hidden
  // beside it) are removed; what of them cannot be removed does not fail the install but is
  // described in `note` (empty when all went).
  std::optional<QString> installFiles(QString* note = nullptr) const;
  // The folder holds exactly the bundled files of the variant for the shell.
  bool filesInstalled() const;
  // The bundled variant for the shell: empty when its version is unknown or none lists it.
  QString bundledFolder() const;
  int shellMajor() const;

  QString notice() const override;
  QString actionTitle() const override;
  QString actionDetail() const override;
  Result setUp() override;

  // A GSettings string list as gsettings prints it ("['a', 'b']", "@as []"); absent when the
  // text is not one.
  static std::optional<QStringList> parseStringList(const QString& text);
  // The same list in the form gsettings reads.
  static QString formatStringList(const QStringList& list);

 private:
  enum class Need { none, install, enable, newLogin, noVariant };
  Need need() const;
  int timeoutMs() const;
  // The shell's own enabling: true when it knew the extension and turned it on.
  std::optional<QString> enableThroughShell(bool& known) const;
  std::optional<QString> userExtensionsOff() const;
  // Adds the extension to the shell's enabled list (and takes it off the disabled one) for
  // the next login.
  std::optional<QString> enableForNextLogin() const;
  std::optional<QString> editList(const QString& key, bool present) const;

  QPointer<GnomeSession> session_;
  Options options_;
  bool installedNow_ = false;  // this run copied the files; the shell reads them at the next login
};

}  // namespace corvane
