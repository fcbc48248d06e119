/*
 * Builds a fixed-size confirmation dialog in one pass, in the constructor: a header, a scrolling
 * body and a row of two buttons. The validation result is computed before the first widget exists,
 * and it decides both which verdict panel appears and whether the install button is enabled. Body
 * sections for the description, the radial menu and the button mappings are added only when the
 * plugin carries that data. Buttons, keys and reject() all end in one of two callbacks supplied by
 * the owner, so what happens next is decided outside the dialog.
 */
#include "ui/panes/plugins/InstallPluginSheet.h"

#include "plugins/PluginValidator.h"
#include "ui/AdaptiveControlBackground.h"
#include "ui/CountText.h"
#include "ui/MenuBarDivider.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/InstallPluginSheetText.h"
#include "ui/panes/plugins/PluginHubStyle.h"
#include "ui/panes/plugins/PluginHubWidgets.h"
#include "ui/panes/plugins/RadialMenuRealPreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Goes through SmoothTheme::font so that the sheet's labels share one font source. The parent owns
// the returned label; the caller still has to place it in a layout.
ThemedLabel* text(const QString& content, qreal size, QFont::Weight weight, QWidget* parent,
                  ThemedLabel::Style style = ThemedLabel::Style::primary) {
  auto* label = new ThemedLabel(content, style, parent);
  label->setFont(SmoothTheme::font(size, weight));
  return label;
}

// Counterpart of text() for a label whose colour is given outright: the custom style is paired
// with setColor() instead of one of the theme's named styles.
ThemedLabel* tinted(const QString& content, qreal size, QFont::Weight weight, const QColor& color, QWidget* parent) {
  auto* label = new ThemedLabel(content, ThemedLabel::Style::custom, parent);
  label->setColor(color);
  label->setFont(SmoothTheme::font(size, weight));
  return label;
}

}  // namespace

