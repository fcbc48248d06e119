/*
 * Builds the scrolling settings pane for function-key mappings and key substitutions, and keeps it
 * in step with KeyboardPaneModel. The constructor creates the widgets once, through one make
 * function per section, and the list rows are then added or dropped as the lists change. User
 * actions on scope, filter and mappings call the model; its signals and the setting observers then
 * lead back to refresh() or refreshSubstitutions(), which copy the current state into the widgets.
 * Both use member pointers set by the make functions, so they may run only after the sections
 * exist.
 */
#include "ui/panes/keyboard/KeyboardSettingsView.h"

#include "model/SettingsStore.h"
#include "ui/ActionText.h"
#include "ui/CountText.h"
#include "ui/MenuBarDivider.h"
#include "ui/PremiumSection.h"
#include "ui/SettingBinding.h"
#include "ui/SettingsToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolIcons.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/editors/AppIconRow.h"
#include "ui/panes/ModifierChip.h"
#include "ui/panes/PaneBanners.h"
#include "ui/panes/PaneWarning.h"
#include "ui/panes/keyboard/FunctionKeyMappingRow.h"
#include "ui/panes/keyboard/KeyCapView.h"
#include "ui/panes/keyboard/KeySubstitutionRow.h"
#include "ui/panes/keyboard/KeyboardPaneModel.h"
#include "ui/panes/scroll/ScrollChip.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvane {
namespace {

// A rounded card on the most translucent material with the theme's outline and a soft shadow.
class Card : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const bool dark = SmoothTheme::isDark(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Widget painting is clipped to the widget's own rectangle, so the card is drawn smaller to
    // leave room for its shadow, which falls 3 downwards. In a widget 100 high the card spans y
    // from 1 to 96. Layouts inside a Card add 3 to their bottom margin to make up for this: with
    // margins of 12 and 15, 11 remain inside the card at both top and bottom.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -4);
    QPainterPath path;
    path.addRoundedRect(r, 10, 10);
    // The shadow goes down first, so that the material and then the card background cover the part
    // of it under the card.
    SmoothTheme::paintRoundedShadow(painter, r, 10, QColor(0, 0, 0, 13), 8, QPointF(0, 3));
    painter.fillPath(path, SmoothTheme::ultraThinMaterial(dark));
    SmoothTheme::cardBackground(painter, r, 10, dark);
  }
};

// The dark or light tray behind the key row.
class KeyTray : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    const bool dark = SmoothTheme::isDark(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 15) : QColor(0, 0, 0, 20), 0.75));
    painter.setBrush(dark ? QColor(0, 0, 0, 64) : QColor(0, 0, 0, 10));
    // The inset of 0.4 is just over half the 0.75 pen width (0.375), so the outline stays within
    // the widget and is not cut off at its edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 10, 10);
  }
};

// A key of the key row: its cap over the active-mapping dot. Clicking filters the list.
class KeyButton : public QAbstractButton {
 public:
  // The cap and the dot are child widgets in a layout, and that layout also gives the button its
  // size. The key number is used only for the texts; the click handler is connected by the code
  // that creates the button.
  KeyButton(int key, QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("F%1").arg(key));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(4);
    cap = new KeyCapView(QStringLiteral("F%1").arg(key), std::nullopt, false, false, KeyCapView::KeyCapSize::small,
                         this);
    // Lets presses on the cap reach the button underneath, which turns them into clicked(). The
    // dot needs no such attribute, because a plain QWidget ignores mouse events and they pass on
    // to its parent.
    cap->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(cap, 0, Qt::AlignHCenter);
    dot = new QWidget(this);
    dot->setFixedSize(4, 4);
    column->addWidget(dot, 0, Qt::AlignHCenter);
  }
  // An unlit dot turns transparent instead of being hidden: the layout would give up a hidden
  // dot's space, and caps with and without a dot would no longer line up. The radius of 2 on a 4
  // by 4 widget makes it a circle.
  void setLit(bool lit) {
    dot->setStyleSheet(lit ? QStringLiteral("background:#1485ff;border-radius:2px;")
                           : QStringLiteral("background:transparent;"));
    // Keeps the state readable through QObject::property(), without having to look into the style
    // sheet.
    dot->setProperty("lit", lit);
  }
  KeyCapView* cap;
  QWidget* dot;

 protected:
  // QAbstractButton leaves paintEvent() pure virtual, so an override is required; it stays empty
  // because the children do all the drawing.
  void paintEvent(QPaintEvent*) override {}
};

