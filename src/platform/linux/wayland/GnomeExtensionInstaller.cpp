/*
 * Puts the bundled GNOME Shell extension that fits the running shell into the user's extensions
 * folder and gets it turned on. need() combines the shell's view of the extension with the files
 * on disk, and the notice, the action texts and setUp() all follow from its answer. Installing
 * fills a hidden folder beside the target and renames it into place, so the target does not appear
 * half written. Turning on is asked of the shell over D-Bus first; when the shell does not know
 * the extension yet, its settings lists are edited through gsettings for the next login. The
 * helpers return an error text, or no value on success.
 */
#include "platform/linux/wayland/GnomeExtensionInstaller.h"

#include "platform/BoundedFile.h"
#include "platform/SafeFile.h"
#include "platform/TreeRemoval.h"
#include "platform/linux/wayland/GnomeExtensionVariant.h"
#include "platform/linux/wayland/GnomeSession.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

const QString kInstallerShell = QStringLiteral("org.gnome.Shell");
const QString kInstallerShellPath = QStringLiteral("/org/gnome/Shell");
const QString kInstallerExtensions = QStringLiteral("org.gnome.Shell.Extensions");
// The settings schema is spelled in lower case, unlike the bus name above; the two cannot stand in
// for each other.
const QString kInstallerSchema = QStringLiteral("org.gnome.shell");

QString extensionUuid() {
  return QString::fromLatin1(GnomeSession::kExtensionUuid);
}

// Must be called straight after the failed system call, before anything else can overwrite errno.
QString installerSystemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// What is left of an old copy that could not be removed, said in one line.
QString leftBehind(const QString& failure) {
  return QStringLiteral(
             "An old copy of the extension could not be removed (%1); it stays hidden beside the new "
             "one, and the next install tries again.")
      .arg(failure);
}

