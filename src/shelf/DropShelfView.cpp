/*
 * Builds and paints the shelf card: a header with buttons, a stack that shows either the drop zone
 * or the item list, and a footer. The store is the single source of state. Its itemsChanged signal
 * runs syncItems, which picks the page and reuses rows by item id, and its hover signal runs
 * syncHover, which drives hoverProgress_ through a spring. The painting code blends its colours
 * from that progress. Buttons and the file chooser call the store, and their effects come back
 * through the same signals.
 */
#include "shelf/DropShelfView.h"

#include "platform/Platform.h"
#include "shelf/DragGripView.h"
#include "shelf/DropShelfStore.h"
#include "shelf/ShelfItemRow.h"
#include "shelf/WindowDragHandle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

namespace {

QColor white(qreal alpha) {
  return QColor::fromRgbF(1, 1, 1, float(alpha));
}

// Blends each channel, alpha included, in a straight line: white at 0.22 and white at 0.65 with t
// = 0.5 give white at 0.435. t is not clamped here.
QColor mix(const QColor& from, const QColor& to, double t) {
  auto lerp = [t](float a, float b) { return float(a + (b - a) * t); };
  return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                          lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

// Drives the hover progress in syncHover.
constexpr Spring kHoverSpring{0.22, 0.8, 0};
// Drives the fade of the page that syncItems brings in.
constexpr Spring kCountSpring{0.28, 0.8, 0};

// The header's round badge with the tray symbol.
class ShelfIconBadge : public QWidget {
 public:
  explicit ShelfIconBadge(QWidget* parent) : QWidget(parent) {
    setFixedSize(22, 22);
    // Lets presses through to the drag handle behind, so the window can be moved by the badge too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(rect());
    QPainterPath path;
    path.addEllipse(circle);
    // The shadow goes first so that the gradient disc covers its middle.
    SmoothTheme::paintShadow(painter, path, SmoothTheme::withAlpha(SmoothTheme::accent(), 0.4), 4, QPointF(0, 0));
    painter.fillPath(path, SmoothTheme::accentGradient(circle));
    // The 6 pt inset leaves a 10 by 10 box for the symbol in the 22 pt badge.
    SymbolIcons::paint(painter, circle.adjusted(6, 6, -6, -6), QStringLiteral("tray.and.arrow.down.fill"),
                       Qt::white);
  }
};

// The count on a capsule of the accent colour.
class CountBadge : public QLabel {
 public:
  explicit CountBadge(QWidget* parent) : QLabel(parent) {
    QFont font = SmoothTheme::font(10, QFont::Bold);
    setFont(font);
    setContentsMargins(6, 2, 6, 2);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(SmoothTheme::accent());
    // A radius of half the height makes the ends full semicircles at any width.
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    // QLabel opens its own painter on this widget to draw the number, and a widget can have one
    // active painter at a time, so this one must end first.
    painter.end();
    QLabel::paintEvent(event);
  }
};

// The empty shelf's dashed frame; a click anywhere in it opens the file chooser.
class DropZone : public QWidget {
 public:
  // The hover progress is fetched through the callback at each paint and not stored, so whoever
  // changes it must also call update() on the zone, as syncHover does.
  DropZone(std::function<double()> hovering, std::function<void()> clicked, QWidget* parent)
      : QWidget(parent), hovering_(std::move(hovering)), clicked_(std::move(clicked)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Accepting the press makes this widget receive the matching release, and keeps the press from
  // reaching the host view behind, where it would start moving the window.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // Letting go outside the zone cancels the click, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A spring can overshoot its target, so the progress is held to 0..1 before colours are mixed
    // from it.
    const double hover = std::clamp(hovering_(), 0.0, 1.0);
    // Dash patterns are not blended as the colours are; they switch at the halfway point.
    const bool hovering = hover >= 0.5;
    // 140 pt high inside a 10 pt padding, centred in whatever height the card leaves.
    const qreal frameHeight = std::min<qreal>(140, height() - 20);
    // In a 200 pt high zone the frame is 140 high and starts at y = 30; in a 120 pt one it shrinks
    // to 100 and starts at y = 10.
    const QRectF frame(10, (height() - frameHeight) / 2, width() - 20, frameHeight);
    // Stroked inside its own bounds.
    const QRectF inner = frame.adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath path;
    path.addRoundedRect(inner, 12, 12);
    painter.fillPath(path, mix(white(0.03), SmoothTheme::withAlpha(SmoothTheme::accent(), 0.18), hover));
    // Flat caps keep the dashes at their set length; square or round ones would add half the pen
    // width at both ends and narrow the gaps.
    QPen pen(mix(white(0.18), SmoothTheme::accent(), hover), 1.5, Qt::CustomDashLine, Qt::FlatCap,
             Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dash lengths are in units of the pen width.
    pen.setDashPattern(hovering ? QList<qreal>{6 / 1.5, 3 / 1.5} : QList<qreal>{5 / 1.5, 4 / 1.5});
    painter.setPen(pen);
    painter.drawPath(path);
  }

 private:
  std::function<double()> hovering_;
  std::function<void()> clicked_;
};

// Drawn over the list while a drag hovers; lets every event through.
class ListHighlight : public QWidget {
 public:
  explicit ListHighlight(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is centred on its path, so 4.75 less half of the 1.5 pen puts its outer edge 4
    // pt inside the widget.
    const QRectF r = QRectF(rect()).adjusted(4.75, 4.75, -4.75, -4.75);
    QPainterPath path;
    path.addRoundedRect(r, 10, 10);
    painter.fillPath(path, SmoothTheme::withAlpha(SmoothTheme::accent(), 0.12));
    painter.setPen(QPen(SmoothTheme::accent(), 1.5));
    painter.drawPath(path);
  }
};

QToolButton* iconButton(const QString& symbol, qreal size, const QColor& color, const QString& tip,
                        QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setIcon(SymbolIcons::icon(symbol, color));
  // Icon sizes are whole numbers, so a requested 10.5 becomes 11.
  button->setIconSize(QSize(qRound(size), qRound(size)));
  button->setStyleSheet(
      QStringLiteral("QToolButton { border: none; padding: 4px; background: transparent; }"));
  return button;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  // Plain text keeps a label from being interpreted as rich text.
  label->setTextFormat(Qt::PlainText);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  return label;
}

// Files and folders in one choice: Open takes whatever is selected, folders
// included, instead of entering a selected folder (double-clicking still does).
class FilesAndFoldersDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QStringList chosen = selectedFiles();
    // all_of is true for an empty list, so the emptiness test is what sends an Open with nothing
    // selected to the normal handling. A typed name that does not exist goes there too. Otherwise
    // the base QDialog closes the dialog directly, skipping the step where QFileDialog would enter
    // a folder.
    const bool allExist =
        !chosen.isEmpty() && std::all_of(chosen.cbegin(), chosen.cend(),
                                         [](const QString& path) { return QFileInfo::exists(path); });
    if (allExist)
      QDialog::accept();
    else
      QFileDialog::accept();
  }
};

// Runs modally. No value means the chooser was cancelled, which openFilePicker treats differently
// from a list.
std::optional<QList<QUrl>> chooseFiles(QWidget* parent) {
  FilesAndFoldersDialog dialog(parent, QStringLiteral("Stash Files into Drop Shelf"));
  // The accept override depends on Qt's own dialog; a platform chooser would apply its own rules
  // to its Open button.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedUrls();
}

}  // namespace

