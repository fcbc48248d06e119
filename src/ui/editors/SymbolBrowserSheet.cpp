/*
 * Shows a fixed-size dialog for picking one symbol name by search or by category. Typing, the
 * clear button, setSearchText() and a pill click lead to refilter(), which refills filtered_ and
 * brings the pills, the grid and the count into line with it. The grid has no list of its own: it
 * indexes filtered_ through a pointer back to the sheet, so its reset() has to follow a change of
 * that list. A left click on a cell ends in chooseSymbol(), which emits the name and then accepts
 * the dialog.
 */
#include "ui/editors/SymbolBrowserSheet.h"

#include "model/SymbolLibrary.h"
#include "ui/HorizontalScrollStrip.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

namespace corvane {
namespace {

// With the present constants this is 2 * 16 + 7 * 48 + 6 * 8 = 416, which leaves 24 of the sheet's
// 440 pixels beside the grid. More or larger cells need a wider sheet too, because the horizontal
// scroll bar is switched off.
constexpr int kGridWidth = 2 * SymbolBrowserSheet::kGridPadding + SymbolBrowserSheet::kColumns * SymbolBrowserSheet::kCell +
                           (SymbolBrowserSheet::kColumns - 1) * SymbolBrowserSheet::kSpacing;

// A hairline across the sheet in the separator colour at an opacity.
class Divider : public QWidget {
 public:
  Divider(qreal opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor line = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
    // The opacity multiplies the alpha the theme colour already has instead of replacing it: alpha
    // 0.6 at opacity 0.3 gives 0.18.
    line.setAlphaF(static_cast<float>(line.alphaF() * opacity_));
    p.fillRect(rect(), line);
  }

 private:
  qreal opacity_;
};

// The rounded, faintly tinted plate behind the search row.
class SearchPlate : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    SmoothTheme::glassPlate(p, rect(), 8, SmoothTheme::isDark(palette()), 0.06, 0.10);
  }
};

// A small borderless button that draws one symbol.
class SymbolButton : public QAbstractButton {
 public:
  SymbolButton(const QString& symbol, qreal size, QWidget* parent) : QAbstractButton(parent), symbol_(symbol), size_(size) {
    setCursor(Qt::PointingHandCursor);
    // The symbol is painted in a square of 1.15 times its nominal size, with 4 pixels added to the
    // rounded-up side. Size 11 gives 12.65, then 13, so the button is 17 pixels wide and high.
    setFixedSize(qCeil(size * 1.15) + 4, qCeil(size * 1.15) + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const qreal side = size_ * 1.15;
    SymbolIcons::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol_,
                       SmoothTheme::secondaryText(SmoothTheme::isDark(palette())));
  }

 private:
  QString symbol_;
  qreal size_;
};

