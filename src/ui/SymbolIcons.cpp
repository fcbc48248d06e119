/*
 * Draws named symbols as tinted pictures. A name goes through the bundled table to a file in the
 * icon folder, then to a parsed SVG, with the bundled fallback when a step fails. pixmap renders
 * and tints the result, and paint and the icon engine both end up there, so they share its cache.
 * The table, the folder and the parsed SVGs are each loaded once and kept until exit, so icons
 * installed while the program runs may not be picked up.
 */
#include "ui/SymbolIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <memory>

// Resources of a static library must be registered by hand.
static void registerCorvaneResources() {
  // Q_INIT_RESOURCE can't be used inside a namespace, which is why this function stands outside
  // corvane.
  Q_INIT_RESOURCE(corvane);
}

namespace corvane {
namespace {

constexpr auto kTableResource = ":/corvane/symbol-icons.json";
constexpr auto kFallbackResource = ":/corvane/symbol-fallback.svg";

void ensureResources() {
  // Initialising a static runs the registration on the first call only; the comma expression just
  // gives it a value to store.
  static const bool once = (registerCorvaneResources(), true);
  Q_UNUSED(once);
}

// Name → SVG file name, loaded once from the bundled table. Entries whose file name could
// reach outside the icon folder are dropped.
const QHash<QString, QString>& table() {
  static const QHash<QString, QString> map = [] {
    QHash<QString, QString> result;
    ensureResources();
    QFile file(kTableResource);
    // A table that can't be opened stays empty for the whole run, and every name then draws the
    // fallback.
    if (!file.open(QIODevice::ReadOnly)) return result;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const QString fileName = it.value().toString();
      // Values that aren't strings turn into empty ones and are skipped here too. "gear.svg"
      // passes, while "../gear.svg" fails on its slash and ".svg" on its leading dot.
      if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') ||
          fileName.startsWith(u'.') || !fileName.endsWith(QLatin1String(".svg")))
        continue;
      result.insert(it.key(), fileName);
    }
    return result;
  }();
  return map;
}

QString findIconDirectory() {
  const QStringList found =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("bootstrap-icons/svg"),
                                QStandardPaths::LocateDirectory);
  for (const QString& dir : found)
    if (QFileInfo(dir).isDir()) return dir;
  // Covers a data search path that leaves out /usr/share.
  const QString debian = QStringLiteral("/usr/share/bootstrap-icons/svg");
  return QFileInfo(debian).isDir() ? debian : QString();
}

// Parsed SVGs by file path; a file that fails to parse is remembered as null.
QSvgRenderer* renderer(const QString& path) {
  // The map owns the renderers and entries are never removed, so the raw pointers handed out stay
  // valid while the map grows. Storing null keeps a broken file from being parsed again at each
  // lookup.
  static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
  auto it = cache.find(path);
  if (it == cache.end()) {
    auto svg = std::make_shared<QSvgRenderer>(path);
    it = cache.insert(path, svg->isValid() ? svg : nullptr);
  }
  return it->get();
}

// Empty when the name is not in the table, no icon folder was found or the file is missing;
// callers take empty as the sign to use the fallback.
QString mappedPath(const QString& name) {
  const auto it = table().find(name);
  if (it == table().end()) return {};
  const QString dir = SymbolIcons::iconDirectory();
  if (dir.isEmpty()) return {};
  const QString path = QDir(dir).filePath(*it);
  return QFileInfo::exists(path) ? path : QString();
}

QSvgRenderer* rendererFor(const QString& name) {
  ensureResources();
  const QString path = mappedPath(name);
  if (!path.isEmpty())
    if (QSvgRenderer* svg = renderer(path)) return svg;
  // Also reached when the mapped file exists but doesn't parse. The result is null if the fallback
  // fails as well, so callers must check it.
  return renderer(QString::fromLatin1(kFallbackResource));
}