DropShelfView::DropShelfView(DropShelfStore& store, QWidget* parent)
    : DropShelfView(store, Platform::current().workspace(), parent) {}

DropShelfView::DropShelfView(DropShelfStore& store, Workspace& workspace, QWidget* parent)
    : QWidget(parent), store_(store), workspace_(workspace) {
  // window() is looked up when the chooser opens, since during construction this view may not yet
  // sit in its final top-level window.
  filePicker_ = [this] { return chooseFiles(window()); };
  setFixedSize(340, 240);
  setAttribute(Qt::WA_TranslucentBackground);
  // Must come before the connections and first syncs, because both sync methods use the widgets
  // made there.
  build();
  connect(&store_, &DropShelfStore::itemsChanged, this, &DropShelfView::syncItems);
  connect(&store_, &DropShelfStore::isHoveringDropZoneChanged, this, &DropShelfView::syncHover);
  // Signals report later changes only, and the shared store may already hold items or a hover
  // state, so both are read once here.
  syncItems();
  syncHover();
}

// A count of 0 takes the plural form; syncItems does pass it, but the grip's page is then not the
// one on display.
QString DropShelfView::gripLabel(qsizetype count) {
  if (count == 1) return QStringLiteral("Drag item out to File Manager / App");
  return QStringLiteral("Drag all ") + QString::number(count) +
         QStringLiteral(" items out to File Manager / App");
}

