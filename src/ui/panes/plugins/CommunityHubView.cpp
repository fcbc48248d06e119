/*
 * Builds the plugin hub page: a header with segment picker, search field, category pills and an
 * actions menu, above a list of cards or an empty state, with a status toast at the bottom.
 * Segment, category and search text are the three filters; a change to one of them, or a signal
 * from the plugin manager, ends in refreshList, which computes the plugins to show and reconciles
 * the cards. Installing goes through setPendingPluginToInstall, which owns the single install
 * sheet, and install runs from that sheet. Results of installing, syncing, importing and failed
 * browser launches are reported through setStatusToast.
 */
#include "ui/panes/plugins/CommunityHubView.h"

#include "model/AppNotifications.h"
#include "platform/BrowserFailureMessage.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "plugins/PluginFileReader.h"
#include "plugins/PluginManager.h"
#include "ui/ActionText.h"
#include "ui/AdaptiveControlBackground.h"
#include "ui/HorizontalScrollStrip.h"
#include "ui/MenuBarDivider.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/ExportPluginSheet.h"
#include "ui/panes/plugins/InstallPluginSheet.h"
#include "ui/panes/plugins/PluginCard.h"
#include "ui/panes/plugins/PluginFileDialogs.h"
#include "ui/panes/plugins/PluginHubFilter.h"
#include "ui/panes/plugins/PluginHubStyle.h"
#include "ui/panes/plugins/PluginHubWidgets.h"
#include "ui/panes/scroll/SegmentedPicker.h"
#include "ui/panes/smart/RowReconciler.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// One category pill: a symbol and a title on a capsule, filled with the accent while selected.
class CategoryPillButton : public QAbstractButton {
 public:
  CategoryPillButton(const CommunityHubView::CategoryPill& pill, QWidget* parent)
      : QAbstractButton(parent), symbol_(pill.symbol), title_(pill.title) {
    // The pill paints title_ itself, so the button text set here is not what appears on the
    // capsule.
    setText(ActionText::literal(pill.title));
    setObjectName(QStringLiteral("categoryPill-") + pill.identifier);
    setAccessibleName(pill.title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
  }
  // Padding, symbol and gap add 41 to the text width, so a title 60 wide asks for 101. The text is
  // measured in the font of the current state: bold is wider than medium, so the hint changes with
  // the checked state and the layout has to be told.
  QSize sizeHint() const override {
    const QFontMetrics fm(font(isChecked()));
    return QSize(12 + 12 + 5 + fm.horizontalAdvance(title_) + 12, 26);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = SmoothTheme::isDark(palette());
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height makes the ends full half circles: a pill 26 high has a box of 25
    // and a radius of 12.5.
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor primary = SmoothTheme::primaryText(dark);
    p.fillPath(capsule, isChecked() ? SmoothTheme::accent() : SmoothTheme::withAlpha(primary, 0.06));
    const QColor fg = isChecked() ? QColor(Qt::white) : SmoothTheme::withAlpha(primary, 0.75);
    const qreal symbol = 11 * 1.15;
    SymbolIcons::paint(p, QRectF(12, (height() - symbol) / 2, symbol, symbol), symbol_, fg);
    p.setFont(font(isChecked()));
    p.setPen(fg);
    p.drawText(QRectF(12 + symbol + 5, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
  }

 private:
  // Hides QWidget::font inside this class, so font(isChecked()) picks the weight for the state,
  // the same one for measuring and for painting.
  static QFont font(bool selected) { return SmoothTheme::font(11.5, selected ? QFont::Bold : QFont::Medium); }
  QString symbol_;
  QString title_;
};

// The button shows only a symbol, so the help text serves as its accessible name too. The icon
// colour is worked out once, from the parent's palette at the time of the call.
QToolButton* symbolButton(const QString& symbol, const QString& help, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(SymbolIcons::icon(symbol, SmoothTheme::secondaryText(SmoothTheme::isDark(parent->palette()))));
  button->setAutoRaise(true);
  button->setToolTip(help);
  button->setAccessibleName(help);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

QString CommunityHubView::title(Segment segment) {
  return segment == Segment::featured ? QStringLiteral("Browse Plugins") : QStringLiteral("Installed Plugins");
}

std::vector<CommunityHubView::CategoryPill> CommunityHubView::categoryPills() {
  // The first pill carries no category, which stands for no category filter; the others follow in
  // the order of allPluginCategories. makeCategoryRow creates the buttons in this order and
  // refreshPills matches them by index, so the list must come out the same on each call.
  std::vector<CategoryPill> pills{
      {std::nullopt, QStringLiteral("All Categories"), QStringLiteral("sparkles"), QStringLiteral("all_categories")}};
  for (PluginCategory category : allPluginCategories()) {
    QString symbol;
    // A category without a case here would keep an empty symbol; with no default case, a compiler
    // that checks enum switches can report it.
    switch (category) {
      case PluginCategory::design:
        symbol = QStringLiteral("paintbrush.fill");
        break;
      case PluginCategory::coding:
        symbol = QStringLiteral("curlybraces");
        break;
      case PluginCategory::media:
        symbol = QStringLiteral("film.fill");
        break;
      case PluginCategory::productivity:
        symbol = QStringLiteral("bolt.fill");
        break;
      case PluginCategory::gaming:
        symbol = QStringLiteral("gamecontroller.fill");
        break;
      case PluginCategory::hardware:
        symbol = QStringLiteral("computermouse.fill");
        break;
    }
    pills.push_back({category, displayName(category), symbol, toString(category)});
  }
  return pills;
}

CommunityHubView::CommunityHubView(PluginHubServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("communityHubView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The header comes first because it creates the search field, the segment picker, the pills and
  // the sync action, which the refresh calls at the end of the constructor rely on.
  column->addWidget(makeHeader());
  column->addWidget(new MenuBarDivider(0.25, this));

  list_ = new QScrollArea(this);
  list_->setObjectName(QStringLiteral("pluginList"));
  list_->setWidgetResizable(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->viewport()->setAutoFillBackground(false);
  auto* cardsHost = new QWidget;
  cardsHost->setAutoFillBackground(false);
  cardColumn_ = new QVBoxLayout(cardsHost);
  cardColumn_->setContentsMargins(18, 18, 18, 18);
  cardColumn_->setSpacing(10);
  // The stretch takes up the spare height, so a short list is not spread over the whole view.
  cardColumn_->addStretch(1);
  list_->setWidget(cardsHost);
  column->addWidget(list_, 1);

  empty_ = new QWidget(this);
  empty_->setObjectName(QStringLiteral("hubEmptyState"));
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->setSpacing(10);
  emptyColumn->addStretch(1);
  emptyIcon_ = new SymbolLabel(QStringLiteral("magnifyingglass"), 34,
                               SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), 0.6),
                               empty_);
  emptyColumn->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
  emptyText_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, empty_);
  emptyText_->setFont(SmoothTheme::font(13, QFont::Medium));
  emptyColumn->addWidget(emptyText_, 0, Qt::AlignHCenter);
  browseFeatured_ = PluginHubStyle::prominentButton(QStringLiteral("Browse Featured Plugins"), empty_, true);
  browseFeatured_->setObjectName(QStringLiteral("browseFeaturedPlugins"));
  connect(browseFeatured_, &QPushButton::clicked, this, [this] { setSelectedSegment(Segment::featured); });
  emptyColumn->addWidget(browseFeatured_, 0, Qt::AlignHCenter);
  emptyColumn->addStretch(1);
  // The empty state shares the stretch factor of the list and takes over its place: refreshList
  // makes exactly one of the two visible.
  column->addWidget(empty_, 1);

  auto* toastRow = new QHBoxLayout;
  toastRow->setContentsMargins(18, 0, 18, 10);
  auto* plate = new TintedPlate(SmoothTheme::accent(), 0.12, 8, this);
  toast_plate_ = plate;
  toast_plate_->setObjectName(QStringLiteral("hubStatusToast"));
  auto* toastLine = new QHBoxLayout(plate);
  toastLine->setContentsMargins(12, 6, 12, 6);
  toastText_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, plate);
  toastText_->setFont(SmoothTheme::font(11.5, QFont::Medium));
  toastText_->setWordWrap(true);
  toastLine->addWidget(toastText_);
  toastRow->addWidget(plate);
  column->addLayout(toastRow);
  // Hidden until the first setStatusToast.
  toast_plate_->hide();

  // The signals are connected once, to the manager returned here, while later calls ask manager()
  // again. services_.plugins must therefore keep returning the same object for the life of the
  // view, or the list would follow one manager and act on another.
  PluginManager& plugins = manager();
  connect(&plugins, &PluginManager::installedPluginsChanged, this, &CommunityHubView::refreshList);
  connect(&plugins, &PluginManager::enabledPluginIDsChanged, this, &CommunityHubView::refreshList);
  connect(&plugins, &PluginManager::remoteCatalogChanged, this, &CommunityHubView::refreshList);
  connect(&plugins, &PluginManager::isFetchingRemoteCatalogChanged, this, &CommunityHubView::refreshActions);
  // Hand-over: a pending plugin that appears while the hub is on screen, and every prompt.
  connect(&plugins, &PluginManager::pendingPluginToInstallChanged, this, [this] {
    const std::optional<CorvPlugin>& pending = manager().pendingPluginToInstall();
    // While the hub is hidden the plugin stays with the manager, and showEvent picks it up later.
    // takeOver clears the manager's pending plugin; a signal for that change finds nothing pending
    // and stops here.
    if (isVisible() && pending) takeOver(*pending);
  });
  connect(&services_.notifications, &AppNotifications::promptPluginInstall, this, [this](const QVariant& plugin) {
    // A prompt that arrives while the hub is hidden is dropped here, not kept for later. The type
    // check matters because value() would turn a variant that cannot be converted into a
    // default-constructed plugin, and a sheet would open for it.
    if (!isVisible() || plugin.metaType() != QMetaType::fromType<CorvPlugin>()) return;
    takeOver(plugin.value<CorvPlugin>());
  });
  refreshPills();
  refreshActions();
  refreshList();
}

CommunityHubView::~CommunityHubView() = default;

PluginManager& CommunityHubView::manager() const {
  // A provider in the services takes precedence; the shared manager is used when none is set.
  return services_.plugins ? services_.plugins() : PluginManager::shared();
}

QWidget* CommunityHubView::makeHeader() {
  auto* header = new QWidget(this);
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(18, 14, 18, 10);
  column->setSpacing(10);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);

  // Featured is index 0 and installed is index 1. The handler below and setSelectedSegment rely on
  // this order, so all three places change together.
  segments_ = new SegmentedPicker({{QStringLiteral("magnifyingglass"), title(Segment::featured)},
                                   {QStringLiteral("shippingbox"), title(Segment::installed)}},
                                  0, header);
  segments_->setObjectName(QStringLiteral("hubSegmentPicker"));
  segments_->setFixedWidth(260);
  connect(segments_, &SegmentedPicker::currentIndexChangedByUser, this,
          [this](int index) { setSelectedSegment(index == 0 ? Segment::featured : Segment::installed); });
  row->addWidget(segments_);

  auto* field = new AdaptiveControlBackground(8, header);
  field->setObjectName(QStringLiteral("hubSearchField"));
  auto* fieldRow = new QHBoxLayout(field);
  fieldRow->setContentsMargins(8, 3, 6, 3);
  fieldRow->setSpacing(6);
  auto* magnifier = new SymbolLabel(QStringLiteral("magnifyingglass"), 11,
                                    SmoothTheme::secondaryText(SmoothTheme::isDark(palette())), field);
  fieldRow->addWidget(magnifier);
  search_ = new QLineEdit(field);
  search_->setObjectName(QStringLiteral("hubSearch"));
  search_->setFrame(false);
  search_->setPlaceholderText(QStringLiteral("Search apps, shortcuts, creators..."));
  // Lets the rounded field behind the edit show through.
  search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  fieldRow->addWidget(search_, 1);
  // Wide enough for the whole placeholder (with the edit's own inner margins), no wider.
  const int placeholder = search_->fontMetrics().horizontalAdvance(search_->placeholderText()) + 12;
  // Adds up the left margin, the magnifier, the gap, the placeholder and the right margin. With a
  // magnifier 12 wide and a placeholder text of 200, the sum is 8 + 12 + 6 + 212 + 6 = 244.
  field->setMaximumWidth(8 + magnifier->sizeHint().width() + 6 + placeholder + 6);
  auto* clear = symbolButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Clear search"), field);
  clearSearch_ = clear;
  clear->setObjectName(QStringLiteral("hubClearSearch"));
  clear->hide();
  // Clearing needs no refresh of its own: the changed text reaches the handler below, which hides
  // this button and filters the list again.
  connect(clear, &QToolButton::clicked, this, [this] { setSearchQuery(QString()); });
  fieldRow->addWidget(clear);
  // textChanged fires for typing and for setText alike, so this one handler serves the user, the
  // clear button and setSearchQuery.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clearSearch_->setVisible(!text.isEmpty());
    refreshList();
  });
  row->addWidget(field, 1);
  row->addStretch(0);

  actions_ = new QToolButton(header);
  actions_->setObjectName(QStringLiteral("hubActions"));
  actions_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // A press opens the menu at once; the button has no action of its own.
  actions_->setPopupMode(QToolButton::InstantPopup);
  actions_->setText(QStringLiteral("Actions"));
  actions_->setToolTip(QStringLiteral("Plugin actions, sync, and repository links"));
  menu_ = new QMenu(actions_);
  const QColor iconColor = SmoothTheme::primaryText(SmoothTheme::isDark(palette()));
  // Kept in a field because refreshActions disables and renames it while a fetch is running.
  syncAction_ = menu_->addAction(SymbolIcons::icon(QStringLiteral("arrow.clockwise"), iconColor),
                                 QStringLiteral("Sync New Plugins"), this, &CommunityHubView::sync);
  menu_->addSeparator();
  menu_->addAction(SymbolIcons::icon(QStringLiteral("square.and.arrow.down"), iconColor),
                   QStringLiteral("Import Plugin File…"), this, &CommunityHubView::importPluginFromFile);
  menu_->addAction(SymbolIcons::icon(QStringLiteral("square.and.arrow.up"), iconColor),
                   QStringLiteral("Export Current Setup as Plugin…"), this, &CommunityHubView::openExportSheet);
  menu_->addSeparator();
  menu_->addAction(SymbolIcons::icon(QStringLiteral("chevron.left.forwardslash.chevron.right"), iconColor),
                   QStringLiteral("View GitHub Repository"), this, &CommunityHubView::openRepository);
  menu_->addAction(SymbolIcons::icon(QStringLiteral("globe"), iconColor), QStringLiteral("Open Plugins Web Directory"),
                   this, &CommunityHubView::openWebDirectory);
  actions_->setMenu(menu_);
  row->addWidget(actions_);
  column->addLayout(row);
  column->addWidget(makeCategoryRow());
  return header;
}