// Lets a QIcon draw its symbol on demand at the size asked for, instead of holding ready-made
// pictures. It keeps only name and colour; the pixels come from SymbolIcons::paint.
class SymbolIconEngine : public QIconEngine {
 public:
  SymbolIconEngine(QString name, QColor color) : name_(std::move(name)), color_(color) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    QColor c = color_;
    // Multiplies the colour's own opacity, so an opaque icon fades to 0.4 and one at 0.5 to 0.2.
    // The faded colour is part of the pixmap key, which keeps disabled pictures apart from normal
    // ones.
    if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.4);
    SymbolIcons::paint(*painter, rect, name_, c);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    // A new pixmap's contents are undefined, and the symbol covers only part of it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    QPixmap pm(size * scale);
    pm.fill(Qt::transparent);
    {
      // pm still has a pixel ratio of 1 here, so the rectangle is in physical pixels. The block
      // ends the painter before the ratio is changed below.
      QPainter p(&pm);
      paint(&p, QRect(QPoint(0, 0), size * scale), mode, state);
    }
    pm.setDevicePixelRatio(scale);
    return pm;
  }
  QIconEngine* clone() const override { return new SymbolIconEngine(name_, color_); }
  QString key() const override { return QStringLiteral("corvane-symbol"); }

 private:
  QString name_;
  QColor color_;
};

}  // namespace

bool SymbolIcons::hasSymbol(const QString& name) {
  return table().contains(name);
}

QStringList SymbolIcons::knownSymbols() {
  QStringList names = table().keys();
  names.sort();
  return names;
}

QString SymbolIcons::iconDirectory() {
  static const QString dir = findIconDirectory();
  return dir;
}

QString SymbolIcons::fallbackPath() {
  return QString::fromLatin1(kFallbackResource);
}

QString SymbolIcons::svgPath(const QString& name) {
  const QString path = mappedPath(name);
  return path.isEmpty() ? fallbackPath() : path;
}

bool SymbolIcons::resolves(const QString& name) {
  const QString path = mappedPath(name);
  return !path.isEmpty() && renderer(path) != nullptr;
}

void SymbolIcons::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
  // The file is looked up only when the picture is not cached yet: a list repaints its symbols
  // at every scrolled frame.
  if (rect.isEmpty()) return;
  const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  // The symbol gets a square on the shorter side, rounded up to whole units: a rect of 20.4 by 30
  // gives 21, centred on the rect.
  const int side = qMax(1, qCeil(qMin(rect.width(), rect.height())));
  const QPixmap pm = pixmap(name, side, color, dpr);
  const QRectF target(rect.center().x() - side / 2.0, rect.center().y() - side / 2.0, side, side);
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The source rectangle is in the pixmap's physical pixels and the target in logical units, so at
  // ratio 2 a 42-pixel picture fills a side of 21 without losing detail.
  painter.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
  painter.restore();
}

QPixmap SymbolIcons::pixmap(const QString& name, int logicalSize, const QColor& color,
                            qreal devicePixelRatio) {
  const int px = qMax(1, qRound(logicalSize * devicePixelRatio));
  // rgba includes the opacity, so the same hue at another opacity is a separate entry.
  const QString key = QStringLiteral("corvane-symbol|%1|%2|%3").arg(name).arg(px).arg(color.rgba(), 8, 16);
  QPixmap cached;
  // QPixmapCache may drop entries when it fills up, so a miss can happen again for a symbol
  // already drawn, and everything below must be repeatable.
  if (QPixmapCache::find(key, &cached)) return cached;

  QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // With no renderer at all the picture stays transparent, and that is cached as well.
  if (QSvgRenderer* svg = rendererFor(name)) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF natural = svg->defaultSize();
    // An SVG without a usable size is taken as square, since scaling an empty size would have no
    // aspect to keep. A 16 by 8 symbol in 32 pixels becomes 32 by 16, placed 8 from the top.
    if (natural.isEmpty()) natural = QSizeF(16, 16);
    const QSizeF fitted = natural.scaled(QSizeF(px, px), Qt::KeepAspectRatio);
    svg->render(&p, QRectF(QPointF((px - fitted.width()) / 2, (px - fitted.height()) / 2), fitted));
    // The SVGs draw in currentColor (black here); recolour every drawn pixel.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the alpha already drawn and replaces only the colour, so smooth edges stay
    // smooth and empty areas stay empty.
    p.fillRect(image.rect(), color);
  }
  QPixmap result = QPixmap::fromImage(image);
  result.setDevicePixelRatio(devicePixelRatio);
  QPixmapCache::insert(key, result);
  return result;
}

QIcon SymbolIcons::icon(const QString& name, const QColor& color) {
  // Holds one icon per name and colour until exit. The entries are light, as each engine draws
  // through the shared pixmap cache.
  static QHash<QString, QIcon> cache;
  const QString key = name + u'|' + QString::number(color.rgba(), 16);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, QIcon(new SymbolIconEngine(name, color)));
  return *it;
}

}  // namespace corvane