// The plain "Done" text button of the header.
class TextButton : public QAbstractButton {
 public:
  TextButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
  }
  // Measures with the font that paintEvent() draws with; change both together or the text may be
  // cut off.
  QSize sizeHint() const override {
    const QFontMetricsF fm(SmoothTheme::font(12, QFont::DemiBold));
    return QSize(qCeil(fm.horizontalAdvance(text())) + 4, qCeil(fm.height()) + 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(SmoothTheme::font(12, QFont::DemiBold));
    QColor color = SmoothTheme::accent();
    if (isDown()) color = color.darker(130);
    p.setPen(color);
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

// The cells of the shown names, drawn as the view exposes them: cells out of sight cost nothing.
class SymbolBrowserSheet::Grid : public QWidget {
 public:
  // Without mouse tracking, move events arrive only while a button is held and the hover would not
  // follow the pointer. The sheet is stored in its own pointer because the scroll area later
  // replaces it as the parent.
  explicit Grid(SymbolBrowserSheet* sheet) : QWidget(sheet), sheet_(sheet) { setMouseTracking(true); }

  // Fits the widget to the current filtered_ and drops the hover, whose index belonged to the
  // previous list. The row count rounds up: 15 names give (15 + 6) / 7 = 3 rows and a height of 32
  // + 144 + 16 = 192. With no names there are 0 rows, std::max keeps the gap term from going
  // negative, and 32 pixels of padding remain.
  void reset() {
    hovered_ = -1;
    const int count = static_cast<int>(sheet_->filtered_.size());
    const int rows = (count + kColumns - 1) / kColumns;
    const int height = 2 * kGridPadding + rows * kCell + std::max(0, rows - 1) * kSpacing;
    setFixedSize(kGridWidth, height);
    update();
  }
  // Gives -1 for the padding, the gaps between cells and places past the last name. Cells repeat
  // every 56 pixels: x = 80 falls in column (80 - 16) / 56 = 1, while x = 66 also divides to
  // column 0 but lies beyond that cell's last pixel, 63, so the cellRect() test turns it down.
  int indexAt(QPoint point) const {
    const int count = static_cast<int>(sheet_->filtered_.size());
    const int column = (point.x() - kGridPadding) / (kCell + kSpacing);
    const int row = (point.y() - kGridPadding) / (kCell + kSpacing);
    // Integer division rounds toward zero, so x = 10 would come out as column 0; points in the
    // left and top padding are refused by their coordinates instead.
    if (point.x() < kGridPadding || point.y() < kGridPadding || column >= kColumns) return -1;
    const int index = row * kColumns + column;
    if (index >= count || !cellRect(index).contains(point)) return -1;
    return index;
  }
  int hovered() const { return hovered_; }

 protected:
  // The tip differs from cell to cell, so it is looked up when asked for. Passing the cell's
  // rectangle makes Qt hide the tip once the pointer leaves that cell.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const int index = indexAt(help->pos());
      if (index >= 0)
        QToolTip::showText(help->globalPos(), sheet_->filtered_[index], this, cellRect(index));
      else
        QToolTip::hideText();
      return true;
    }
    return QWidget::event(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override { setHovered(indexAt(event->position().toPoint())); }
  void leaveEvent(QEvent*) override { setHovered(-1); }
  void mousePressEvent(QMouseEvent* event) override {
    // Remembers the cell under a left press; a press of another button cancels a pending one.
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const int index = indexAt(event->position().toPoint());
    // The pressed cell is cleared whatever the outcome. A choice needs press and release on the
    // same cell, so pressing cell 3 and letting go over cell 4 does nothing.
    const int pressed = std::exchange(pressed_, -1);
    if (event->button() == Qt::LeftButton && index >= 0 && index == pressed)
      sheet_->chooseSymbol(sheet_->filtered_[index]);
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const QRect exposed = event->rect();
    const int count = static_cast<int>(sheet_->filtered_.size());
    // Rows are found from the exposed strip alone. For y = 130 to 400 they run from (130 - 16) /
    // 56 = 2 to (400 - 16) / 56 = 6.
    const int firstRow = std::max(0, (exposed.top() - kGridPadding) / (kCell + kSpacing));
    const int lastRow = std::max(0, (exposed.bottom() - kGridPadding) / (kCell + kSpacing));
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        const int index = row * kColumns + column;
        // Indexes rise through both loops, so the first one past the end finishes the painting.
        if (index >= count) return;
        paintCell(p, index, dark);
      }
    }
  }

 private:
  // Repaints just the cell that loses the hover and the one that gains it; moves within one cell
  // stop at the first test.
  void setHovered(int index) {
    if (index == hovered_) return;
    if (hovered_ >= 0) update(cellRect(hovered_));
    hovered_ = index;
    if (hovered_ >= 0) update(cellRect(hovered_));
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }

  void paintCell(QPainter& p, int index, bool dark) {
    const QString& name = sheet_->filtered_[index];
    const QRectF cell = cellRect(index);
    // Compared by name, not by index, so the mark follows the symbol to wherever a filter places
    // it. It is tested before the hover, so a selected cell looks the same under the pointer.
    const bool selected = name == sheet_->selected_;
    const bool hovered = index == hovered_;
    QPainterPath plate;
    // The inset is half of the 1.5 pen, which keeps the selection's edge inside the cell and so
    // inside the area setHovered() repaints.
    plate.addRoundedRect(cell.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    QColor symbolColor = SmoothTheme::secondaryText(dark);
    if (selected) {
      QColor fill = SmoothTheme::accent();
      fill.setAlphaF(0.18f);
      p.fillPath(plate, fill);
      QColor edge = SmoothTheme::accent();
      edge.setAlphaF(0.5f);
      p.strokePath(plate, QPen(edge, 1.5));
      symbolColor = SmoothTheme::accent();
    } else if (hovered) {
      p.fillPath(plate, SmoothTheme::glassTint(dark, 0.10));
      symbolColor = SmoothTheme::primaryText(dark);
    }
    const qreal side = 18 * 1.15;
    SymbolIcons::paint(p, QRectF(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side), name,
                       symbolColor);
  }

  SymbolBrowserSheet* sheet_;
  int hovered_ = -1;
  int pressed_ = -1;
};

// A category pill: its label on a capsule, the accent gradient when selected.
class SymbolBrowserSheet::Pill : public QAbstractButton {
 public:
  Pill(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setAccessibleName(label);
    // setChecked() has no effect on a button that is not checkable, and refreshPills() relies on
    // it to show the selection.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
  }
  QSize sizeHint() const override {
    const QFontMetricsF fm(SmoothTheme::font(10, QFont::DemiBold));
    return QSize(qCeil(fm.horizontalAdvance(text()) + 20 + 1), qCeil(fm.height() + 8));
  }

 protected:
  // The sheet decides the selection; a click only asks for it.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const QRectF r = QRectF(rect()).adjusted(0.375, 0.375, -0.375, -0.375);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    if (isChecked()) {
      p.fillPath(capsule, SmoothTheme::accentGradient(r));
    } else {
      SmoothTheme::glassPlate(p, rect(), height() / 2.0, dark, 0.06, 0.08);
    }
    if (hasFocus()) p.strokePath(capsule, QPen(SmoothTheme::accent(), 1.5));
    p.setFont(SmoothTheme::font(10, QFont::DemiBold));
    p.setPen(isChecked() ? QColor(Qt::white) : SmoothTheme::secondaryText(dark));
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

// Builds the parts from top to bottom and ends with refilter(), which uses the pills, the grid and
// the count. Since textChanged is connected before the grid and the count exist, the search text
// must not be set earlier in this constructor.
SymbolBrowserSheet::SymbolBrowserSheet(const QString& selectedSymbol, QWidget* parent)
    : QDialog(parent), selected_(selectedSymbol) {
  setWindowTitle(QStringLiteral("Symbol Library"));
  setWindowModality(Qt::WindowModal);
  setFixedSize(440, 480);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Header.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 14, 16, 10);
  header->setSpacing(6);
  header->addWidget(new SymbolLabel(QStringLiteral("character.book.closed.fill"), 13, SmoothTheme::accent(), this));
  // The catalogue is this program's own set of symbols, not a system library.
  auto* title = new ThemedLabel(QStringLiteral("Symbol Library"), ThemedLabel::Style::primary, this);
  title->setFont(SmoothTheme::font(13, QFont::Bold));
  header->addWidget(title);
  header->addStretch(1);
  done_ = new TextButton(QStringLiteral("Done"), this);
  // Rejecting emits no selectedSymbolChangedByUser, so the host keeps its name.
  connect(done_, &QAbstractButton::clicked, this, &QDialog::reject);
  header->addWidget(done_);
  column->addLayout(header);
  column->addWidget(new Divider(0.3, this));

  // Search field.
  auto* searchBox = new SearchPlate(this);
  const bool dark = SmoothTheme::isDark(palette());
  auto* searchRow = new QHBoxLayout(searchBox);
  searchRow->setContentsMargins(12, 7, 12, 7);
  searchRow->setSpacing(8);
  magnifier_ = new SymbolLabel(QStringLiteral("magnifyingglass"), 11, SmoothTheme::secondaryText(dark), searchBox);
  searchRow->addWidget(magnifier_);
  search_ = new QLineEdit(searchBox);
  search_->setPlaceholderText(QStringLiteral("Search symbols..."));
  search_->setFrame(false);
  search_->setFont(SmoothTheme::font(12));
  search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
  searchRow->addWidget(search_, 1);
  clear_ = new SymbolButton(QStringLiteral("xmark.circle.fill"), 11, searchBox);
  clear_->setToolTip(QStringLiteral("Clear"));
  clear_->setAccessibleName(QStringLiteral("Clear"));
  clear_->hide();
  connect(clear_, &QAbstractButton::clicked, this, [this] { setSearchText(QString()); });
  searchRow->addWidget(clear_);
  auto* searchOuter = new QVBoxLayout;
  searchOuter->setContentsMargins(16, 10, 16, 10);
  searchOuter->addWidget(searchBox);
  column->addLayout(searchOuter);
  connect(search_, &QLineEdit::textChanged, this, [this] { refilter(); });
  // Typing starts a search as soon as the sheet opens.
  search_->setFocus(Qt::OtherFocusReason);

  // Category pills.
  pillArea_ = new QWidget(this);
  auto* pillColumn = new QVBoxLayout(pillArea_);
  pillColumn->setContentsMargins(0, 0, 0, 8);
  pillScroll_ = new HorizontalScrollStrip(pillArea_);
  HorizontalScrollStrip* pillScroll = pillScroll_;
  auto* pillStrip = new QWidget;
  auto* pillRow = new QHBoxLayout(pillStrip);
  pillRow->setContentsMargins(16, 0, 16, 0);
  pillRow->setSpacing(6);
  auto addPill = [&](const QString& label, std::optional<SymbolCategory> category) {
    auto* pill = new Pill(label, pillStrip);
    // The category is captured by value because the connection outlives the loop variable it came
    // from.
    connect(pill, &QAbstractButton::clicked, this, [this, category] { selectCategory(category); });
    pillRow->addWidget(pill);
    pills_ << pill;
  };
  addPill(QStringLiteral("All"), std::nullopt);
  // refreshPills() works out each pill's category from its position, so the pills must stay in
  // this order behind "All".
  for (SymbolCategory category : allCases<SymbolCategory>()) addPill(toString(category), category);
  pillRow->addStretch(1);
  pillScroll->setContent(pillStrip);
  // Taken after the pills are added, since the height comes from their size hints.
  pillScroll->setFixedHeight(pillStrip->sizeHint().height());
  pillColumn->addWidget(pillScroll);
  column->addWidget(pillArea_);
  column->addWidget(new Divider(0.2, this));

  // Grid.
  grid_ = new Grid(this);
  gridArea_ = new QScrollArea(this);
  gridArea_->setFrameShape(QFrame::NoFrame);
  gridArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid sets its own size in reset(); a resizable widget would be stretched to the view
  // instead.
  gridArea_->setWidgetResizable(false);
  gridArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  gridArea_->viewport()->setAutoFillBackground(false);
  gridArea_->setWidget(grid_);
  // The grid keeps the sheet's material behind it.
  grid_->setAutoFillBackground(false);
  column->addWidget(gridArea_, 1);
  column->addWidget(new Divider(0.2, this));

  // Footer.
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(16, 8, 16, 8);
  count_ = new ThemedLabel(QString(), ThemedLabel::Style::tertiary, this);
  count_->setFont(SmoothTheme::font(10, QFont::Medium));
  footer->addWidget(count_);
  footer->addStretch(1);
  current_ = new QWidget(this);
  auto* currentRow = new QHBoxLayout(current_);
  currentRow->setContentsMargins(0, 0, 0, 0);
  currentRow->setSpacing(4);
  currentSymbol_ = new SymbolLabel(selected_, 10, SmoothTheme::secondaryText(dark), current_);
  currentRow->addWidget(currentSymbol_);
  currentName_ = new ThemedLabel(QStringLiteral("Current: ") + selected_, ThemedLabel::Style::secondary, current_);
  currentName_->setFont(SmoothTheme::font(10, QFont::Medium));
  currentRow->addWidget(currentName_);
  current_->setVisible(!selected_.isEmpty());
  footer->addWidget(current_);
  column->addLayout(footer);

  refilter();
}

