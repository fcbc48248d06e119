/*
 * Works out where the shared library that holds the application may lie, loads it, and checks it
 * before handing out its entry function. The paths from candidates go to load, which opens the
 * first one that is a regular file and tries no later path if that file turns out unusable. The
 * Loaded it returns carries either an entry function or an error text for the user.
 */
#include "launcher/ApplicationLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>

namespace corvane::ApplicationLibrary {

// Works on the path text alone, without looking at the disk. With the program
// /opt/corvane/bin/corvane and the folder ../lib/corvane, the second path is
// /opt/corvane/lib/corvane/corvane-application.so, since cleanPath folds the "..".
QStringList candidates(const QString& programPath, const QString& installedFolder) {
  const QDir folder = QFileInfo(programPath).dir();
  return {QDir::cleanPath(folder.filePath(QLatin1String(kFileName))),
          QDir::cleanPath(folder.filePath(installedFolder + QLatin1Char('/') + QLatin1String(kFileName)))};
}

QStringList candidates() {
  // The executable itself, so that neither a symbolic link to it, nor the environment, nor the
  // current folder decides which code is loaded.
  const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  // An empty list is how load learns that the program's own place is unknown, which has a message
  // of its own.
  if (program.isEmpty() || QDir::isRelativePath(program)) return {};
  return candidates(program, QStringLiteral(CORVANE_APPLICATION_LIBRARY_FOLDER));
}

Loaded load(const QStringList& paths, const char* expectedBuild) {
  QString path;
  for (const QString& candidate : paths)
    if (QFileInfo(candidate).isFile()) {
      path = candidate;
      break;
    }
  if (paths.isEmpty())
    return {nullptr, QStringLiteral("Corvane cannot tell where its program file is, so it cannot find its "
                                    "application library (%1).")
                         .arg(QLatin1String(kFileName))};
  if (path.isEmpty())
    return {nullptr, QStringLiteral("Corvane's application library (%1) is missing; it was looked for at %2. "
                                    "Reinstall Corvane.")
                         .arg(QLatin1String(kFileName), paths.join(QStringLiteral(" and ")))};
  // Never unloaded: the application runs until the process ends.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves all function references during dlopen, so a missing symbol ends here with a
  // message and not at some later call.
  if (!handle)
    return {nullptr, QStringLiteral("Corvane's application library %1 cannot be loaded: %2")
                         .arg(path, QString::fromLocal8Bit(::dlerror()))};
  const auto* build = static_cast<const char*>(::dlsym(handle, ApplicationEntry::kBuildSymbol));
  auto main = reinterpret_cast<ApplicationEntry::Main>(::dlsym(handle, ApplicationEntry::kMainSymbol));
  if (!build || !main) {
    ::dlclose(handle);
    return {nullptr, QStringLiteral("%1 is not Corvane's application library, or belongs to an incompatible "
                                    "version. Reinstall Corvane.")
                         .arg(path)};
  }
  // Bounded: a foreign library's text need not end where ours does.
  const QByteArray libraryBuild(build, qsizetype(::strnlen(build, 64)));
  if (libraryBuild != expectedBuild) {
    ::dlclose(handle);
    // libraryBuild holds its own copy of the text, so it can still be quoted after dlclose may
    // have unmapped the library.
    return {nullptr, QStringLiteral("Corvane's application library %1 belongs to Corvane %2, but this program is "
                                    "Corvane %3. Reinstall Corvane.")
                         .arg(path, QString::fromUtf8(libraryBuild), QString::fromUtf8(expectedBuild))};
  }
  return {main, {}};
}

}  // namespace corvane::ApplicationLibrary