QWidget* CommunityHubView::makeCategoryRow() {
  auto* rowHost = new QWidget(this);
  auto* row = new QHBoxLayout(rowHost);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* left = symbolButton(QStringLiteral("chevron.left"), QStringLiteral("Scroll left through categories"), rowHost);
  left->setObjectName(QStringLiteral("categoriesLeft"));
  row->addWidget(left);
  strip_ = new HorizontalScrollStrip(rowHost);
  strip_->setObjectName(QStringLiteral("categoryStrip"));
  auto* pills = new QWidget;
  auto* pillRow = new QHBoxLayout(pills);
  pillRow->setContentsMargins(0, 0, 0, 0);
  pillRow->setSpacing(8);
  for (const CategoryPill& pill : categoryPills()) {
    auto* button = new CategoryPillButton(pill, pills);
    // The category is captured by value because the pill belongs to a temporary list that ends
    // with the loop.
    connect(button, &QAbstractButton::clicked, this, [this, category = pill.category] { setSelectedCategory(category); });
    pills_.push_back(button);
    pillRow->addWidget(button);
  }
  strip_->setContent(pills);
  strip_->setFixedHeight(28);
  row->addWidget(strip_, 1);
  auto* right = symbolButton(QStringLiteral("chevron.right"), QStringLiteral("Scroll right through categories"), rowHost);
  right->setObjectName(QStringLiteral("categoriesRight"));
  row->addWidget(right);
  connect(left, &QToolButton::clicked, this, [this] { strip_->horizontalScrollBar()->setValue(0); });
  // The arrows jump to the ends of the strip and do not step. The maximum is read at the click,
  // since it depends on the width the strip has by then.
  connect(right, &QToolButton::clicked, this,
          [this] { strip_->horizontalScrollBar()->setValue(strip_->horizontalScrollBar()->maximum()); });
  return rowHost;
}

