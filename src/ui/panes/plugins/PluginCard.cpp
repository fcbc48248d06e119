/*
 * Lays out a plugin card once with empty labels, then lets setPlugin() fill it as often as needed.
 * The icon tile, badge and facts are rebuilt only when what they show has changed, while the plain
 * labels are simply rewritten. Clicks read the stored plugin at the moment they happen, so the
 * signals refer to whichever plugin was set last.
 */
#include "ui/panes/plugins/PluginCard.h"

#include "ui/CountText.h"
#include "ui/ElasticToggle.h"
#include "ui/SmoothTheme.h"
#include "ui/SymbolLabel.h"
#include "ui/ThemedLabel.h"
#include "ui/panes/plugins/PluginHubStyle.h"
#include "ui/panes/plugins/PluginHubWidgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr qreal kRadius = 12;
// Used twice, and both uses must agree: the layout's bottom margin grows to 14 + 4 = 18 px, and
// paintEvent() ends the card the same 4 px higher.
constexpr int kShadowSpace = 4;

// The accessible name is more than a courtesy to screen readers: shownFacts() reads the text back
// from it. An empty symbol leaves the icon out.
QWidget* fact(const QString& symbol, const QString& text, qreal alpha, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("cardFact"));
  box->setAccessibleName(text);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(3);
  const QColor color = SmoothTheme::scaledAlpha(SmoothTheme::secondaryText(SmoothTheme::isDark(parent->palette())), alpha);
  if (!symbol.isEmpty()) row->addWidget(new SymbolLabel(symbol, 10, color, box));
  auto* label = new ThemedLabel(text, ThemedLabel::Style::custom, box);
  label->setColor(color);
  label->setFont(SmoothTheme::font(10.5));
  row->addWidget(label);
  return box;
}

}  // namespace

QString PluginCard::badgeText(const CorvPlugin& plugin) {
  return plugin.isGlobal() ? QStringLiteral("Global") : plugin.targetAppName;
}

QStringList PluginCard::facts(const CorvPlugin& plugin) {
  QStringList facts;
  // An absent list counts as zero, just like an empty one, and zero counts are left out of the
  // row.
  const size_t slices = plugin.contents.radialMenu ? plugin.contents.radialMenu->size() : 0;
  const size_t buttons = plugin.contents.buttonMappings ? plugin.contents.buttonMappings->size() : 0;
  if (slices > 0) facts << counted(qsizetype(slices), QStringLiteral("Slice"), QStringLiteral("Slices"));
  if (buttons > 0) facts << counted(qsizetype(buttons), QStringLiteral("Button"), QStringLiteral("Buttons"));
  // Added unconditionally and last. setPlugin() depends on both: the list is never empty, and its
  // last entry is the author.
  facts << QStringLiteral("by ") + plugin.author.name;
  return facts;
}

PluginCard::PluginCard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pluginCard"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(14, 14, 14, 14 + kShadowSpace);
  row_->setSpacing(14);

  auto* info = new QVBoxLayout;
  info->setSpacing(4);
  titleRow_ = new QHBoxLayout;
  titleRow_->setSpacing(6);
  name_ = new ThemedLabel(QString(), ThemedLabel::Style::primary, this);
  name_->setObjectName(QStringLiteral("cardName"));
  name_->setFont(SmoothTheme::font(13, QFont::Bold));
  titleRow_->addWidget(name_);
  version_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  version_->setFont(SmoothTheme::font(10, QFont::Normal, 0, true));
  titleRow_->addWidget(version_);
  titleRow_->addStretch(1);
  info->addLayout(titleRow_);
  description_ = new ThemedLabel(QString(), ThemedLabel::Style::secondary, this);
  description_->setObjectName(QStringLiteral("cardDescription"));
  description_->setFont(SmoothTheme::font(11.5));
  description_->setWordWrap(true);
  // At most two lines.
  description_->setMaximumHeight(QFontMetrics(description_->font()).lineSpacing() * 2 + 2);
  info->addWidget(description_);
  factsRow_ = new QHBoxLayout;
  factsRow_->setSpacing(10);
  info->addLayout(factsRow_);
  row_->addLayout(info, 1);

  auto* actions = new QVBoxLayout;
  actions->setSpacing(4);
  actions->addStretch(1);
  install_ = PluginHubStyle::prominentButton(QStringLiteral("Install"), this, true);
  install_->setObjectName(QStringLiteral("cardInstall"));
  connect(install_, &QPushButton::clicked, this, [this] { emit installRequested(plugin_); });
  actions->addWidget(install_, 0, Qt::AlignRight);
  switch_ = new ElasticToggle(QString(), false, QString(), this);
  switch_->setObjectName(QStringLiteral("cardSwitch"));
  switch_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(switch_, &ElasticToggle::changedByUser, this,
          [this](bool on) { emit enabledChangedByUser(plugin_.id, on); });
  actions->addWidget(switch_, 0, Qt::AlignRight);
  uninstall_ = new QPushButton(QStringLiteral("Uninstall"), this);
  uninstall_->setObjectName(QStringLiteral("cardUninstall"));
  uninstall_->setFlat(true);
  uninstall_->setCursor(Qt::PointingHandCursor);
  // The alpha runs to 255 here, so 204 is 80 % opacity.
  uninstall_->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255, 59, 48, 204); border: none; font-size: 11px; }"));
  connect(uninstall_, &QPushButton::clicked, this, [this] { emit uninstallRequested(plugin_.id); });
  actions->addWidget(uninstall_, 0, Qt::AlignRight);
  actions->addStretch(1);
  row_->addLayout(actions);
}