QString SymbolBrowserSheet::searchText() const {
  return search_->text();
}

void SymbolBrowserSheet::setSearchText(const QString& text) {
  search_->setText(text);  // refilters through textChanged
}

void SymbolBrowserSheet::selectCategory(std::optional<SymbolCategory> category) {
  category_ = category;
  refilter();
}

// A non-empty query wins over the category, but category_ is kept, so clearing the search returns
// to the pill chosen before. The query is not trimmed: a single space already counts as a search.
void SymbolBrowserSheet::refilter() {
  const QString query = search_->text();
  if (!query.isEmpty())
    filtered_ = SymbolLibrary::search(query);
  else if (category_)
    filtered_ = symbols(*category_);
  else
    filtered_ = SymbolLibrary::allSymbols();
  clear_->setVisible(!query.isEmpty());
  // Set before refreshPills(), which scrolls to the checked pill only if the bar is visible.
  pillArea_->setVisible(query.isEmpty());
  refreshPills();
  grid_->reset();
  count_->setText(QStringLiteral("%1 symbols").arg(filtered_.size()));
}

void SymbolBrowserSheet::refreshPills() {
  for (int i = 0; i < pills_.size(); ++i) {
    // Pill 0 stands for no category and pill i for case i - 1, so pill 3 matches the third
    // category. Two empty optionals compare equal, which is how "All" gets checked.
    const std::optional<SymbolCategory> category =
        i == 0 ? std::nullopt : std::optional<SymbolCategory>(allCases<SymbolCategory>()[i - 1]);
    pills_[i]->setChecked(category == category_);
    if (category == category_ && pillArea_->isVisible()) pillScroll_->ensureWidgetVisible(pills_[i], 16, 0);
  }
}