// Serves the picker and the button of the empty state. Writing the index back keeps the picker
// right when the change did not come from it. Category and search text stay in force across the
// switch.
void CommunityHubView::setSelectedSegment(Segment segment) {
  segment_ = segment;
  segments_->setCurrentIndex(segment == Segment::featured ? 0 : 1);
  refreshList();
}

void CommunityHubView::setSelectedCategory(std::optional<PluginCategory> category) {
  category_ = category;
  refreshPills();
  refreshList();
}

QString CommunityHubView::searchQuery() const {
  return search_->text();
}

void CommunityHubView::setSearchQuery(const QString& query) {
  // Leaves the refresh to the textChanged handler, which does not run when the text stays the
  // same.
  search_->setText(query);
}

// The segment picks the source, the installed plugins or the curated catalogue, and the same
// category and text filter then applies to either. The result is computed on each call and nothing
// is cached, so it follows the manager's current data.
std::vector<CorvPlugin> CommunityHubView::displayedPlugins() const {
  PluginManager& plugins = manager();
  const std::vector<CorvPlugin> source =
      segment_ == Segment::installed ? plugins.installedPlugins() : plugins.curatedCatalog();
  return PluginHubFilter::displayedPlugins(source, category_, search_->text());
}

void CommunityHubView::refreshPills() {
  const std::vector<CategoryPill> pills = categoryPills();
  for (size_t i = 0; i < pills_.size(); ++i) {
    // A click on a checkable button toggles it before the clicked signal arrives, so a click on
    // the selected pill has just unchecked it. Setting each pill from category_ puts that right
    // and also unchecks the pill chosen before.
    pills_[i]->setChecked(pills[i].category == category_);
    // The bold title of a checked pill needs a different width, so the layout has to ask for the
    // size hint again.
    pills_[i]->updateGeometry();
  }
}