// Creates the widgets and wires the buttons; it runs once. Content that depends on the store, such
// as the count, headline and rows, is left to the sync methods. The colours here use the palette
// as it is now, while syncHover and paintEvent look at it again.
void DropShelfView::build() {
  const bool dark = SmoothTheme::isDark(palette());
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // Header.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(12, 10, 12, 8);
  header->setSpacing(8);
  auto* titleGroup = new WindowDragHandle(this);
  titleGroup->setToolTip(QStringLiteral("Drag to move shelf"));
  auto* titleLayout = new QHBoxLayout(titleGroup);
  titleLayout->setContentsMargins(0, 2, 0, 2);
  titleLayout->setSpacing(6);
  titleLayout->addWidget(new ShelfIconBadge(titleGroup));
  titleLayout->addWidget(textLabel(QStringLiteral("Drop Shelf"), SmoothTheme::font(12, QFont::Bold),
                                   SmoothTheme::primaryText(dark), titleGroup));
  countBadge_ = new CountBadge(titleGroup);
  titleLayout->addWidget(countBadge_);
  // Fixed width keeps the title group at its size hint, so the spare room goes to the spacer
  // beside it.
  titleGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  header->addWidget(titleGroup);

  // The gap is a drag handle instead of a layout stretch, so the empty part of the header moves
  // the window too.
  auto* headerSpacer = new WindowDragHandle(this);
  headerSpacer->setMinimumWidth(6);
  headerSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  header->addWidget(headerSpacer, 1);

  addButton_ = new QToolButton(this);
  addButton_->setText(QStringLiteral("Add"));
  addButton_->setToolTip(QStringLiteral("Add files from File Manager"));
  addButton_->setIcon(SymbolIcons::icon(QStringLiteral("plus.circle.fill"), SmoothTheme::green()));
  addButton_->setIconSize(QSize(11, 11));
  addButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  addButton_->setFont(SmoothTheme::font(10, QFont::DemiBold));
  addButton_->setStyleSheet(
      QStringLiteral("QToolButton { border: none; border-radius: 9px; padding: 3px 7px; "
                     "background: rgba(255,255,255,20); }"));
  header->addWidget(addButton_);

  const QColor secondary = SmoothTheme::secondaryText(dark);
  copyAllButton_ = iconButton(QStringLiteral("doc.on.doc"), 10.5, secondary,
                              QStringLiteral("Copy all items to clipboard"), this);
  clearButton_ = iconButton(QStringLiteral("trash"), 10.5, secondary, QStringLiteral("Clear shelf"), this);
  closeButton_ =
      iconButton(QStringLiteral("xmark.circle.fill"), 13, SmoothTheme::withAlpha(secondary, secondary.alphaF() * 0.8),
                 QStringLiteral("Close shelf"), this);
  // Replaces the sheet set by iconButton, dropping its 4 px padding.
  closeButton_->setStyleSheet(
      QStringLiteral("QToolButton { border: none; padding: 0px; background: transparent; }"));
  header->addWidget(copyAllButton_);
  header->addWidget(clearButton_);
  header->addWidget(closeButton_);
  root->addLayout(header);

  auto* divider = new QWidget(this);
  divider->setFixedHeight(1);
  // A plain QWidget does not fill itself with its palette's Window colour unless told to; without
  // this the line would not show.
  divider->setAutoFillBackground(true);
  QPalette dividerPalette = divider->palette();
  dividerPalette.setColor(QPalette::Window, SmoothTheme::withAlpha(SmoothTheme::secondaryText(dark), 0.2));
  divider->setPalette(dividerPalette);
  root->addWidget(divider);

  // Content: the drop zone or the list.
  content_ = new QStackedWidget(this);
  // Both callbacks capture this view, which is safe to do as the zone is its descendant and is
  // destroyed with it.
  dropZone_ = new DropZone([this] { return hoverProgress_; }, [this] { openFilePicker(); }, content_);
  auto* zoneLayout = new QVBoxLayout(dropZone_);
  zoneLayout->setContentsMargins(10, 10, 10, 10);
  zoneLayout->setSpacing(6);
  // This stretch and the matching one after the hint centre the three pieces vertically.
  zoneLayout->addStretch(1);
  dropZoneSymbol_ = new SymbolLabel(QStringLiteral("plus.square.dashed"), 28, secondary, dropZone_);
  // The symbol, headline and hint let mouse events through, so a click on them reaches the zone
  // and opens the chooser.
  dropZoneSymbol_->setAttribute(Qt::WA_TransparentForMouseEvents);
  zoneLayout->addWidget(dropZoneSymbol_, 0, Qt::AlignHCenter);
  // Starts empty; syncHover sets the text before the constructor ends.
  dropZoneHeadline_ = textLabel({}, SmoothTheme::font(12, QFont::DemiBold), secondary, dropZone_);
  dropZoneHeadline_->setAttribute(Qt::WA_TransparentForMouseEvents);
  zoneLayout->addWidget(dropZoneHeadline_, 0, Qt::AlignHCenter);
  auto* hint = textLabel(QStringLiteral("Or click anywhere to browse files"), SmoothTheme::font(10),
                         SmoothTheme::tertiaryText(dark), dropZone_);
  hint->setAttribute(Qt::WA_TransparentForMouseEvents);
  zoneLayout->addWidget(hint, 0, Qt::AlignHCenter);
  zoneLayout->addStretch(1);
  // The zone has to be added first: syncItems selects pages by index, 0 for the zone and 1 for the
  // list.
  content_->addWidget(dropZone_);

  auto* listArea = new QWidget(content_);
  auto* listLayout = new QVBoxLayout(listArea);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(6);
  grip_ = new DragGripView(listArea);
  grip_->setFixedHeight(32);
  grip_->setToolTip(QStringLiteral(
      "Click and drag this bar directly into File Manager or another app to export all files"));
  auto* gripRow = new QHBoxLayout;
  gripRow->setContentsMargins(10, 6, 10, 0);
  gripRow->addWidget(grip_);
  listLayout->addLayout(gripRow);
  scroll_ = new QScrollArea(listArea);
  // 136 pt when the card has room for it; the list scrolls either way.
  scroll_->setMaximumHeight(136);
  scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  scroll_->setFrameShape(QFrame::NoFrame);
  // Lets the host of the rows follow the viewport's width, which suits the disabled horizontal
  // scroll bar.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                     "QScrollBar:vertical { width: 6px; background: transparent; margin: 2px 1px; }"
                     "QScrollBar::handle:vertical { background: rgba(128,128,128,110); border-radius: 2px; "
                     "min-height: 20px; }"
                     "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                     "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"));
  // Made without a parent because setWidget takes ownership of it.
  auto* rowsHost = new QWidget;
  rowsLayout_ = new QVBoxLayout(rowsHost);
  rowsLayout_->setContentsMargins(10, 4, 10, 4);
  rowsLayout_->setSpacing(5);
  // Stays last in the layout and pushes a short list to the top. syncItems inserts rows at their
  // own index, so they land ahead of it.
  rowsLayout_->addStretch(1);
  scroll_->setWidget(rowsHost);
  listLayout->addWidget(scroll_);
  // Not put in a layout, as it has to lie over the scroll area; syncHover gives it its geometry.
  listHighlight_ = new ListHighlight(listArea);
  content_->addWidget(listArea);
  root->addWidget(content_, 1);

  // Footer.
  auto* footer = new WindowDragHandle(this);
  footer->setToolTip(QStringLiteral("Drag to move shelf around screen"));
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(12, 6, 12, 6);
  const QColor tertiary = SmoothTheme::tertiaryText(dark);
  auto* moveSymbol =
      new SymbolLabel(QStringLiteral("arrow.up.and.down.and.arrow.left.and.right"), 7.5, tertiary, footer);
  // Presses on the symbol and on the text fall through to the footer, so its whole width can drag
  // the window.
  moveSymbol->setAttribute(Qt::WA_TransparentForMouseEvents);
  footerLayout->addWidget(moveSymbol);
  auto* footerText = textLabel(QStringLiteral("Drag 'Drag All' bar to export \u2022 Drag window to move"),
                               SmoothTheme::font(8.5), tertiary, footer);
  footerText->setAttribute(Qt::WA_TransparentForMouseEvents);
  footerLayout->addWidget(footerText);
  footerLayout->addStretch(1);
  root->addWidget(footer);

  connect(addButton_, &QToolButton::clicked, this, &DropShelfView::openFilePicker);
  connect(copyAllButton_, &QToolButton::clicked, this, [this] { store_.copyAll(); });
  connect(clearButton_, &QToolButton::clicked, this, [this] { store_.clearAll(); });
  connect(closeButton_, &QToolButton::clicked, this, [this] { store_.hideShelf(); });
}