// validation_ is computed from plugin_, so plugin_ has to stay declared ahead of it in the class:
// members are initialised in declaration order, not in the order written here. The body must also
// read plugin_, never the parameter, which has already been moved from.
InstallPluginSheet::InstallPluginSheet(CorvPlugin plugin, std::function<void()> onInstall,
                                       std::function<void()> onDismiss, QWidget* parent)
    : QDialog(parent),
      plugin_(std::move(plugin)),
      onInstall_(std::move(onInstall)),
      onDismiss_(std::move(onDismiss)),
      validation_(PluginValidator::validate(plugin_)) {
  setObjectName(QStringLiteral("installPluginSheet"));
  setWindowTitle(QStringLiteral("Install Plugin"));
  // The size never adapts to the content. Long descriptions or mapping lists are absorbed by the
  // scroll area, which keeps the header and the buttons in view.
  setFixedSize(560, 620);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 20, 20, 20);
  header->setSpacing(16);
  header->addWidget(new PluginIconTile(plugin_.icon, 52, 14, 24, this));
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  auto* first = new QHBoxLayout;
  first->setSpacing(8);
  auto* name = text(plugin_.name, 16, QFont::Bold, this);
  name->setObjectName(QStringLiteral("pluginName"));
  first->addWidget(name);
  // The chip takes a finished colour rather than a style, so light or dark is resolved here from
  // the palette at construction time.
  const bool dark = SmoothTheme::isDark(palette());
  first->addWidget(new TextChip(QString(), QStringLiteral("v") + plugin_.version, SmoothTheme::secondaryText(dark),
                                0.12, SmoothTheme::font(11, QFont::Medium), this));
  first->addStretch(1);
  titles->addLayout(first);
  auto* second = new QHBoxLayout;
  second->setSpacing(6);
  second->addWidget(text(QStringLiteral("By ") + plugin_.author.name, 12, QFont::Normal, this,
                         ThemedLabel::Style::secondary));
  second->addWidget(text(QStringLiteral("•"), 12, QFont::Normal, this, ThemedLabel::Style::secondary));
  second->addWidget(tinted(displayName(plugin_.category), 11, QFont::Medium, SmoothTheme::accent(), this));
  second->addStretch(1);
  titles->addLayout(second);
  header->addLayout(titles, 1);
  outer->addLayout(header);
  outer->addWidget(new MenuBarDivider(0.3, this));

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Without its own fill the viewport lets the dialog's background show through behind the
  // sections.
  scroll->viewport()->setAutoFillBackground(false);
  // Created without a parent because setWidget() below hands it to the scroll area, which then
  // owns it and every section inside.
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(16);

  auto* scope = new AdaptiveControlBackground(10, body);
  scope->setObjectName(QStringLiteral("scopeBox"));
  auto* scopeRow = new QHBoxLayout(scope);
  scopeRow->setContentsMargins(12, 12, 12, 12);
  scopeRow->setSpacing(10);
  // One flag picks both the symbol and its colour. scopeTitle() and scopeDetail() branch on the
  // same isGlobal(), which keeps icon and wording in step.
  const bool global = plugin_.isGlobal();
  scopeRow->addWidget(new SymbolLabel(global ? QStringLiteral("globe") : QStringLiteral("app.badge.checkmark"), 16,
                                      global ? SmoothTheme::accent() : SmoothTheme::cyan(), scope));
  auto* scopeTexts = new QVBoxLayout;
  scopeTexts->setSpacing(2);
  auto* scopeTitle = text(InstallPluginSheetText::scopeTitle(plugin_), 12, QFont::DemiBold, scope);
  scopeTitle->setObjectName(QStringLiteral("scopeTitle"));
  scopeTexts->addWidget(scopeTitle);
  auto* scopeDetail =
      text(InstallPluginSheetText::scopeDetail(plugin_), 10.5, QFont::Normal, scope, ThemedLabel::Style::secondary);
  scopeDetail->setObjectName(QStringLiteral("scopeDetail"));
  scopeTexts->addWidget(scopeDetail);
  scopeRow->addLayout(scopeTexts, 1);
  column->addWidget(scope);

  // An empty description gets no label at all; a blank one would still cost the column another 16
  // px of spacing.
  if (!plugin_.description.isEmpty()) {
    auto* description = text(plugin_.description, 12.5, QFont::Normal, body, ThemedLabel::Style::secondary);
    description->setObjectName(QStringLiteral("pluginDescription"));
    description->setWordWrap(true);
    column->addWidget(description);
  }

  verdict_ = makeVerdict(body);
  column->addWidget(verdict_);

  // Both tests are needed: the list may be absent, or present with no slices. In either case
  // preview_ stays null, so users of radialPreview() have to check it.
  if (plugin_.contents.radialMenu && !plugin_.contents.radialMenu->empty()) {
    auto* radial = new AdaptiveControlBackground(12, body);
    radial->setObjectName(QStringLiteral("radialSection"));
    auto* box = new QVBoxLayout(radial);
    box->setContentsMargins(14, 14, 14, 14);
    box->setSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(text(QStringLiteral("Radial Action Dial (%1)")
                                 .arg(counted(qsizetype(plugin_.contents.radialMenu->size()),
                                              QStringLiteral("Slice"), QStringLiteral("Slices"))),
                             12, QFont::Bold, radial));
    titleRow->addStretch(1);
    titleRow->addWidget(text(QStringLiteral("Matches in-app overlay"), 10.5, QFont::Normal, radial,
                             ThemedLabel::Style::secondary));
    box->addLayout(titleRow);
    preview_ = new RadialMenuRealPreview(*plugin_.contents.radialMenu, 118, 24, radial);
    box->addWidget(preview_);
    column->addWidget(radial);
  }

  // makeMappings() dereferences the optional without looking, so this condition is its
  // precondition and not merely a way to hide an empty section.
  if (plugin_.contents.buttonMappings && !plugin_.contents.buttonMappings->empty())
    column->addWidget(makeMappings(body));
  // Takes up the spare height when the sections are short, keeping them packed at the top.
  column->addStretch(1);
  // Done after the body has its layout and sections, as QScrollArea expects of the widget it is
  // given.
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);
  outer->addWidget(new MenuBarDivider(0.3, this));

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 16, 16, 16);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cancelInstall"));
  // A push button inside a QDialog is auto-default, so focusing it would make it the one Return
  // presses. That is turned off because keyPressEvent() gives Return to installing.
  cancel_->setAutoDefault(false);
  // Either callback may be empty. Calling an empty std::function throws, hence the test at each
  // place that invokes one.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (onDismiss_) onDismiss_();
  });
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  install_ = PluginHubStyle::prominentButton(QStringLiteral("Install & Activate"), this);
  install_->setObjectName(QStringLiteral("installAndActivate"));
  // Only errors disable the button. With no errors and two warnings the sheet shows the advisory
  // panel and installing stays possible.
  install_->setEnabled(validation_.errors.isEmpty());
  connect(install_, &QPushButton::clicked, this, [this] {
    if (onInstall_) onInstall_();
  });
  buttons->addWidget(install_);
  outer->addLayout(buttons);
}