// Runs from the constructor as well as from the manager's signal, because a fetch may already be
// under way when the hub is built. While it lasts the menu entry is disabled, so the user cannot
// start a second sync from here.
void CommunityHubView::refreshActions() {
  const bool fetching = manager().isFetchingRemoteCatalog();
  syncAction_->setEnabled(!fetching);
  syncAction_->setText(fetching ? QStringLiteral("Syncing New Plugins...") : QStringLiteral("Sync New Plugins"));
  const QColor color = SmoothTheme::primaryText(SmoothTheme::isDark(palette()));
  actions_->setIcon(SymbolIcons::icon(fetching ? QStringLiteral("arrow.clockwise") : QStringLiteral("ellipsis.circle"), color));
}

void CommunityHubView::refreshList() {
  const std::vector<CorvPlugin> shown = displayedPlugins();
  PluginManager& plugins = manager();
  // Cards are updated in place: the one whose switch or button caused the change stays alive.
  reconcileRows(
      cards_, cardColumn_, 0, shown,
      [this, &plugins](const CorvPlugin& plugin, int) {
        auto* card = new PluginCard(cardColumn_->parentWidget());
        card->setPlugin(plugin, plugins.isPluginInstalled(plugin.id), plugins.enabledPluginIDs().contains(plugin.id));
        // The card's button does not install anything yet; it opens the sheet, and the install
        // follows from there.
        connect(card, &PluginCard::installRequested, this,
                [this](const CorvPlugin& chosen) { setPendingPluginToInstall(chosen); });
        // The switch only passes the wish to the manager. The new state comes back to the card
        // through the manager's signals, refreshList and setPlugin.
        connect(card, &PluginCard::enabledChangedByUser, this,
                [this](const QString& id, bool on) { manager().setEnabled(id, on); });
        connect(card, &PluginCard::uninstallRequested, this, [this](const QString& id) { manager().uninstall(id); });
        return card;
      },
      [&plugins](PluginCard* card, const CorvPlugin& plugin, int) {
        card->setPlugin(plugin, plugins.isPluginInstalled(plugin.id), plugins.enabledPluginIDs().contains(plugin.id));
      });
  const bool empty = shown.empty();
  list_->setVisible(!empty);
  empty_->setVisible(empty);
  const bool installed = segment_ == Segment::installed;
  // The constructor creates emptyIcon_ as a SymbolLabel, which is what makes this static cast
  // valid.
  static_cast<SymbolLabel*>(emptyIcon_)->setSymbol(installed ? QStringLiteral("shippingbox") : QStringLiteral("magnifyingglass"));
  emptyText_->setText(installed ? QStringLiteral("No community plugins installed yet")
                                : QStringLiteral("No plugins matched your search"));
  // The button leads to the featured segment, so it is offered only in the installed one.
  browseFeatured_->setVisible(installed);
}