// Gives the pane's pill-shaped buttons one shared look; `size` sets both the text and the symbol
// size. The parent owns the chip, and the caller connects its clicked() signal.
ScrollChip* pillButton(const QString& symbol, const QColor& symbolColor, const QString& text, qreal size,
                       QWidget* parent) {
  ScrollChip::Look look;
  look.textSize = size;
  look.textWeight = QFont::DemiBold;
  look.symbolSize = size;
  look.symbolWeight = QFont::Normal;
  look.symbolColor = symbolColor;
  look.followsText = true;
  look.padX = 8;
  look.padY = 4;
  look.cornerRadius = 6;
  look.fill = ScrollChip::Fill::thinMaterial;
  look.stroke = QColor(128, 128, 128, 40);
  look.strokeWidth = 0.5;
  auto* chip = new ScrollChip(symbol, text, look, parent);
  chip->setInteractive(true);
  chip->setCursor(Qt::PointingHandCursor);
  return chip;
}

// Plain text is set explicitly because several of these labels later show application names; with
// QLabel's automatic format, a name that looks like markup would be rendered as rich text.
ThemedLabel* label(const QString& text, ThemedLabel::Style style, qreal size, QFont::Weight weight,
                   QWidget* parent) {
  auto* l = new ThemedLabel(text, style, parent);
  l->setFont(SmoothTheme::font(size, weight));
  l->setTextFormat(Qt::PlainText);
  return l;
}

// `list` is a function rather than the mappings themselves, so building the table runs no preset
// code; the preset is fetched when its menu item is chosen. Titles hold non-ASCII dashes and must
// be decoded as UTF-8.
struct PresetItem {
  const char* title;
  const char* symbol;
  const std::vector<FunctionKeyMapping>& (*list)();
};
// The order here is the menu order, used by both fillPresetsMenu() and presetMenuTitles().
const PresetItem kPresets[] = {
    {"Productivity (Overview, Launcher, Desktop, Radial)", "sparkles",
     &FunctionKeyMapping::productivityPreset},
    {"Window Management & Workspaces (F1–F4)", "macwindow.on.rectangle", &FunctionKeyMapping::windowManagementPreset},
    {"Media & Volume Controls (F7–F12)", "speaker.wave.3.fill", &FunctionKeyMapping::mediaPreset},
};

}  // namespace

// Sections are added in the order they appear on screen. The change signals are connected after
// all of them are built, since refresh() touches widgets from each section it updates.
KeyboardSettingsView::KeyboardSettingsView(SettingsStore& settings, MainScheduler& scheduler,
                                           const RunningAppsMonitor* apps, QWidget* parent)
    : QScrollArea(parent), settings_(settings), model_(new KeyboardPaneModel(settings, scheduler, apps, this)) {
  setObjectName(QStringLiteral("keyboardSettingsView"));

  // The returned layout belongs to the scroll area's content widget, and the sections have to be
  // children of that widget, not of the scroll area itself.
  QVBoxLayout* column = setUpPaneColumn(this, 600);
  QWidget* content = column->parentWidget();
  scope_ = addScopeRow(column, apps);
  connect(scope_, &AppIconRow::selectedAppIDChangedByUser, model_, &KeyboardPaneModel::setSelectedAppID);

  banner_ = new PaneProfileBanner(content);
  connect(banner_->resetButton(), &QAbstractButton::clicked, model_, &KeyboardPaneModel::resetAppToGlobal);
  connect(banner_->returnButton(), &QAbstractButton::clicked, model_,
          [this] { model_->setSelectedAppID(std::nullopt); });
  column->addWidget(banner_);

  column->addWidget(makeFunctionKeySection(content));
  column->addWidget(makeMappingsSection(content));
  column->addWidget(makeSystemKeysCard(content));
  column->addWidget(makeSubstitutions(content));
  column->addStretch(1);

  connect(model_, &KeyboardPaneModel::stateChanged, this, &KeyboardSettingsView::refresh);
  // The warning is an object with its own signal, so a change of its text needs this connection
  // besides stateChanged.
  connect(&model_->warning(), &PaneWarning::changed, this, &KeyboardSettingsView::refresh);
  for (SettingKey key : {SettingKey::functionKeyMappingsData, SettingKey::exceptionsData,
                         SettingKey::functionKeysEnabled})
    settings_.observe(key, this, [this] { refresh(); });
  // The selected application's name comes from the running applications while it runs.
  if (apps) connect(apps, &RunningAppsMonitor::runningAppsChanged, this, &KeyboardSettingsView::refresh);
  // Substitutions do not depend on the selected scope or the key filter, so their rows have an
  // update of their own and are left alone by refresh().
  settings_.observe(SettingKey::keySubstitutionsData, this, [this] { refreshSubstitutions(); });
  // The widgets start with empty or placeholder texts and no rows; these two calls give them their
  // first real content.
  refresh();
  refreshSubstitutions();
}

