#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace corvane {

// Symbol names stay plain strings everywhere ("gearshape", "tray.and.arrow.down.fill"); this maps
// them to the bootstrap-icons SVGs Debian ships, through one table bundled as a resource. The
// table holds file names only, so a name never becomes part of a path. Unknown names, or a
// missing icon package, draw the bundled fallback symbol. Main thread only (pixmaps).
class SymbolIcons {
 public:
  // True when the table maps the name (whether or not the file is installed).
  static bool hasSymbol(const QString& name);
  // Every name the table knows, sorted.
  static QStringList knownSymbols();
  // The SVG that draws the name: the mapped icon when installed, else the fallback resource.
  static QString svgPath(const QString& name);
  // True when the name maps to an installed SVG that parses.
  static bool resolves(const QString& name);
  // Folder the SVGs are read from (empty when the package is not installed).
  static QString iconDirectory();
  static QString fallbackPath();

  // Draws the symbol into rect (aspect kept, centred), tinted with color.
  static void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
  // A tinted pixmap of the symbol, cached by name, size, colour and device pixel ratio.
  static QPixmap pixmap(const QString& name, int logicalSize, const QColor& color,
                        qreal devicePixelRatio = 1);
  // An icon that draws the symbol at any size in color (disabled mode fades it); cached.
  static QIcon icon(const QString& name, const QColor& color = QColor(0x3c, 0x3c, 0x43));
};

}  // namespace corvane
