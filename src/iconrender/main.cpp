// Renders the application's SVG icon to the PNG sizes the icon theme installs, at build time.
// Usage: corvane-render-icon ICON.svg OUT_DIR NAME SIZE...
// writes OUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv) {
  // Rendering happens in memory: no display is needed, nor wanted on a build machine.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  QTextStream err(stderr);
  if (arguments.size() < 5) {
    err << "usage: corvane-render-icon ICON.svg OUT_DIR NAME SIZE...\n";
    return 2;
  }
  QSvgRenderer renderer(arguments.at(1));
  if (!renderer.isValid()) {
    err << "cannot read " << arguments.at(1) << "\n";
    return 1;
  }
  for (const QString& text : arguments.mid(4)) {
    bool ok = false;
    const int size = text.toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
      err << "not a size: " << text << "\n";
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter, QRectF(0, 0, size, size));
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(2)).arg(size);
    const QString file = folder + QLatin1Char('/') + arguments.at(3) + QStringLiteral(".png");
    if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
      err << "cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