// Creates the switch, the divider and the key row. The divider and key row are hidden by refresh()
// while the switch is off for the scope, so only the switch remains in the section.
QWidget* KeyboardSettingsView::makeFunctionKeySection(QWidget* parent) {
  fkSection_ = new PremiumSection(QStringLiteral("Function Key Remapping (F1–F12)"), QStringLiteral("keyboard"),
                                  parent);
  // Made with a help text so that setTexts() can change both for the scope.
  fkToggle_ = new SettingsToggle(QStringLiteral(" "), true, QStringLiteral(" "), fkSection_);
  connect(fkToggle_, &SettingsToggle::changedByUser, model_, &KeyboardPaneModel::setFunctionKeysEnabled);
  fkSection_->addWidget(fkToggle_);
  fkDivider_ = new MenuBarDivider(0.4, fkSection_);
  fkSection_->addWidget(fkDivider_);

  keyRow_ = new QWidget(fkSection_);
  auto* block = new QVBoxLayout(keyRow_);
  block->setContentsMargins(0, 0, 0, 0);
  block->setSpacing(10);
  auto* header = new QHBoxLayout;
  header->addWidget(label(QStringLiteral("FUNCTION KEY ROW VISUALIZER"), ThemedLabel::Style::secondary, 9,
                          QFont::Bold, keyRow_));
  header->addStretch(1);
  keyHint_ = label(QStringLiteral("Click key to filter or map"), ThemedLabel::Style::tertiary, 9, QFont::Normal,
                   keyRow_);
  header->addWidget(keyHint_);
  // refresh() casts this button to ScrollChip without a check in order to change its text, so
  // whatever is created here must be a ScrollChip. The same holds for customize_, emptyButton_ and
  // subsHeader_.
  filterChip_ = makePaneTextButton(QStringLiteral("xmark.circle.fill"), QString(), 9.5, SmoothTheme::accent(),
                                   keyRow_);
  connect(filterChip_, &QAbstractButton::clicked, model_, [this] { model_->setSelectedFKey(std::nullopt); });
  header->addWidget(filterChip_);
  block->addLayout(header);

  auto* tray = new KeyTray(keyRow_);
  auto* keys = new QHBoxLayout(tray);
  keys->setContentsMargins(6, 6, 6, 6);
  keys->setSpacing(6);
  // Keys count from 1 and the arrays from 0, so F1 is stored in slot 0 and F12 in slot 11.
  // refresh() uses the same offset.
  for (int key = 1; key <= 12; ++key) {
    auto* button = new KeyButton(key, tray);
    caps_[size_t(key - 1)] = button->cap;
    dots_[size_t(key - 1)] = button->dot;
    keyButtons_[size_t(key - 1)] = button;
    connect(button, &QAbstractButton::clicked, model_, [this, key] { model_->toggleFilter(key); });
    keys->addWidget(button);
  }
  keys->addStretch(1);
  block->addWidget(tray);
  fkSection_->addWidget(keyRow_);
  return fkSection_;
}