bool DropShelfView::isShowingDropZone() const {
  return content_->currentWidget() == dropZone_;
}

// Walks the layout, so the rows come out in display order. The trailing stretch has no widget, and
// the cast then gives null and skips it.
QList<ShelfItemRow*> DropShelfView::rows() const {
  QList<ShelfItemRow*> out;
  for (int i = 0; i < rowsLayout_->count(); ++i)
    if (auto* row = qobject_cast<ShelfItemRow*>(rowsLayout_->itemAt(i)->widget())) out.append(row);
  return out;
}

QString DropShelfView::dropZoneHeadline() const {
  return dropZoneHeadline_->text();
}

QString DropShelfView::dropZoneSymbol() const {
  return dropZoneSymbol_->symbol();
}

QColor DropShelfView::cardBorderTop() const {
  return mix(white(0.22), white(0.65), hoverProgress_);
}

QColor DropShelfView::cardBorderBottom() const {
  return mix(white(0.06), SmoothTheme::withAlpha(SmoothTheme::accent(), 0.4), hoverProgress_);
}

// Brings the page, badge, buttons, grip and rows in line with the store's list. It can run for any
// change, since it compares against what is there. Item ids must be distinct, because rowsById_
// holds one row per id.
void DropShelfView::syncItems() {
  const QList<ShelfItem>& items = store_.items();
  const bool empty = items.isEmpty();
  const int page = empty ? 0 : 1;
  // The fade runs only when the page really switches. An empty store at construction finds page 0
  // already current and shows it without one.
  if (content_->currentIndex() != page) {
    content_->setCurrentIndex(page);
    // The page that comes in springs into view with the count.
    QWidget* shown = content_->currentWidget();
    // Setting an effect on a widget deletes the one it had, so the animation holds a guarded
    // pointer that turns null when another switch replaces this effect.
    QPointer<QGraphicsOpacityEffect> effect = new QGraphicsOpacityEffect(shown);
    effect->setOpacity(0);
    shown->setGraphicsEffect(effect);
    SmoothTheme::animate(shown, kCountSpring, 0.0, 1.0, [effect, shown](const QVariant& value) {
      if (!effect) return;  // a later switch replaced it
      // Keeps spring overshoot out of the opacity.
      effect->setOpacity(std::clamp(value.toDouble(), 0.0, 1.0));
      if (value.toDouble() < 1.0) return;
      // Removed on a later turn: deleting the effect here would pull it from under this call.
      QMetaObject::invokeMethod(
          shown,
          [effect, shown] {
            // The effect may have been replaced, or already removed by an earlier queued call, so
            // it is cleared only if it is still the one installed.
            if (effect && shown->graphicsEffect() == effect) shown->setGraphicsEffect(nullptr);
          },
          Qt::QueuedConnection);
    });
  }
  countBadge_->setVisible(!empty);
  countBadge_->setText(QString::number(items.size()));
  copyAllButton_->setVisible(!empty);
  clearButton_->setVisible(!empty);
  grip_->setItems(items);
  grip_->setLabelText(gripLabel(items.size()));

  // Rows are kept per item and updated in place; one that leaves is deleted later,
  // since its own button may be the sender of this change.
  QHash<QUuid, ShelfItemRow*> kept;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const ShelfItem& item = items[i];
    // take() moves the row out of the old map, so what remains after the loop belongs to items
    // that left. Going from A, B to C, B creates a row for C, reuses B's and leaves A's behind.
    ShelfItemRow* row = rowsById_.take(item.id);
    if (!row)
      row = new ShelfItemRow(item, store_, workspace_, rowsLayout_->parentWidget());
    else if (!(row->item() == item))
      row->setItem(item);
    kept.insert(item.id, row);
    // Taking the row out and inserting it at i puts it in store order. Earlier passes have filled
    // 0 to i - 1, and rows still to be placed or dropped move further down.
    rowsLayout_->removeWidget(row);
    rowsLayout_->insertWidget(int(i), row);
    row->show();
  }
  for (ShelfItemRow* gone : std::as_const(rowsById_)) {
    rowsLayout_->removeWidget(gone);
    // Hidden at once because deleteLater leaves the widget alive until the event loop gets to it.
    gone->hide();
    gone->deleteLater();
  }
  rowsById_ = kept;
  update();
}