void CommunityHubView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Picks up a plugin that became pending while the hub was hidden, when the signal handler left
  // it alone.
  if (const std::optional<CorvPlugin>& pending = manager().pendingPluginToInstall()) takeOver(*pending);
  // The list follows the manager's catalogue; the answer itself is not needed here.
  manager().fetchRemoteCatalog(false);
}

void CommunityHubView::takeOver(const CorvPlugin& plugin) {
  // The argument can be a reference into the manager's own pending plugin, which the last line
  // resets. The copy keeps the plugin alive past that point.
  const CorvPlugin copy = plugin;
  setPendingPluginToInstall(copy);
  manager().setPendingPluginToInstall(std::nullopt);
}

// Opens the sheet for a plugin, replaces an open sheet by one for another plugin, or closes it
// when given nothing. pending_ and the sheet change together here, so other code should go through
// this method and not set either alone.
void CommunityHubView::setPendingPluginToInstall(std::optional<CorvPlugin> plugin) {
  if (plugin && installSheet_ && pending_ == plugin) return;  // the same prompt again: one sheet
  closeInstallSheet();
  pending_ = std::move(plugin);
  if (!pending_) return;
  auto* sheet = new InstallPluginSheet(
      *pending_, [this] { install(); }, [this] { setPendingPluginToInstall(std::nullopt); }, this);
  sheet->setWindowModality(Qt::WindowModal);
  installSheet_ = sheet;
  sheet->open();
}