// Creates the mapping list with its header, warning line, inheritance note, column headings and
// empty state. Rows are not made here; refresh() puts them into rowsBox_.
QWidget* KeyboardSettingsView::makeMappingsSection(QWidget* parent) {
  mappings_ =
      new PremiumSection(QStringLiteral("Configured Mappings"), QStringLiteral("slider.horizontal.3"), parent);

  auto* header = new QHBoxLayout;
  header->addWidget(label(QStringLiteral("MAPPED KEYS"), ThemedLabel::Style::secondary, 9, QFont::Bold, mappings_));
  count_ = label(QString(), ThemedLabel::Style::tertiary, 9, QFont::Bold, mappings_);
  header->addWidget(count_);
  header->addStretch(1);
  presets_ = pillButton(QStringLiteral("wand.and.stars"), SmoothTheme::accent(), QStringLiteral("Presets"), 11,
                        mappings_);
  // Filled each time it is about to show, from the scope as it is then; it does not block the window.
  auto* presetMenu = new QMenu(this);
  connect(presetMenu, &QMenu::aboutToShow, this, [this, presetMenu] { fillPresetsMenu(*presetMenu); });
  // The point (0, height) in the button's own coordinates is its lower left corner, so the menu
  // opens directly beneath it.
  connect(presets_, &QAbstractButton::clicked, this,
          [this, presetMenu] { presetMenu->popup(presets_->mapToGlobal(QPoint(0, presets_->height()))); });
  header->addWidget(presets_);
  add_ = pillButton(QStringLiteral("plus.circle.fill"), SmoothTheme::accent(), QStringLiteral("Add Mapping"), 11,
                    mappings_);
  // The lambda drops the bool that clicked() carries. Connected directly, that bool could convert
  // to the optional key argument and ask for a mapping on key 0 instead of a free one.
  connect(add_, &QAbstractButton::clicked, model_, [this] { model_->addMapping(); });
  header->addWidget(add_);
  auto* headerBox = new QWidget(mappings_);
  headerBox->setLayout(header);
  header->setContentsMargins(0, 0, 0, 0);
  mappings_->addWidget(headerBox);

  warning_ = new PaneWarningLine(mappings_);
  // Closing only clears the model's warning; the line itself disappears when PaneWarning::changed
  // runs refresh().
  connect(warning_->closeButton(), &QAbstractButton::clicked, &model_->warning(), &PaneWarning::clear);
  mappings_->addWidget(warning_);

  inherit_ = new QWidget(mappings_);
  inherit_->setObjectName(QStringLiteral("inheritanceBanner"));
  // The selector limits the style to the widget with this object name; without it the background
  // and rounding would also apply to the labels inside. The name and the selector must therefore
  // change together.
  inherit_->setStyleSheet(QStringLiteral("#inheritanceBanner{background:rgba(128,128,128,28);border-radius:6px;}"));
  auto* inheritRow = new QHBoxLayout(inherit_);
  inheritRow->setContentsMargins(10, 6, 10, 6);
  inheritRow->setSpacing(8);
  inheritRow->addWidget(new SymbolLabel(QStringLiteral("arrow.triangle.branch"), 11, SmoothTheme::accent(), inherit_));
  inheritText_ = label(QString(), ThemedLabel::Style::secondary, 10.5, QFont::Normal, inherit_);
  inheritText_->setWordWrap(true);
  inheritRow->addWidget(inheritText_, 1);
  customize_ = makePaneTextButton(QString(), QString(), 10, SmoothTheme::accent(), inherit_);
  connect(customize_, &QAbstractButton::clicked, model_, &KeyboardPaneModel::customizeForSelectedApp);
  inheritRow->addWidget(customize_);
  mappings_->addWidget(inherit_);

  auto* headings = new QWidget(mappings_);
  auto* headingRow = new QHBoxLayout(headings);
  headingRow->setContentsMargins(8, 0, 8, 0);
  headingRow->setSpacing(8);
  // A width of 0 marks the column that takes the remaining space: it gets stretch 1 and no fixed
  // width, while the others keep their fixed width and get stretch 0.
  const struct {
    const char* text;
    int width;
    Qt::Alignment alignment;
  } kHeadings[] = {{"KEY", 44, Qt::AlignLeft},       {"MODIFIERS", ModifierChips::naturalWidth(), Qt::AlignLeft},
                   {"MAPPED ACTION", 0, Qt::AlignLeft}, {"ACTIVE", 44, Qt::AlignHCenter},
                   {"REMOVE", 44, Qt::AlignHCenter}};
  for (const auto& h : kHeadings) {
    ThemedLabel* l = label(QString::fromLatin1(h.text), ThemedLabel::Style::secondary, 9, QFont::Bold, headings);
    l->setAlignment(h.alignment | Qt::AlignVCenter);
    if (h.width) l->setFixedWidth(h.width);
    headingRow->addWidget(l, h.width ? 0 : 1);
  }
  mappings_->addWidget(headings);

  rowsBox_ = new QWidget(mappings_);
  auto* rows = new QVBoxLayout(rowsBox_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(6);
  mappings_->addWidget(rowsBox_);

  empty_ = new QWidget(mappings_);
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->setContentsMargins(0, 20, 0, 20);
  emptyColumn->setSpacing(10);
  emptyColumn->addWidget(new SymbolLabel(QStringLiteral("keyboard"), 26,
                                         SmoothTheme::tertiaryText(SmoothTheme::isDark(palette())), empty_),
                         0, Qt::AlignHCenter);
  emptyTitle_ = label(QString(), ThemedLabel::Style::secondary, 11, QFont::Medium, empty_);
  emptyTitle_->setAlignment(Qt::AlignHCenter);
  emptyColumn->addWidget(emptyTitle_);
  emptyButton_ = makePaneTextButton(QString(), QString(), 11, SmoothTheme::accent(), empty_);
  // Decides at click time, in the same order in which refresh() picks the caption: filter, then
  // application, then global. With an application selected and F5 filtered, the button reads "Add
  // F5 Mapping" and adds a mapping for key 5 rather than copying the global list. Changing one
  // order means changing the other.
  connect(emptyButton_, &QAbstractButton::clicked, model_, [this] {
    if (const std::optional<int> key = model_->selectedFKey())
      model_->addMapping(*key);
    else if (model_->selectedAppID())
      model_->customizeForSelectedApp();
    else
      model_->loadStarterDefaults();
  });
  emptyColumn->addWidget(emptyButton_, 0, Qt::AlignHCenter);
  mappings_->addWidget(empty_);
  return mappings_;
}

// An explanatory card with no controls. refresh() does not touch it, so it stays visible when
// function keys are switched off.
QWidget* KeyboardSettingsView::makeSystemKeysCard(QWidget* parent) {
  systemKeys_ = new Card(parent);
  auto* row = new QHBoxLayout(systemKeys_);
  row->setContentsMargins(12, 12, 12, 15);
  row->setSpacing(12);
  row->addWidget(new SymbolLabel(QStringLiteral("apple.keyboard"), 22, SmoothTheme::blue(), systemKeys_), 0,
                 Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  texts->addWidget(label(QStringLiteral("Standard Function Keys vs Media Keys"), ThemedLabel::Style::primary, 11,
                         QFont::DemiBold, systemKeys_));
  // On Linux the top row's mode is the keyboard's own (its Fn lock) or, for Apple keyboards, the
  // kernel's hid_apple setting; there is no system settings page to link to.
  ThemedLabel* body = label(
      QStringLiteral("Many keyboards, Apple ones included, send brightness, volume and media keys from their top "
                     "row by default. To press F1–F12 directly without holding the Fn key, turn on the "
                     "keyboard's Fn lock (often Fn + Esc); Apple keyboards follow the kernel's hid_apple fnmode "
                     "option."),
      ThemedLabel::Style::secondary, 10, QFont::Normal, systemKeys_);
  body->setWordWrap(true);
  texts->addWidget(body);
  row->addLayout(texts, 1);
  return systemKeys_;
}

// Creates the collapsible card. Its header only flips a flag in the model; the body is shown or
// hidden, and the chevron turned, when refresh() runs.
QWidget* KeyboardSettingsView::makeSubstitutions(QWidget* parent) {
  auto* card = new Card(parent);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(10, 10, 10, 13);
  column->setSpacing(0);
  ScrollChip::Look look;
  look.textSize = 11;
  look.textWeight = QFont::DemiBold;
  look.symbolSize = 11;
  look.symbolWeight = QFont::Normal;
  look.spacing = 6;
  look.padX = 0;
  look.fillColor = Qt::transparent;
  auto* header = new ScrollChip(QStringLiteral("chevron.right"), QStringLiteral("Advanced Key Substitutions"),
                                look, card);
  header->setInteractive(true);
  header->setCursor(Qt::PointingHandCursor);
  connect(header, &QAbstractButton::clicked, model_,
          [this] { model_->setShowAdvancedSubstitutions(!model_->showAdvancedSubstitutions()); });
  subsHeader_ = header;
  column->addWidget(header, 0, Qt::AlignLeft);

  subsBody_ = new QWidget(card);
  auto* body = new QVBoxLayout(subsBody_);
  body->setContentsMargins(0, 8, 0, 0);
  body->setSpacing(10);
  auto* fn = new SettingsToggle(QStringLiteral("Fn key inversion (Legacy)"), settings_.fnInversion(),
                                QStringLiteral("Swap function keys (F1–F12) and standard media keys without "
                                               "needing to hold Fn."),
                                subsBody_);
  fn->setObjectName(settings_.fnInversion.name());
  // This switch is bound straight to its setting and bypasses the model, which is why neither
  // refresh function updates it.
  bindSetting(fn, settings_, settings_.fnInversion);
  body->addWidget(fn);
  subRowsBox_ = new QWidget(subsBody_);
  auto* rows = new QVBoxLayout(subRowsBox_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(10);
  body->addWidget(subRowsBox_);
  auto* add = pillButton(QStringLiteral("plus.circle.fill"), SmoothTheme::green(),
                         QStringLiteral("Add Key Substitution"), 11, subsBody_);
  add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(add, &QAbstractButton::clicked, model_, &KeyboardPaneModel::addSubstitution);
  addSub_ = add;
  body->addWidget(add);
  column->addWidget(subsBody_);
  return card;
}

// Lists the titles fillPresetsMenu() would show now, with an empty string in place of the
// separator. The global scope gives 6 entries: three presets, the separator, "Reset to Defaults"
// and "Clear All Mappings". An application that can be reset gives 7. The two functions repeat the
// same conditions and have to be kept alike.
QStringList KeyboardSettingsView::presetMenuTitles() const {
  QStringList titles;
  for (const PresetItem& item : kPresets) titles << QString::fromUtf8(item.title);
  titles << QString();
  if (model_->selectedAppID()) {
    titles << QStringLiteral("Copy from Global Mappings");
    if (model_->canResetToGlobal()) titles << QStringLiteral("Reset to Global Mappings");
  } else {
    titles << QStringLiteral("Reset to Defaults");
  }
  titles << QStringLiteral("Clear All Mappings");
  return titles;
}

void KeyboardSettingsView::fillPresetsMenu(QMenu& menu) {
  // Clearing deletes the actions the menu owns, and their connections with them, so reopening the
  // menu does not pile up items or handlers.
  menu.clear();
  for (const PresetItem& item : kPresets) {
    // Two of the titles contain an ampersand, which Qt reads as a mnemonic marker in action texts,
    // hence the pass through ActionText::literal().
    QAction* action =
        menu.addAction(SymbolIcons::icon(QString::fromLatin1(item.symbol)), ActionText::literal(QString::fromUtf8(item.title)));
    // Copies the function pointer so that the handler holds nothing tied to the loop; the preset
    // is looked up when the item is triggered.
    auto list = item.list;
    connect(action, &QAction::triggered, model_, [this, list] { model_->applyPreset(list()); });
  }
  menu.addSeparator();
  if (model_->selectedAppID()) {
    // Uses the same model call as the inheritance note's button and the empty state's button for
    // an application.
    connect(menu.addAction(SymbolIcons::icon(QStringLiteral("doc.on.doc")), QStringLiteral("Copy from Global Mappings")),
            &QAction::triggered, model_, &KeyboardPaneModel::customizeForSelectedApp);
    if (model_->canResetToGlobal())
      connect(menu.addAction(SymbolIcons::icon(QStringLiteral("arrow.counterclockwise")),
                             QStringLiteral("Reset to Global Mappings")),
              &QAction::triggered, model_, &KeyboardPaneModel::resetAppToGlobal);
  } else {
    // The defaults are applied like any other preset. This branch runs only without a selected
    // application, so the menu offers it for the global list alone.
    connect(menu.addAction(SymbolIcons::icon(QStringLiteral("arrow.counterclockwise")), QStringLiteral("Reset to Defaults")),
            &QAction::triggered, model_, [this] { model_->applyPreset(FunctionKeyMapping::defaults()); });
  }
  connect(menu.addAction(SymbolIcons::icon(QStringLiteral("trash")), QStringLiteral("Clear All Mappings")),
          &QAction::triggered, model_, &KeyboardPaneModel::clearAllMappings);
}

// Rewrites everything that depends on scope, filter, switch, mappings or warning, whichever of
// them changed. It reads from the model and writes only to widgets, so running it again with the
// same state gives the same result.
void KeyboardSettingsView::refresh() {
  // Each list is read once per refresh.
  const std::vector<FunctionKeyMapping> list = model_->currentMappings();
  const std::optional<QString>& app = model_->selectedAppID();
  const std::optional<int>& filter = model_->selectedFKey();
  const QString name = model_->selectedAppName();
  const bool inheriting = model_->isInheritingGlobal();
  const bool enabled = model_->isCurrentFunctionKeysEnabled();

  scope_->setSelectedAppID(app);
  banner_->setVisible(app.has_value());
  // The override count is the length of the application's own list and is shown only when it does
  // not inherit; otherwise the list just read is the global one and its length would say nothing
  // about overrides.
  if (app)
    banner_->setContent(
        name,
        inheriting ? QStringLiteral("(Inheriting global)")
                   : QStringLiteral("(%1)").arg(counted(qsizetype(list.size()), QStringLiteral("override"),
                                                        QStringLiteral("overrides"))),
        model_->canResetToGlobal());

  fkSection_->setTitle(app ? QStringLiteral("Function Keys for ") + name
                           : QStringLiteral("Function Key Remapping (F1–F12)"));
  if (app) {
    fkToggle_->setTexts(QStringLiteral("Enable Function Keys in ") + name, QStringLiteral("When enabled, Corvane intercepts F1–F12 keys while ") + name +
                           QStringLiteral(" is focused. Disable to let ") + name +
                           QStringLiteral(" handle all function keys natively."));
  } else {
    fkToggle_->setTexts(QStringLiteral("Enable Function Key Remapping"), QStringLiteral("Intercept physical F1–F12 keys to trigger custom shortcuts, window "
                                          "management, or system actions."));
  }
  // With the switch off, the divider, the key row and the whole mappings section are hidden, but
  // their contents are still updated below and are current when shown again.
  fkToggle_->setOn(enabled);
  fkDivider_->setVisible(enabled);
  keyRow_->setVisible(enabled);
  keyHint_->setVisible(!filter);
  filterChip_->setVisible(filter.has_value());
  if (filter) static_cast<ScrollChip*>(filterChip_)->setContent(QStringLiteral("xmark.circle.fill"),
                                                                 QStringLiteral("Filtered: F%1").arg(*filter));
  for (int key = 1; key <= 12; ++key) {
    // An empty filter compares unequal to every number, so no cap is marked when no filter is set.
    const bool chosen = filter == key;
    caps_[size_t(key - 1)]->setPressed(chosen);
    caps_[size_t(key - 1)]->setSelected(chosen);
    // Looks at the whole list, not the filtered one, so the dots of the other keys stay lit while
    // one key is filtered.
    static_cast<KeyButton*>(keyButtons_[size_t(key - 1)])->setLit(KeyboardPaneModel::hasActiveMapping(list, key));
  }

  mappings_->setVisible(enabled);
  // Counts the whole list too: with 12 mappings and a filter that leaves 2 rows, the header still
  // says (12).
  count_->setText(QStringLiteral("(%1)").arg(list.size()));
  const std::optional<QString>& warning = model_->warning().text();
  warning_->setVisible(warning.has_value());
  if (warning) warning_->setText(*warning);
  inherit_->setVisible(app && inheriting);
  if (app && inheriting) {
    inheritText_->setText(QStringLiteral("Currently using global function key shortcuts. Customize below to "
                                         "create app-specific overrides for ") +
                          name + QStringLiteral("."));
    static_cast<ScrollChip*>(customize_)->setContent(QString(), QStringLiteral("Customize for ") + name);
  }

  // Points into `list`, which must stay alive and unchanged until the end of this function.
  // Anything kept longer, such as the id in the row handlers, has to be copied out.
  std::vector<const FunctionKeyMapping*> shown;
  for (const FunctionKeyMapping& m : list)
    if (!filter || m.functionKey == *filter) shown.push_back(&m);
  auto* rows = static_cast<QVBoxLayout*>(rowsBox_->layout());
  // Existing row widgets are reused, and only the difference is deleted or created at the end.
  // Going from 12 shown mappings to 2 deletes ten rows and refills the first two. Qt takes a
  // deleted widget out of its layout by itself.
  while (rows_.size() > shown.size()) {
    delete rows_.back();
    rows_.pop_back();
  }
  while (rows_.size() < shown.size()) {
    auto* row = new FunctionKeyMappingRow(rowsBox_);
    rows->addWidget(row);
    rows_.push_back(row);
  }
  for (size_t i = 0; i < shown.size(); ++i) {
    // Handlers find their mapping by id, because a row's position is not its position in the list
    // under a filter: row 0 may show the eighth mapping. They are set again on each refresh, since
    // a reused row may now stand for a different mapping.
    const QUuid id = shown[i]->id;
    rows_[i]->setOnToggleModifier([this, id](EventModifiers bit) { model_->toggleModifier(bit, id); });
    rows_[i]->setOnDelete([this, id] { model_->deleteMapping(id); });
    rows_[i]->setRow(model_->binding(id), filter.has_value());
  }
  rowsBox_->setVisible(!shown.empty());

  // Exactly one of rowsBox_ and empty_ is set visible, depending on whether any mapping passes the
  // filter.
  empty_->setVisible(shown.empty());
  auto* emptyButton = static_cast<ScrollChip*>(emptyButton_);
  // The caption follows the same order of cases as the click handler made in
  // makeMappingsSection().
  if (filter) {
    emptyTitle_->setText(QStringLiteral("No mappings configured for F%1").arg(*filter));
    emptyButton->setContent(QStringLiteral("plus.circle.fill"), QStringLiteral("Add F%1 Mapping").arg(*filter));
  } else {
    emptyTitle_->setText(app ? QStringLiteral("No function key mappings active for ") + name
                             : QStringLiteral("No function key mappings active"));
    emptyButton->setContent(QString(), app ? QStringLiteral("Copy Global Mappings")
                                           : QStringLiteral("Load Starter Defaults"));
  }

  const bool open = model_->showAdvancedSubstitutions();
  subsBody_->setVisible(open);
  static_cast<ScrollChip*>(subsHeader_)
      ->setContent(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                   QStringLiteral("Advanced Key Substitutions"));
}

// Matches the number of rows to the stored list and binds each row to its position. It runs
// whether or not the card is open, so expanding it shows current rows at once.
void KeyboardSettingsView::refreshSubstitutions() {
  const size_t count = settings_.keySubstitutions.shared()->size();
  auto* rows = static_cast<QVBoxLayout*>(subRowsBox_->layout());
  while (subRows_.size() > count) {
    delete subRows_.back();
    subRows_.pop_back();
  }
  while (subRows_.size() < count) {
    auto* row = new KeySubstitutionRow(subRowsBox_);
    // Read before push_back(), so it equals the position the new row is about to take. Rows are
    // added and removed only at the end, so this captured index stays right for the widget's
    // lifetime.
    const int index = int(subRows_.size());
    row->setOnDelete([this, index] { model_->deleteSubstitution(index); });
    rows->addWidget(row);
    subRows_.push_back(row);
  }
  // Rebinds all rows, because a deletion shifts the later pairs. After removing pair 0 of three,
  // the last widget goes and the remaining two show what were pairs 1 and 2.
  for (size_t i = 0; i < count; ++i) subRows_[i]->setRow(model_->substitutionBinding(int(i)));
}

}  // namespace corvane
