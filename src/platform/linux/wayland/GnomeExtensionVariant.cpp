/*
 * Picks the bundled copy of the extension that fits a shell version. Both lookups rescan the
 * folders under the root on each call and keep nothing between calls. The versions listed in the
 * metadata go through the same parser as a version text passed to shellMajor, so the two compare
 * as plain integers.
 */
#include "platform/linux/wayland/GnomeExtensionVariant.h"

#include "platform/linux/wayland/GnomeSession.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace corvane::GnomeExtensionVariant {

namespace {

struct Variant {
  QString folder;
  QList<int> majors;
};

// Skips a folder whose metadata cannot be opened or names another uuid. One that lists no readable
// version stays in the result with no majors, so it matches no shell.
QList<Variant> variants(const QString& root) {
  const QString uuid = QString::fromLatin1(GnomeSession::kExtensionUuid);
  QList<Variant> found;
  const QStringList generations = QDir(root).entryList({QStringLiteral("gnome-shell*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& generation : generations) {
    const QString folder = root + QLatin1Char('/') + generation + QLatin1Char('/') + uuid;
    QFile metadata(folder + QStringLiteral("/metadata.json"));
    // Bounded: the metadata is a few hundred bytes.
    if (!metadata.open(QIODevice::ReadOnly)) continue;
    const QJsonObject object = QJsonDocument::fromJson(metadata.read(64 * 1024)).object();
    if (object.value(QStringLiteral("uuid")).toString() != uuid) continue;
    Variant variant{folder, {}};
    for (const QJsonValue& version : object.value(QStringLiteral("shell-version")).toArray())
      if (const int major = shellMajor(version.toString())) variant.majors.append(major);
    found.append(variant);
  }
  return found;
}

}  // namespace

QString bundledRoot() {
  return QStringLiteral(":/corvane");
}

// "48.7" gives 48 and "50.beta" gives 50, but "48beta" gives 0, as only a dot may follow the
// digits. The cap of four keeps the number small: "12345" stops before the 5, which is no dot, and
// gives 0.
int shellMajor(const QString& version) {
  const QString text = version.trimmed();
  qsizetype digits = 0;
  while (digits < text.size() && digits < 4 && text[digits].isDigit()) ++digits;
  if (digits == 0 || (digits < text.size() && text[digits] != QLatin1Char('.'))) return 0;
  return text.left(digits).toInt();
}

QString folderFor(const QString& root, int major) {
  if (major <= 0) return {};
  // Variants come in name order, so the first folder wins when two list the same major.
  for (const Variant& variant : variants(root))
    if (variant.majors.contains(major)) return variant.folder;
  return {};
}

QList<int> supportedMajors(const QString& root) {
  QList<int> majors;
  for (const Variant& variant : variants(root)) majors.append(variant.majors);
  // Sorted first because std::unique drops only neighbouring duplicates.
  std::sort(majors.begin(), majors.end());
  majors.erase(std::unique(majors.begin(), majors.end()), majors.end());
  return majors;
}

}  // namespace corvane::GnomeExtensionVariant