void CommunityHubView::closeInstallSheet() {
  if (!installSheet_) return;
  InstallPluginSheet* sheet = installSheet_;
  // Cleared before the dialog is ended, because done emits signals: a call that comes back here
  // meanwhile finds no sheet and returns.
  installSheet_ = nullptr;
  // The qualified name calls QDialog's own done and bypasses virtual dispatch, so an override in
  // the sheet does not run.
  sheet->QDialog::done(QDialog::Rejected);
  // This can be reached from one of the sheet's own callbacks, so the sheet must outlive the
  // current call; deleteLater frees it once control is back in the event loop.
  sheet->deleteLater();
}

void CommunityHubView::install() {
  if (!pending_) return;
  // Copied because closing the sheet below resets pending_, while the toast still needs the name.
  const CorvPlugin plugin = *pending_;
  const auto result = manager().install(plugin);
  if (const PluginError* error = std::get_if<PluginError>(&result)) {
    // On failure pending_ and the sheet stay as they are, so the user can try again or cancel. The
    // message has no time limit and stays until another toast replaces it.
    setStatusToast(QStringLiteral("Error: ") + error->description);
    return;
  }
  setPendingPluginToInstall(std::nullopt);
  setStatusToast(QStringLiteral("Installed ") + plugin.name + u'!', kConfirmationSeconds);
}