// Old copies an earlier install could not remove, or left when it was killed: hidden entries
// beside the extension, named like its staging folders. Whatever they are, they go whole.
QStringList removeEarlierStaging(const QString& parent) {
  const QString prefix = QStringLiteral(".") + extensionUuid() + QStringLiteral("-");
  // The six question marks stand for the six characters that QTemporaryDir puts in place of
  // XXXXXX. Hidden is needed for the leading dot, and System for entries such as pipes and broken
  // links.
  const QStringList names =
      QDir(parent).entryList({prefix + QStringLiteral("??????")},
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  QStringList failures;
  for (const QString& name : names) {
    const QString path = parent + QLatin1Char('/') + name;
    struct stat info {};
    // lstat() looks at the entry itself, so a link is judged by its own owner and not by its
    // target's. Entries that have vanished or belong to another user are passed over without a
    // note.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    if (auto failure = TreeRemoval::remove(path)) failures.append(leftBehind(*failure));
  }
  return failures;
}

QStringList bundledExtensionFiles(const QString& folder) {
  // QDir takes an empty path for the current directory, whose files would otherwise be listed as
  // the extension's.
  if (folder.isEmpty()) return {};
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

// The session may be null: need() then answers none, and the shell version comes from the options
// or is 0. Empty paths in the options are filled in here once, so the other methods can rely on
// them.
GnomeExtensionInstaller::GnomeExtensionInstaller(GnomeSession* session, Options options, QObject* parent)
    : WindowAccessSetup(parent), session_(session), options_(std::move(options)) {
  if (options_.dataHome.isEmpty())
    options_.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (options_.bundledRoot.isEmpty()) options_.bundledRoot = GnomeExtensionVariant::bundledRoot();
  // The shell's view of the extension changes on the session's thread.
  if (session) connect(session, &GnomeSession::extensionChanged, this, &WindowAccessSetup::changed);
}

QString GnomeExtensionInstaller::targetFolder() const {
  return options_.dataHome + QStringLiteral("/gnome-shell/extensions/") + extensionUuid();
}

// A version set in the options wins over the session's; 0 means that it is not known.
int GnomeExtensionInstaller::shellMajor() const {
  if (options_.shellMajor > 0) return options_.shellMajor;
  return session_ ? session_->shellMajor() : 0;
}

QString GnomeExtensionInstaller::bundledFolder() const {
  return GnomeExtensionVariant::folderFor(options_.bundledRoot, shellMajor());
}

int GnomeExtensionInstaller::timeoutMs() const {
  // Between 50 and 60000 milliseconds, so a wait neither ends at once nor goes on without limit;
  // 2.5 seconds gives 2500.
  return int(std::lround(std::clamp(options_.callTimeout, 0.05, 60.0) * 1000));
}

// Returns no value on success and an error text otherwise. The note is filled in on success alone
// and tells of old copies that could not be removed, which does not make the install fail. Until
// the rename, an error leaves the target as it was.
std::optional<QString> GnomeExtensionInstaller::installFiles(QString* note) const {
  const QString target = targetFolder();
  const QString parent = QFileInfo(target).path();
  if (QFileInfo(target).isSymLink())
    return QStringLiteral("%1 is a symbolic link; Corvane does not install through it. Remove it and try again.")
        .arg(target);
  if (!QDir().mkpath(parent)) return QStringLiteral("Could not create the folder %1.").arg(parent);
  const QString bundled = bundledFolder();
  const QStringList files = bundledExtensionFiles(bundled);
  if (files.isEmpty()) {
    if (shellMajor() <= 0) return QStringLiteral("GNOME Shell did not say its version, so Corvane cannot tell which extension fits it.");
    return QStringLiteral("This build of Corvane carries no GNOME Shell extension for GNOME Shell %1.").arg(shellMajor());
  }

  // Has to come before the new staging folder is made, because that folder's name matches the same
  // pattern and it would be removed as well.
  QStringList notes = removeEarlierStaging(parent);
  auto noted = [&notes, note]() -> std::optional<QString> {
    if (note) *note = notes.join(QLatin1Char(' '));
    return std::nullopt;
  };
  // Written beside the target, so that one rename puts it in place.
  QTemporaryDir staging(parent + QStringLiteral("/.") + extensionUuid() + QStringLiteral("-XXXXXX"));
  // From here on an early return deletes the staging folder with whatever was written to it,
  // through QTemporaryDir's destructor.
  if (!staging.isValid())
    return QStringLiteral("Could not write into %1: %2").arg(parent, staging.errorString());
  for (const QString& name : files) {
    QFile source(bundled + QLatin1Char('/') + name);
    if (!source.open(QIODevice::ReadOnly))
      return QStringLiteral("Could not read %1: %2").arg(source.fileName(), source.errorString());
    if (const auto failure = SafeFile::write(staging.filePath(name), source.readAll()))
      return QStringLiteral("Could not write %1: %2").arg(staging.filePath(name), *failure);
  }
  // QTemporaryDir makes its folder accessible to the owner alone. The rename carries permissions
  // along, so they are widened to 0755 beforehand.
  QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);

  const QByteArray from = QFile::encodeName(staging.path());
  const QByteArray to = QFile::encodeName(target);
  // With RENAME_NOREPLACE the kernel checks and renames in one step, so this succeeds just when
  // nothing is at the target. The staging path is then gone, and the automatic removal has nothing
  // left to do.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
    staging.setAutoRemove(false);
    return noted();
  }
  // EEXIST alone leads on to the exchange. Other errors, such as a file system that does not
  // support the flag, end the install here.
  if (errno != EEXIST) return QStringLiteral("Could not install into %1: %2").arg(target, installerSystemError());
  // Something is there: swap the new folder in, and what was there ends up at the staging path.
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0)
    return QStringLiteral("Could not replace %1: %2").arg(target, installerSystemError());
  // The staging path now holds the old copy. Its removal is done by hand below, so that a failure
  // can be put into the note.
  staging.setAutoRemove(false);
  // What was there, now at the staging path: a damaged old copy may be a file, a folder nested
  // past any path's length, or a link put there after the check above (removed, never followed).
  // The new copy is in place whatever happens to it.
  if (auto failure = TreeRemoval::remove(staging.path())) notes.append(leftBehind(*failure));
  return noted();
}