// The symbol, headline and list highlight switch immediately, while the drop zone's frame and the
// card's border follow the spring through hoverProgress_.
void DropShelfView::syncHover() {
  hovering_ = store_.isHoveringDropZone();
  const bool dark = SmoothTheme::isDark(palette());
  dropZoneSymbol_->setSymbol(hovering_ ? QStringLiteral("arrow.down.circle.fill")
                                       : QStringLiteral("plus.square.dashed"));
  dropZoneSymbol_->setColor(hovering_ ? SmoothTheme::accent() : SmoothTheme::secondaryText(dark));
  dropZoneHeadline_->setText(hovering_ ? QStringLiteral("Release to Stash Items")
                                       : QStringLiteral("Drop files, links, or text here"));
  QPalette p = dropZoneHeadline_->palette();
  p.setColor(QPalette::WindowText,
             hovering_ ? SmoothTheme::primaryText(dark) : SmoothTheme::secondaryText(dark));
  dropZoneHeadline_->setPalette(p);
  // The highlight is outside the layout, so its place is copied from the scroll area at each hover
  // change.
  listHighlight_->setGeometry(scroll_->geometry());
  listHighlight_->setVisible(hovering_);
  // Puts it above its siblings in the list area, so the rows do not cover it.
  listHighlight_->raise();
  // A newer change takes over from a spring still running.
  const int generation = ++hoverGeneration_;
  // Starts from the current progress and not from an end, so a drag that leaves at 0.6 fades from
  // 0.6 down to 0 without a jump.
  SmoothTheme::animate(this, kHoverSpring, hoverProgress_, hovering_ ? 1.0 : 0.0,
                       [this, generation](const QVariant& value) {
                         if (generation != hoverGeneration_) return;
                         hoverProgress_ = value.toDouble();
                         // The zone reads the progress when it paints, so it needs its own repaint
                         // besides the one for the card's border.
                         dropZone_->update();
                         update();
                       });
}

// Used by both the Add button and a click in the drop zone. A cancelled chooser leaves the store
// alone; with a list, addFileURLs also brings up the shelf if it was marked hidden in the
// meantime.
void DropShelfView::openFilePicker() {
  const auto urls = filePicker_ ? filePicker_() : std::nullopt;
  if (urls) store_.addFileURLs(*urls);
}

void DropShelfView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal border = cardBorderWidth();
  // The border is stroked along the middle of the path, so insetting by half its width keeps it
  // from being cut off at the widget's edge.
  const QRectF card = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  QPainterPath path;
  path.addRoundedRect(card, 16, 16);
  painter.fillPath(path, SmoothTheme::ultraThinMaterial(SmoothTheme::isDark(palette())));
  // Runs straight down the card, from the top border colour to the bottom one; both change with
  // the hover progress.
  QLinearGradient gradient(card.topLeft(), card.bottomLeft());
  gradient.setColorAt(0, cardBorderTop());
  gradient.setColorAt(1, cardBorderBottom());
  painter.setPen(QPen(QBrush(gradient), border));
  painter.drawPath(path);
}

}  // namespace corvane