void CommunityHubView::sync() {
  // The answer may arrive after the hub has been destroyed. The QPointer is null by then, and the
  // callback returns without touching the view.
  QPointer<CommunityHubView> self(this);
  manager().fetchRemoteCatalog(true, [self](const std::vector<CorvPlugin>&, bool reached) {
    if (!self) return;
    if (!reached) {
      self->setStatusToast(QStringLiteral("Sync failed: the plugin server could not be reached."));
      return;
    }
    // The count is of the merged catalogue the list now shows, not of the remote answer alone.
    self->setStatusToast(QStringLiteral("Synced %1 plugins").arg(self->manager().curatedCatalog().size()),
                         kConfirmationSeconds);
  });
}

void CommunityHubView::importPluginFromFile() {
  QPointer<CommunityHubView> self(this);
  auto done = [self](std::optional<QString> path) {
    // No path means there is nothing to import, and this ends without a message. The QPointer
    // covers a hub destroyed while the file was being chosen.
    if (!self || !path) return;
    auto result = PluginFileReader::read(*path);
    if (const PluginError* error = std::get_if<PluginError>(&result)) {
      self->setStatusToast(QStringLiteral("Invalid plugin: ") + error->description);
      return;
    }
    // The install sheet shows the verdict; the import itself neither validates nor installs.
    self->setPendingPluginToInstall(std::get<CorvPlugin>(std::move(result)));
  };
  if (services_.chooseImportFile)
    services_.chooseImportFile(window(), done);
  else
    PluginFileDialogs::chooseImportFile(window(), done);
}

void CommunityHubView::openExportSheet() {
  // One export sheet at a time: the pointer blocks a second one until finished clears it.
  if (exportSheet_) return;
  exportSheet_ = ExportPluginSheet::present(this, services_);
  connect(exportSheet_, &QDialog::finished, this, [this] { exportSheet_ = nullptr; });
}

void CommunityHubView::openRepository() {
  const QUrl url = services_.repositoryUrl;
  if (!url.isValid() || url.isEmpty()) return;
  openInBrowser(url);
}

void CommunityHubView::openWebDirectory() {
  // Works on a copy, so the configured address keeps its own path. The path is replaced and not
  // extended, and query and fragment are removed: a base with path /a and a query ends up as the
  // same host with /plugins alone.
  QUrl url = services_.webSiteUrl;
  if (!url.isValid() || url.isEmpty() || url.host().isEmpty()) return;
  url.setPath(QStringLiteral("/plugins"));
  url.setQuery(QString());
  url.setFragment(QString());
  openInBrowser(url);
}

void CommunityHubView::openInBrowser(const QUrl& url) {
  const bool opened =
      services_.openUrl ? services_.openUrl(url) : Platform::current().workspace().openUrl(url);
  // Only a failure is reported; the toast then stays until the next one.
  if (!opened) setStatusToast(BrowserFailureMessage::text(url));
}

void CommunityHubView::setStatusToast(const QString& text, std::optional<double> seconds) {
  toast_ = text;
  toastText_->setText(text);
  toast_plate_->show();
  // Each toast takes a new number, and a timer clears only the toast it was started for. If toast
  // 1 is replaced by toast 2 before its time is up, the timer of toast 1 compares 1 with 2 and
  // leaves the newer text alone.
  const uint64_t generation = ++toastGeneration_;
  // Without a duration the toast stays. The number has already gone up, so a timer left from an
  // earlier toast cannot remove it.
  if (!seconds) return;
  MainScheduler& scheduler = services_.scheduler ? *services_.scheduler : Platform::current().mainScheduler();
  scheduler.postAfter(
      *seconds,
      [this, generation] {
        if (generation != toastGeneration_) return;
        toast_.reset();
        toastText_->clear();
        toast_plate_->hide();
      },
      this);
}

}  // namespace corvane