// True when every bundled file has a byte-for-byte equal copy in the target; further files there
// are not looked at. The answer is worked out from the disk at each call, so it follows changes
// made by others.
bool GnomeExtensionInstaller::filesInstalled() const {
  const QString target = targetFolder();
  if (QFileInfo(target).isSymLink()) return false;
  const QString folder = bundledFolder();
  const QStringList files = bundledExtensionFiles(folder);
  // Without this an empty bundle would count as installed, since the loop would find nothing to
  // object to.
  if (files.isEmpty()) return false;
  for (const QString& name : files) {
    QFile bundled(folder + QLatin1Char('/') + name);
    if (!bundled.open(QIODevice::ReadOnly)) return false;
    const QByteArray expected = bundled.readAll();
    // Whatever is there was put there by someone: only a regular file, never a link, and never
    // more than the bundled copy's size is read, so a pipe or a device cannot block or flood
    // the caller (the main thread).
    const BoundedFile::Result installed =
        BoundedFile::read(target + QLatin1Char('/') + name, expected.size(), BoundedFile::Links::refuse);
    if (!installed.ok() || installed.data != expected) return false;
  }
  return true;
}

// Decides from the shell's state, which may lag behind the disk: a copy installed during this
// session can still be reported as missing. Without a session there is nothing to set up.
GnomeExtensionInstaller::Need GnomeExtensionInstaller::need() const {
  if (!session_) return Need::none;
  const GnomeSession::Extension state = session_->extension();
  const bool installable = state == GnomeSession::Extension::missing || state == GnomeSession::Extension::failed ||
                           state == GnomeSession::Extension::outOfDate;
  // Checked before the switch so that no install is offered when there is nothing to copy. A
  // disabled extension is not held back by this, since turning it on needs no bundled files.
  if (installable && bundledFolder().isEmpty()) return Need::noVariant;
  switch (state) {
    case GnomeSession::Extension::disabled:
      return Need::enable;
    case GnomeSession::Extension::missing:
    // The shell read the copy it judged at its start; a fitting one put in place since waits
    // for the next login.
    case GnomeSession::Extension::outOfDate:
      // The condition is the whole "installedNow_ or filesInstalled()". The flag comes first and
      // spares reading the files once this object has installed them.
      return installedNow_ || filesInstalled() ? Need::newLogin : Need::install;
    case GnomeSession::Extension::failed:
      // The files are not compared here: an equal copy on disk may be the very one that failed to
      // start, and a new login would not help then. Just an install made by this object counts.
      return installedNow_ ? Need::newLogin : Need::install;
    case GnomeSession::Extension::unknown:
    case GnomeSession::Extension::noShell:
    case GnomeSession::Extension::enabled:
      break;
  }
  return Need::none;
}