// Returns either the green strip or a coloured panel inside a holder widget, already parented but
// not yet in a layout. Blocked and advisory share one construction and differ in colour, symbol,
// heading and object name.
QWidget* InstallPluginSheet::makeVerdict(QWidget* parent) {
  using InstallPluginSheetText::Verdict;
  const Verdict verdict = InstallPluginSheetText::verdict(validation_);
  if (verdict == Verdict::clear) {
    auto* strip = new TintedPlate(SmoothTheme::green(), 0.08, 10, parent);
    strip->setObjectName(QStringLiteral("verdictClear"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    row->addWidget(new SymbolLabel(QStringLiteral("checkmark.shield.fill"), 12, SmoothTheme::green(), strip));
    row->addWidget(tinted(QStringLiteral("100% Declarative Data • Zero Executable Scripts • Sandboxed"), 11.5,
                          QFont::Medium, SmoothTheme::green(), strip));
    row->addStretch(1);
    return strip;
  }
  const bool blocked = verdict == Verdict::blocked;
  const QColor color = blocked ? SmoothTheme::red() : SmoothTheme::orange();
  // The body's column stretches its children to full width. This margin-free holder takes that
  // width instead, leaving the row inside free to decide how wide the panel is.
  auto* holder = new QWidget(parent);
  auto* holderRow = new QHBoxLayout(holder);
  holderRow->setContentsMargins(0, 0, 0, 0);
  auto* panel = new TintedPlate(color, 0.1, 10, holder);
  panel->setObjectName(blocked ? QStringLiteral("verdictBlocked") : QStringLiteral("verdictAdvisory"));
  auto* lines = new QVBoxLayout(panel);
  lines->setContentsMargins(12, 12, 12, 12);
  lines->setSpacing(6);
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  head->addWidget(new SymbolLabel(blocked ? QStringLiteral("exclamationmark.octagon.fill")
                                          : QStringLiteral("exclamationmark.triangle.fill"),
                                  12, color, panel));
  head->addWidget(tinted(blocked ? QStringLiteral("Security Check Blocked") : QStringLiteral("Security Advisory"), 12,
                         QFont::Bold, color, panel));
  head->addStretch(1);
  lines->addLayout(head);
  // As wide as its lines; a line too long for the sheet wraps and the panel takes the full width.
  constexpr int kWidestLine = 470;
  // One over-long line is enough to set this, since the panel has a single width for all its
  // lines.
  bool wraps = false;
  for (const QString& line : InstallPluginSheetText::verdictLines(validation_)) {
    auto* label = tinted(line, 11.5, QFont::Normal, SmoothTheme::withAlpha(color, 0.9), panel);
    label->setObjectName(QStringLiteral("verdictLine"));
    // Measures the text as one unbroken line in the label's own font. The room inside is 560 - 2 *
    // 20 - 2 * 12 = 496 px, so the 470 limit leaves 26 px to spare; a line of exactly 470 is not
    // wrapped.
    if (QFontMetrics(label->font()).horizontalAdvance(line) > kWidestLine) {
      label->setWordWrap(true);
      wraps = true;
    }
    lines->addWidget(label);
  }
  // With stretch 1 the panel fills the row. With 0 it keeps its natural width and the stretch
  // added next swallows the remainder.
  holderRow->addWidget(panel, wraps ? 1 : 0);
  if (!wraps) holderRow->addStretch(1);
  return holder;
}

// Requires plugin_.contents.buttonMappings to be set. It also appends to mappingLabels_ as it
// goes, so a second call would list the labels twice.
QWidget* InstallPluginSheet::makeMappings(QWidget* parent) {
  const std::map<QString, PluginAction>& mappings = *plugin_.contents.buttonMappings;
  auto* section = new AdaptiveControlBackground(12, parent);
  section->setObjectName(QStringLiteral("mappingSection"));
  auto* box = new QVBoxLayout(section);
  box->setContentsMargins(14, 14, 14, 14);
  box->setSpacing(6);
  auto* title = text(QStringLiteral("Mouse Button Remappings (%1)").arg(mappings.size()), 12, QFont::Bold, section);
  box->addWidget(title);
  box->addSpacing(2);
  const bool dark = SmoothTheme::isDark(palette());
  for (const QString& key : InstallPluginSheetText::sortedMappingKeys(mappings)) {
    // at() cannot throw here: the sorted keys are unmodified copies of this map's own keys.
    const PluginAction& action = mappings.at(key);
    auto* row = new AdaptiveControlBackground(8, section);
    row->setObjectName(QStringLiteral("mappingRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(10);
    line->addWidget(new SymbolLabel(QStringLiteral("computermouse.fill"), 12, SmoothTheme::accent(), row));
    const QString label = InstallPluginSheetText::keyLabel(key);
    // Recorded in the same pass that creates the row, which is what keeps mappingLabels() in
    // display order.
    mappingLabels_ << label;
    line->addWidget(text(label, 12, QFont::DemiBold, row));
    line->addWidget(new SymbolLabel(QStringLiteral("arrow.right"), 10, SmoothTheme::tertiaryText(dark), row));
    line->addStretch(1);
    // A shortcut takes precedence when an action has both. With neither set, the row ends after
    // the arrow.
    if (action.shortcut) {
      auto* chip =
          new TextChip(QString(), InstallPluginSheetText::shortcutLabel(*action.shortcut),
                       SmoothTheme::cyan(), 0.12, SmoothTheme::font(11, QFont::DemiBold, 0, true), row);
      chip->setObjectName(QStringLiteral("mappingShortcut"));
      line->addWidget(chip);
    } else if (action.systemAction) {
      auto* label = tinted(*action.systemAction, 11.5, QFont::Normal, SmoothTheme::accent(), row);
      label->setObjectName(QStringLiteral("mappingAction"));
      line->addWidget(label);
    }
    box->addWidget(row);
  }
  return section;
}

QStringList InstallPluginSheet::mappingLabels() const {
  return mappingLabels_;
}

// QDialog's own version would hide the dialog and set its result. It is deliberately not called,
// so the sheet stays visible until the owner closes it.
void InstallPluginSheet::reject() {
  if (onDismiss_) onDismiss_();
}

// Return and Escape are taken before QDialog sees them, since its defaults would press a default
// button or call reject(). Other keys go on to the base class.
void InstallPluginSheet::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      // Checking the button gives Return the same gate as a click. The event is accepted
      // beforehand, so on a blocked plugin the key is consumed and does nothing.
      if (install_->isEnabled() && onInstall_) onInstall_();
      return;
    case Qt::Key_Escape:
      event->accept();
      if (onDismiss_) onDismiss_();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace corvane
