#pragma once

#include <QList>
#include <QString>

namespace corvane {

// Corvane's GNOME Shell extension comes in one folder per generation of the shell (GNOME 45
// made extensions ES modules, which older shells cannot load), each named by the extension's
// uuid and each listing in its metadata the shell versions it runs on.
namespace GnomeExtensionVariant {

// The bundled folders, inside the program: ":/corvane".
QString bundledRoot();

// The major version in a shell version ("48.7", "50.beta", "43"); 0 when it has none.
int shellMajor(const QString& version);

// The folder `<root>/<generation>/corvane-windows@corvane.com` whose metadata.json lists
// `major` in its shell-version; empty when none does (or major is 0). `root` is bundledRoot()
// or the source tree's resources folder.
QString folderFor(const QString& root, int major);

// Every major version some variant under `root` lists, ascending.
QList<int> supportedMajors(const QString& root);

}  // namespace GnomeExtensionVariant

}  // namespace corvane