// Gives the reason for the present need in one text, or an empty string when nothing is needed.
// Install has three wordings, for a copy that is out of date, one that failed and one that is
// missing.
QString GnomeExtensionInstaller::notice() const {
  switch (need()) {
    case Need::install:
      if (session_ && session_->extension() == GnomeSession::Extension::outOfDate)
        return QStringLiteral("The copy of Corvane's GNOME Shell extension installed here was made for another "
                              "version of GNOME Shell, so no window can be snapped or raised, and per-app settings "
                              "are not applied.");
      return session_ && session_->extension() == GnomeSession::Extension::failed
                 ? QStringLiteral("Corvane's GNOME Shell extension did not start, so no window can be snapped or "
                                  "raised, and per-app settings are not applied.")
                 : QStringLiteral("Snapping, raising and per-app settings need Corvane's GNOME Shell extension, "
                                  "which is not installed.");
    case Need::noVariant: {
      QStringList versions;
      // The versions are listed from the bundle itself, so the text follows what was shipped;
      // majors 45 and 46 would read "45, 46".
      for (const int major : GnomeExtensionVariant::supportedMajors(options_.bundledRoot))
        versions.append(QString::number(major));
      const QString shell = shellMajor() > 0 ? QStringLiteral("GNOME Shell %1").arg(shellMajor())
                                             : QStringLiteral("this version of GNOME Shell");
      return QStringLiteral("This version of Corvane has no GNOME Shell extension for %1 (only for GNOME Shell %2), "
                            "so snapping, raising and per-app settings reach X11 applications only.")
          .arg(shell, versions.join(QStringLiteral(", ")));
    }
    case Need::enable:
      return QStringLiteral(
          "Snapping, raising and per-app settings need Corvane's GNOME Shell extension, which is turned off.");
    case Need::newLogin:
      return QStringLiteral(
          "Corvane's GNOME Shell extension is installed: log out and back in so that GNOME Shell loads it.");
    case Need::none:
      break;
  }
  return {};
}

// Has a title just for the two needs that setUp() acts on. For a new login or a missing variant
// there is nothing to press, so the title is empty and notice() alone explains.
QString GnomeExtensionInstaller::actionTitle() const {
  switch (need()) {
    case Need::install:
      return QStringLiteral("Install GNOME Shell Extension");
    case Need::enable:
      return QStringLiteral("Turn On GNOME Shell Extension");
    case Need::newLogin:
    case Need::noVariant:
    case Need::none:
      break;
  }
  return {};
}

QString GnomeExtensionInstaller::actionDetail() const {
  switch (need()) {
    case Need::install:
      return QStringLiteral("Copies \"Corvane window access\" for GNOME Shell %1 into your GNOME Shell extensions "
                            "folder and turns it on. GNOME Shell loads a newly installed extension after you log out "
                            "and back in.")
          .arg(shellMajor());
    case Need::enable:
      return QStringLiteral("Turns on \"Corvane window access\" in GNOME Shell, as the Extensions app would.");
    case Need::newLogin:
    case Need::noVariant:
    case Need::none:
      break;
  }
  return {};
}

// Has three outcomes: an error when the call gave no usable answer, no error with known true when
// the shell took the request, and no error with known false when it has not loaded the extension.
// Blocks the caller for up to timeoutMs().
std::optional<QString> GnomeExtensionInstaller::enableThroughShell(bool& known) const {
  // Set before the call, so that it is also false when an error is returned; setUp() relies on
  // that after an install.
  known = false;
  QDBusMessage call = QDBusMessage::createMethodCall(kInstallerShell, kInstallerShellPath, kInstallerExtensions, QStringLiteral("EnableExtension"));
  call << extensionUuid();
  QDBusConnection bus = options_.bus;
  const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs());
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return QStringLiteral("GNOME Shell did not turn the extension on: %1")
        .arg(reply.errorMessage().isEmpty() ? QStringLiteral("no answer") : reply.errorMessage());
  // False: the shell has not loaded the extension (it reads new ones at the next login).
  known = reply.arguments().first().toBool();
  return std::nullopt;
}

std::optional<QString> GnomeExtensionInstaller::userExtensionsOff() const {
  QDBusMessage get = QDBusMessage::createMethodCall(kInstallerShell, kInstallerShellPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kInstallerExtensions << QStringLiteral("UserExtensionsEnabled");
  QDBusConnection bus = options_.bus;
  const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs());
  // A shell that does not answer or lacks the property is not taken as having extensions switched
  // off, so setUp() still reports success then.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  // Properties.Get wraps its value in a D-Bus variant, which has to be unpacked before the bool
  // can be read.
  if (qdbus_cast<QDBusVariant>(reply.arguments().first()).variant().toBool()) return std::nullopt;
  return QStringLiteral(
      "The extension is turned on, but GNOME has all user extensions switched off: switch them on in the "
      "Extensions app.");
}

