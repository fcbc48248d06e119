/*
 * Holds the shelf's items and flags and signals when they change. Added content is first turned
 * into a ShelfItem, then stamped and prepended by insertAtFront; the add method emits the change
 * and brings up a hidden shelf. Visibility here is a logical flag, set before the panel is asked
 * to show or hide. Removal and copying find items by id.
 */
#include "shelf/DropShelfStore.h"

#include "platform/Clock.h"
#include "platform/MainScheduler.h"
#include "shelf/ByteCountFormatter.h"
#include "shelf/ShelfPanelService.h"
#include "shelf/ShelfPasteboard.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace corvane {

namespace {

// Trailing slashes are dropped first, so a folder path such as "/a/b/" gives "b" instead of an
// empty title. The root stays "/".
QString lastPathComponent(const QUrl& url) {
  QString path = url.path();
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path == QLatin1String("/")) return path;
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isLineBreak(QChar c) {
  const char16_t u = c.unicode();
  // Line feed, vertical tab, form feed, carriage return, next line, and the Unicode line and
  // paragraph separators.
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A link is text that parses as a URL whose scheme is written exactly "http" or
// "https"; QUrl lower-cases schemes, so the scheme is read from the text itself.
std::optional<QUrl> webLink(const QString& text) {
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  // Covers both a missing colon and an empty scheme.
  if (colon <= 0) return std::nullopt;
  const QStringView scheme = QStringView(text).left(colon);
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  // Strict parsing rejects spaces, so a sentence that merely starts with a web address stays plain
  // text.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

QClipboard* clipboard() {
  // QGuiApplication::clipboard() needs a GUI application; under a plain QCoreApplication, or none,
  // the callers get null and copy nothing.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

}  // namespace

DropShelfStore::DropShelfStore(Clock& clock, MainScheduler& scheduler, ShelfPanelService* panel,
                               QObject* parent)
    : QObject(parent), clock_(clock), scheduler_(scheduler), panel_(panel) {}

void DropShelfStore::setItems(const QList<ShelfItem>& items) {
  if (items == items_) return;
  items_ = items;
  emit itemsChanged();
}

void DropShelfStore::setIsVisible(bool visible) {
  if (visible == isVisible_) return;
  isVisible_ = visible;
  emit isVisibleChanged(visible);
}

void DropShelfStore::setIsHoveringDropZone(bool hovering) {
  if (hovering == isHoveringDropZone_) return;
  isHoveringDropZone_ = hovering;
  emit isHoveringDropZoneChanged(hovering);
}

void DropShelfStore::showShelf(std::optional<QPointF> at) {
  setIsVisible(true);
  if (panel_) panel_->show(at);
}

void DropShelfStore::hideShelf() {
  setIsVisible(false);
  if (panel_) panel_->hide();
}

void DropShelfStore::showIfHidden() {
  // Keeps an add from calling the panel for a shelf that is already up.
  if (isVisible_) return;
  setIsVisible(true);
  if (panel_) panel_->show(std::nullopt);
}

// Gives the item a fresh id and date but emits nothing; the caller signals, so a batch can be
// reported once.
void DropShelfStore::insertAtFront(ShelfItem item) {
  item.id = QUuid::createUuid();
  item.dateAdded = clock_.currentDate();
  items_.prepend(std::move(item));
}

ShelfItem DropShelfStore::fileItem(const QUrl& url) {
  ShelfItem item;
  item.title = lastPathComponent(url);
  const QFileInfo info(url.toLocalFile());
  // Folders and unreadable paths have no file size.
  item.subtitle = url.isLocalFile() && info.isFile() ? ByteCountFormatter::fileStyle(info.size())
                                                     : QStringLiteral("File");
  item.type = ShelfItemType::file(url);
  item.fileURL = url;
  return item;
}

// Both kinds keep the whole trimmed text as content. "Hello", a line feed and "world" become the
// title "Hello" and the subtitle "11 characters", as the line break counts as one.
std::optional<ShelfItem> DropShelfStore::textItem(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  ShelfItem item;
  item.textContent = trimmed;
  if (const auto link = webLink(trimmed)) {
    const QString host = link->host();
    item.title = host.isEmpty() ? trimmed : host;
    item.subtitle = trimmed;
    item.type = ShelfItemType::url(*link);
  } else {
    item.title = firstLine(trimmed);
    item.subtitle = QString::number(characterCount(trimmed)) + QStringLiteral(" characters");
    item.type = ShelfItemType::text(trimmed);
  }
  return item;
}

ShelfItem DropShelfStore::imageItem(const QByteArray& data) {
  ShelfItem item;
  item.title = QStringLiteral("Pasted Image");
  item.subtitle = ByteCountFormatter::fileStyle(data.size());
  item.type = ShelfItemType::image();
  item.imageData = data;
  return item;
}

// Each boundary found after the start closes one cluster, so a letter followed by a combining
// accent counts once, where size() would give 2.
int DropShelfStore::characterCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

QString DropShelfStore::firstLine(const QString& text) {
  const auto it = std::find_if(text.begin(), text.end(), isLineBreak);
  return text.left(it - text.begin());
}

// Each new file is prepended, so adding a then b leaves b first. The duplicate test sees files
// inserted earlier in the same call, so a repeated URL is added once. The shelf is brought up even
// if nothing was new.
void DropShelfStore::addFileURLs(const QList<QUrl>& urls) {
  bool changed = false;
  for (const QUrl& url : urls) {
    ShelfItem item = fileItem(url);
    const bool onShelf =
        std::any_of(items_.cbegin(), items_.cend(), [&](const ShelfItem& i) { return i.fileURL == url; });
    if (onShelf) continue;
    insertAtFront(std::move(item));
    changed = true;
  }
  if (changed) emit itemsChanged();
  showIfHidden();
}

void DropShelfStore::addText(const QString& text) {
  auto item = textItem(text);
  if (!item) return;
  insertAtFront(std::move(*item));
  emit itemsChanged();
  showIfHidden();
}

void DropShelfStore::addImage(const QByteArray& data) {
  insertAtFront(imageItem(data));
  emit itemsChanged();
  showIfHidden();
}

// Leaves the shelf up for a moment after the last item goes. The list is tested again when the
// delay ends.
void DropShelfStore::removeItem(const QUuid& id) {
  if (items_.removeIf([&](const ShelfItem& item) { return item.id == id; }) > 0) emit itemsChanged();
  if (!items_.isEmpty()) return;
  // The context object drops the check if the store is gone; items added meanwhile keep the shelf up.
  scheduler_.postAfter(
      kEmptiedHideDelay,
      [this] {
        if (items_.isEmpty()) hideShelf();
      },
      this);
}

void DropShelfStore::clearAll() {
  // setItems is silent on an already empty shelf, but the hide below still runs.
  setItems({});
  hideShelf();
}

void DropShelfStore::copyItem(const QUuid& id) {
  const auto it =
      std::find_if(items_.cbegin(), items_.cend(), [&](const ShelfItem& item) { return item.id == id; });
  if (it == items_.cend()) return;
  QClipboard* board = clipboard();
  if (!board) return;
  board->clear();
  // The clipboard takes ownership of the mime data, hence release(). If the item yields none, the
  // clipboard stays cleared.
  if (auto mime = ShelfPasteboard::forItem(*it)) board->setMimeData(mime.release());
}

void DropShelfStore::copyAll() {
  QClipboard* board = clipboard();
  if (!board) return;
  board->clear();
  if (auto mime = ShelfPasteboard::forAll(items_)) board->setMimeData(mime.release());
}

}  // namespace corvane