// The counterpart of Grid::indexAt(), shared by painting, hit testing and tooltips. Index 9 is row
// 1, column 2, so its corner is at x = 16 + 2 * 56 = 128 and y = 16 + 56 = 72.
QRect SymbolBrowserSheet::cellRect(int index) {
  const int row = index / kColumns, column = index % kColumns;
  return QRect(kGridPadding + column * (kCell + kSpacing), kGridPadding + row * (kCell + kSpacing), kCell, kCell);
}

QString SymbolBrowserSheet::symbolAt(QPoint point) const {
  const int index = grid_->indexAt(point);
  return index >= 0 ? filtered_[index] : QString();
}

QWidget* SymbolBrowserSheet::grid() const {
  return grid_;
}

QString SymbolBrowserSheet::countText() const {
  return count_->text();
}

QString SymbolBrowserSheet::currentText() const {
  return currentName_->text();
}

// Emits before closing, so the host hears of the name while the dialog is still open. selected_ is
// left alone, and the name is not checked against filtered_.
void SymbolBrowserSheet::chooseSymbol(const QString& name) {
  emit selectedSymbolChangedByUser(name);
  accept();
}

void SymbolBrowserSheet::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  // These two labels were handed a fixed colour in the constructor, so a switch between light and
  // dark has to set it again. The widgets painted here read the palette on each paint.
  const QColor secondary = SmoothTheme::secondaryText(SmoothTheme::isDark(palette()));
  magnifier_->setColor(secondary);
  currentSymbol_->setColor(secondary);
}

void SymbolBrowserSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool dark = SmoothTheme::isDark(palette());
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.fillRect(rect(), SmoothTheme::ultraThinMaterial(dark));
}

}  // namespace corvane