// Adds the extension to the list under this key or takes it out, leaving the other entries and
// their order alone. The list is read, changed, written and read again, so up to three gsettings
// processes run one after another while the caller waits.
std::optional<QString> GnomeExtensionInstaller::editList(const QString& key, bool present) const {
  auto run = [&](const QStringList& arguments, QString& output) -> std::optional<QString> {
    QProcess gsettings;
    gsettings.setProcessEnvironment(options_.environment);
    gsettings.start(QStringLiteral("gsettings"), arguments);
    // Starting and finishing are waited for separately, so one run can take up to twice
    // timeoutMs().
    if (!gsettings.waitForStarted(timeoutMs())) return QStringLiteral("gsettings could not be run.");
    if (!gsettings.waitForFinished(timeoutMs())) {
      gsettings.kill();
      // Waits for the killed process to end, so that the QProcess is not destroyed while it still
      // runs.
      gsettings.waitForFinished();
      return QStringLiteral("gsettings did not answer.");
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
      return QStringLiteral("gsettings failed: %1").arg(QString::fromLocal8Bit(gsettings.readAllStandardError()).trimmed());
    output = QString::fromUtf8(gsettings.readAllStandardOutput());
    return std::nullopt;
  };
  QString current;
  if (auto error = run({QStringLiteral("get"), kInstallerSchema, key}, current)) return error;
  std::optional<QStringList> list = parseStringList(current);
  // An answer we cannot read is left alone rather than overwritten.
  if (!list) return QStringLiteral("GNOME's %1 setting could not be read.").arg(key);
  // Already as wanted, so nothing is written. Past this point the extension is absent when it is
  // to be added, so appending makes no duplicate; removeAll() takes out repeated entries too.
  if (list->contains(extensionUuid()) == present) return std::nullopt;
  if (present)
    list->append(extensionUuid());
  else
    list->removeAll(extensionUuid());
  QString ignored;
  if (auto error = run({QStringLiteral("set"), kInstallerSchema, key, formatStringList(*list)}, ignored)) return error;
  // gsettings hands the change to dconf and exits with success even when dconf could not save it
  // (it only warns): what was saved is read back.
  QString saved;
  if (auto error = run({QStringLiteral("get"), kInstallerSchema, key}, saved)) return error;
  const std::optional<QStringList> now = parseStringList(saved);
  // An answer that cannot be read counts as not saved, as does one in which the extension is not
  // where it was meant to be.
  if (!now || now->contains(extensionUuid()) != present)
    return QStringLiteral("GNOME's %1 setting could not be saved.").arg(key);
  return std::nullopt;
}

std::optional<QString> GnomeExtensionInstaller::enableForNextLogin() const {
  // The disabled list comes first because an entry there outweighs one in the enabled list. If
  // this edit fails, the enabled list is not touched.
  if (auto error = editList(QStringLiteral("disabled-extensions"), false)) return error;
  return editList(QStringLiteral("enabled-extensions"), true);
}

// Carries out what need() asks for and blocks while the shell and gsettings answer. A needed login
// counts as success, since the rest is up to the user, while a missing variant counts as failure.
WindowAccessSetup::Result GnomeExtensionInstaller::setUp() {
  const Need wanted = need();
  if (wanted == Need::none) return {true, QStringLiteral("Corvane's GNOME Shell extension needs nothing.")};
  if (wanted == Need::newLogin) return {true, notice()};
  if (wanted == Need::noVariant) return {false, notice()};
  if (wanted == Need::enable) {
    bool known = false;
    if (auto error = enableThroughShell(known)) return {false, *error};
    if (known) {
      // Even an enabled extension does not run while the switch for all user extensions is off, so
      // this is checked before success is reported.
      if (auto off = userExtensionsOff()) return {false, *off};
      return {true, QStringLiteral("Corvane's GNOME Shell extension is turned on.")};
    }
    // The shell no longer knows it (removed meanwhile): installed again below.
  }
  QString note;
  if (auto error = installFiles(&note)) return {false, *error};
  // Set before changed() is emitted, so that a listener asking need() at once is told to log in
  // again instead of to install, even while the shell still reports the extension as missing.
  installedNow_ = true;
  emit changed();
  bool known = false;
  // A shell that does not answer still reads the enabled list at the next login.
  if (enableThroughShell(known) || !known) {
    // Reached when the shell gave an error or does not know the extension, the usual case right
    // after a first install. The files stay in place if this fails.
    if (auto error = enableForNextLogin())
      return {false, QStringLiteral("The extension is installed, but it could not be turned on: %1").arg(*error)};
  }
  const QString done = QStringLiteral(
      "Corvane's GNOME Shell extension is installed and turned on. Log out and "
      "back in so that GNOME Shell loads it.");
  return {true, note.isEmpty() ? done : done + QLatin1Char(' ') + note};
}

// Reads the text form that gsettings prints for a list of strings, and gives no value for anything
// it cannot take in whole, so that editList() does not write back a shortened list. The text ['a',
// "it's"] gives the two items a and it's.
std::optional<QStringList> GnomeExtensionInstaller::parseStringList(const QString& text) {
  QString rest = text.trimmed();
  // An empty list is printed with its type, as "@as []", since its items cannot show it.
  if (rest.startsWith(QLatin1String("@as"))) rest = rest.mid(3).trimmed();
  if (!rest.startsWith(QLatin1Char('[')) || !rest.endsWith(QLatin1Char(']'))) return std::nullopt;
  rest = rest.mid(1, rest.size() - 2);
  // Each item is quoted with ' or " (whichever its text lacks), with backslash escapes.
  static const QRegularExpression item(QStringLiteral(R"re(\s*(?:'((?:[^'\\]|\\.)*)'|"((?:[^"\\]|\\.)*)")\s*(,|$))re"));
  QStringList list;
  qsizetype at = 0;
  while (at < rest.size()) {
    // Anchored at the current offset, so that unexpected text between items makes the match fail
    // instead of being skipped.
    const QRegularExpressionMatch m = item.match(rest, at, QRegularExpression::NormalMatch,
                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch() || m.capturedLength() == 0) {
      // Blanks after a last comma are no further item.
      if (rest.mid(at).trimmed().isEmpty()) break;
      return std::nullopt;
    }
    // The start tells which quotes matched, where the text could not: an empty item in single
    // quotes has a start but no length.
    const QString quoted = m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2);
    QString value;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
      // The pattern lets a backslash through just with a character behind it, so stepping to the
      // next index stays inside the item.
      if (quoted[i] == QLatin1Char('\\')) {
        // Only the quoting escapes come back unchanged from formatStringList(); a list with
        // others is not rewritten.
        ++i;
        if (!QStringLiteral("\\'\"").contains(quoted[i])) return std::nullopt;
      }
      value += quoted[i];
    }
    list.append(value);
    at = m.capturedEnd(0);
    // An item without a comma has to be the last one; text behind it makes the whole list
    // unreadable.
    if (m.captured(3).isEmpty()) {
      if (at < rest.size()) return std::nullopt;
      break;
    }
  }
  return list;
}

// Writes the list in the form that parseStringList() reads back to the same items. Single quotes
// are used throughout, so double quotes inside an item need no escape; an empty list becomes [].
QString GnomeExtensionInstaller::formatStringList(const QStringList& list) {
  QStringList quoted;
  for (QString value : list) {
    // Backslashes go first. In the other order the backslash put before a quote would itself be
    // doubled, and it's would come out as it\\'s, where the quote ends the item early.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    quoted.append(QLatin1Char('\'') + value + QLatin1Char('\''));
  }
  return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

}  // namespace corvane