void PluginCard::setPlugin(const CorvPlugin& plugin, bool installed, bool enabled) {
  // These three comparisons need the previous plugin, so they must come before plugin_ is
  // overwritten. The null and empty checks force a build on the first call, even for a plugin that
  // equals the default one.
  const bool sameFace = tile_ && plugin.icon == plugin_.icon;
  const bool sameBadge = badge_ && plugin.isGlobal() == plugin_.isGlobal() && badgeText(plugin) == badgeText(plugin_);
  const bool sameFacts = !factsRow_->isEmpty() && facts(plugin) == facts(plugin_);
  plugin_ = plugin;
  if (!sameFace) {
    if (tile_) tile_->deleteLater();
    tile_ = new PluginIconTile(plugin.icon, 44, 10, 20, this);
    row_->insertWidget(0, tile_, 0, Qt::AlignVCenter);
  }
  name_->setText(plugin.name);
  version_->setText(QStringLiteral("v") + plugin.version);
  if (!sameBadge) {
    if (badge_) {
      // deleteLater() only takes effect once control is back in the event loop. Removing the old
      // badge from the layout now stops it from sharing the row with its replacement until then.
      titleRow_->removeWidget(badge_);
      badge_->deleteLater();
    }
    const bool global = plugin.isGlobal();
    badge_ = new TextChip(global ? QStringLiteral("globe") : QString(), badgeText(plugin),
                          global ? SmoothTheme::accent() : SmoothTheme::cyan(), 0.12,
                          SmoothTheme::font(10, QFont::DemiBold), this);
    badge_->setObjectName(QStringLiteral("cardBadge"));
    // Index 2 follows the name and the version and precedes the stretch, which keeps all three on
    // the left.
    titleRow_->insertWidget(2, badge_);
  }
  description_->setText(plugin.description);
  description_->setVisible(!plugin.description.isEmpty());
  if (!sameFacts) {
    // takeAt() hands over the layout item but not the widget it refers to, so each is released
    // separately. The trailing stretch has no widget, hence the null check.
    while (QLayoutItem* item = factsRow_->takeAt(0)) {
      if (QWidget* widget = item->widget()) widget->deleteLater();
      delete item;
    }
    const QStringList texts = facts(plugin);
    for (const QString& text : texts) {
      const bool author = text == texts.last();
      // The symbol is derived from the wording that facts() produces, so the two must change
      // together: "4 Slices" gets the grid, "2 Buttons" the button. The author test comes first,
      // otherwise "by Pizza Slice" would get the grid too.
      const QString symbol =
          author ? QString()
          : (text.endsWith(QLatin1String(" Slice")) || text.endsWith(QLatin1String(" Slices")))
              ? QStringLiteral("circle.grid.cross.fill")
              : QStringLiteral("button.programmable");
      factsRow_->addWidget(fact(symbol, text, author ? 0.8 : 1.0, this));
    }
    factsRow_->addStretch(1);
  }
  // Install and the switch with Uninstall are mutually exclusive; all of them exist from
  // construction and only their visibility changes.
  install_->setVisible(!installed);
  switch_->setVisible(installed);
  uninstall_->setVisible(installed);
  switch_->setOn(enabled);
}

// Reads the widgets actually in the row rather than recomputing from plugin_. The closing stretch
// has no widget and is skipped.
QStringList PluginCard::shownFacts() const {
  QStringList texts;
  for (int i = 0; i < factsRow_->count(); ++i)
    if (QWidget* widget = factsRow_->itemAt(i)->widget()) texts << widget->accessibleName();
  return texts;
}

void PluginCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The card is inset by half a pixel all round, and its lower edge lies 0.5 + 4 = 4.5 px above
  // the widget's, leaving the strip below for the shadow.
  SmoothTheme::cardBackground(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowSpace), kRadius,
                              SmoothTheme::isDark(palette()));
}

}  // namespace corvane
