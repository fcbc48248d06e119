/*
 * Builds a lookup table of installed applications from their .desktop files and answers queries
 * against it. load() walks the folders in the order given, derives an id from each file's relative
 * path, and has parse() read the file. parse() in turn uses commandLine() to find the program
 * behind the Exec line. Each accepted entry is stored by id, while two side indexes map program
 * names and declared window classes to that id. The lookups return copies, or nothing when no
 * entry matches.
 */
#include "platform/linux/DesktopEntries.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace corvane {

DesktopEntries DesktopEntries::loadDefault() {
  return load(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
}

DesktopEntries DesktopEntries::load(const QStringList& applicationDirs) {
  DesktopEntries entries;
  for (const QString& dir : applicationDirs) {
    const QString root = QDir(dir).absolutePath() + QLatin1Char('/');
    QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      // The id is the path below the folder with slashes turned into dashes: "kde/foo.desktop"
      // under the root becomes "kde-foo". The trailing slash in root keeps the id from starting
      // with a dash.
      QString id = path.mid(root.size());
      id.chop(8);  // ".desktop"
      id.replace(QLatin1Char('/'), QLatin1Char('-'));
      // Folders are visited in order, so the first accepted file for an id wins and later ones are
      // not even parsed.
      if (entries.byId_.contains(id)) continue;
      auto entry = parse(path, id);
      if (!entry) continue;
      // The first entry to name a program or a class keeps it. An entry with neither is still
      // stored and can be found by id.
      if (!entry->program.isEmpty() && !entries.idByProgram_.contains(entry->program))
        entries.idByProgram_.insert(entry->program, id);
      const QString windowClass = entry->startupWindowClass.toLower();
      if (!windowClass.isEmpty() && !entries.idByWindowClass_.contains(windowClass))
        entries.idByWindowClass_.insert(windowClass, id);
      entries.byId_.insert(id, *entry);
    }
  }
  return entries;
}

std::optional<DesktopEntry> DesktopEntries::parse(const QString& path, const QString& id) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&file);
  bool inEntry = false;
  QHash<QString, QString> values;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      // The next group header ends the reading, so keys of later groups, such as an action's own
      // Exec, never mix with the main entry's.
      if (inEntry) break;
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    // The first occurrence of a key wins. Splitting at the first '=' keeps later ones in the
    // value, and a translated key such as "Name[de]" stays separate from "Name".
    if (!values.contains(key)) values.insert(key, line.mid(eq + 1).trimmed());
  }
  if (values.value(QStringLiteral("Type")) != QLatin1String("Application")) return std::nullopt;
  if (values.value(QStringLiteral("Hidden")) == QLatin1String("true")) return std::nullopt;
  DesktopEntry entry;
  entry.id = id;
  entry.path = path;
  entry.name = values.value(QStringLiteral("Name"));
  entry.exec = values.value(QStringLiteral("Exec"));
  entry.icon = values.value(QStringLiteral("Icon"));
  entry.startupWindowClass = values.value(QStringLiteral("StartupWMClass"));
  entry.noDisplay = values.value(QStringLiteral("NoDisplay")) == QLatin1String("true");
  const QStringList argv = commandLine(entry.exec);
  qsizetype first = 0;
  // "env LANG=C /usr/bin/foo %U" yields the arguments env, LANG=C and /usr/bin/foo; first moves to
  // 2 and the program becomes "foo". If nothing follows the assignments, program stays empty.
  if (!argv.isEmpty() && QFileInfo(argv[0]).fileName() == QLatin1String("env")) {
    first = 1;
    while (first < argv.size() && argv[first].contains(QLatin1Char('='))) ++first;
  }
  if (first < argv.size()) entry.program = QFileInfo(argv[first]).fileName();
  return entry;
}

QStringList DesktopEntries::commandLine(const QString& exec) {
  QStringList result;
  for (QString arg : QProcess::splitCommand(exec)) {
    // Field codes stand for files, URLs and names the launcher would pass; none are passed here.
    if (arg.size() == 2 && arg[0] == QLatin1Char('%')) {
      if (arg[1] == QLatin1Char('%')) result.append(QStringLiteral("%"));
      continue;
    }
    // Within a longer argument only the escaped percent sign is undone, so "50%%" becomes "50%".
    arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
    result.append(arg);
  }
  return result;
}

std::optional<DesktopEntry> DesktopEntries::byId(const QString& id) const {
  auto it = byId_.constFind(id);
  if (it == byId_.constEnd()) return std::nullopt;
  return *it;
}

std::optional<DesktopEntry> DesktopEntries::byWindowClass(const QString& windowClass,
                                                          const QString& instance) const {
  for (const QString& name : {windowClass, instance}) {
    if (name.isEmpty()) continue;
    const QString lower = name.toLower();
    // The index holds ids whose entries load() stored in the same pass, so this byId() finds its
    // entry.
    if (auto it = idByWindowClass_.constFind(lower); it != idByWindowClass_.constEnd()) return byId(*it);
  }
  for (const QString& name : {windowClass, instance}) {
    if (name.isEmpty()) continue;
    // The ids keep their original case as hash keys, so a match that ignores case has to scan them
    // all. Hash order is unspecified: if two ids differ only in case, either may be returned.
    for (auto it = byId_.constBegin(); it != byId_.constEnd(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0) return *it;
  }
  if (windowClass.isEmpty()) return std::nullopt;
  // The class "Nautilus" finds "org.gnome.Nautilus" this way. The leading dot makes the class
  // match a whole last component, not just the tail of a longer word.
  const QString suffix = QLatin1Char('.') + windowClass;
  for (auto it = byId_.constBegin(); it != byId_.constEnd(); ++it)
    if (it.key().endsWith(suffix, Qt::CaseInsensitive)) return *it;
  return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::byProgram(const QString& programFileName) const {
  auto it = idByProgram_.constFind(programFileName);
  if (it == idByProgram_.constEnd()) return std::nullopt;
  return byId(*it);
}

}  // namespace corvane
